// The per-run cache of individuals' page URLs and displayed names. A page
// links to many people, a chart shows each ancestor's name and link, and
// the same people come up on page after page: each text is made once.
#include "person_cache.h"

#include <climits>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"
#include "html_text.h"
#include "output.h"
#include "page_stream.h"
#include "privacy.h"
#include "settings.h"
#include "stable_names.h"
#include "utf8.h"
#include "work_shares.h"

namespace treeweft {

namespace {

struct person_cache_state {
  std::vector<person_entry> entries;  // by individual_record::position
  std::vector<text_arena> texts;      // one for each share of the preparation
};

person_cache_state& cache() {
  static person_cache_state state;
  return state;
}

const char* stored_name(const individual_record* r) {
  if (!r || !r->personal_name || !r->personal_name->name)
    return "";
  return r->personal_name->name;
}

// Walks name with every run of blanks cut to one blank, handing each piece
// kept to put; returns the number of characters kept.
template <typename Put>
size_t cut_blank_runs(const char* name, Put put) {
  size_t kept = 0;
  const char* p = name;
  while (*p) {
    // Names are short: a plain loop beats a library scan per piece.
    const char* start = p;
    while (*p && *p != ' ')
      ++p;
    if (*p == ' ')
      ++p;
    put(start, static_cast<size_t>(p - start));
    kept += static_cast<size_t>(p - start);
    while (*p == ' ')
      ++p;
  }
  return kept;
}

// Characters as a chart counts them: UTF-8 sequences under -u, else bytes.
// Pieces cut at blanks split no sequence, so they may be counted apart.
size_t character_count(std::string_view text) {
  return settings.convert_to_utf8 ? utf8_length(text) : text.size();
}

// Writes name with every run of blanks cut to one to out, unless out is
// null; returns the number of characters kept.
size_t write_displayed(const char* name, page_stream* out) {
  size_t width = 0;
  cut_blank_runs(name, [out, &width](const char* p, size_t n) {
    if (out)
      write_data_text(*out, {p, n});
    width += character_count({p, n});
  });
  return width;
}

// The entry of r, or one with a null record when r gets none: an omitted
// individual's link is empty from every page, and texts too long for the
// entry's lengths are made each time instead.
person_entry make_entry(const individual_record* r, text_arena& texts, std::string& url) {
  if (!links_to_page(r))
    return {};
  url = uncached_individual_url(r, true);
  const char* name = stored_name(r);
  size_t name_length = std::strlen(name);
  if (url.size() > UINT32_MAX || name_length > UINT32_MAX)
    return {};
  const bool has_name = r->personal_name && r->personal_name->name;
  // The link and the name lie side by side, as a page asks for them.
  person_entry e;
  e.record = r;
  e.shown_xref = r->xref ? shown_identifier(r->xref) : nullptr;
  // Under -k an index page links to the page's file as named, which the
  // page names keep already.
  const std::string_view file = settings.stable_names ? kept_stable_page_file(r) : "";
  e.url = !file.empty() && file == url ? file.data() : texts.copy(url.data(), url.size());
  e.url_length = static_cast<uint32_t>(url.size());
  e.name = has_name ? texts.copy(name, name_length) : nullptr;
  e.name_width = static_cast<uint32_t>(write_displayed(name, nullptr));
  e.father = father_of(r);
  e.mother = mother_of(r);
  return e;
}

}  // namespace

size_t displayed_name(const individual_record* r, page_stream* out) {
  const person_entry* e = person_cache_entry(r);
  if (e && !out)
    return e->name_width;
  return write_displayed(e ? (e->name ? e->name : "") : stored_name(r), out);
}

void prepare_person_cache() {
  person_cache_state& state = cache();
  const std::vector<individual_record*>& all = db.all_individuals;
  // Entry i is that of all[i]; the shares fill apart, each into texts of
  // its own, and nothing in an entry depends on another.
  const int shares = share_count(all.size(), settings.threads);
  settle_case_twins(shares);
  state.entries.assign(all.size(), person_entry{});
  state.texts = std::vector<text_arena>(static_cast<size_t>(shares));
  run_in_shares(all.size(), shares, [&](int share, size_t begin, size_t end) {
    text_arena& texts = state.texts[static_cast<size_t>(share)];
    std::string url;
    for (size_t i = begin; i < end; ++i) {
      individual_record* r = all[i];
      person_entry& e = state.entries[i];
      e = make_entry(r, texts, url);
      r->position = i <= INT32_MAX ? static_cast<int32_t>(i) : -1;
    }
  });
}

void forget_person_cache() {
  cache() = person_cache_state{};
}

const person_entry* person_cache_entry(const individual_record* r) {
  if (!r || r->position < 0)
    return nullptr;
  const std::vector<person_entry>& entries = cache().entries;
  auto slot = static_cast<size_t>(r->position);
  // A record without an entry has a null one there; a record of an
  // earlier database may carry a position the cache now gives to another.
  if (slot >= entries.size() || entries[slot].record != r)
    return nullptr;
  return &entries[slot];
}

namespace {

inline void prefetch(const void* p) {
  __builtin_prefetch(p);
}

// The records, families, events and texts of a page lie apart in memory,
// in input order, while pages come in name order: each page would wait for
// every one of them. The loads are asked for in stages: the record and
// entry of the person `far` places on, what the record of the one `middle`
// places on points to (its own lines arrived a few pages ago), and the
// texts and families under that of the one `near` places on.
constexpr size_t far = 8;
constexpr size_t middle = 4;
constexpr size_t near = 2;

void prefetch_record(const individual_record* r, const person_entry* e) {
  prefetch(r);
  prefetch(reinterpret_cast<const char*>(r) + 64);
  prefetch(e);
}

void prefetch_lists(const individual_record* r, const person_entry& e) {
  prefetch(r->personal_name);
  prefetch(r->events);
  prefetch(r->famc);
  prefetch(r->fams);
  prefetch(r->notes);
  prefetch(e.url);
  prefetch(e.name);
  prefetch(e.father);
  prefetch(e.mother);
}

void prefetch_texts(const individual_record* r, const person_entry& e) {
  if (r->personal_name)
    prefetch(r->personal_name->name);
  for (const event_structure* v = r->events; v; v = v->next) {
    prefetch(v->date);
    prefetch(v->place);
    prefetch(v->next);
  }
  if (r->famc)
    prefetch(r->famc->pointer.family);
  for (const struct xref* x = r->fams; x; x = x->next)
    prefetch(x->pointer.family);
  const std::vector<person_entry>& entries = cache().entries;
  for (const individual_record* parent : {e.father, e.mother}) {
    if (parent && parent->position >= 0 && static_cast<size_t>(parent->position) < entries.size())
      prefetch(&entries[static_cast<size_t>(parent->position)]);
  }
}

}  // namespace

void prefetch_pages_after(const individual_record* r) {
  const std::vector<person_entry>& entries = cache().entries;
  if (!r || r->position < 0 || static_cast<size_t>(r->position) >= entries.size() ||
      entries[static_cast<size_t>(r->position)].record != r)
    return;
  const size_t p = static_cast<size_t>(r->position);
  // The entries are those of db.all_individuals, place for place.
  auto person = [&](size_t d) -> const person_entry* {
    if (p + d >= entries.size() || !entries[p + d].record)
      return nullptr;
    return &entries[p + d];
  };
  if (p + far < entries.size())
    prefetch_record(db.all_individuals[p + far], &entries[p + far]);
  if (const person_entry* e = person(middle))
    prefetch_lists(e->record, *e);
  if (const person_entry* e = person(near))
    prefetch_texts(e->record, *e);
}

}  // namespace treeweft
