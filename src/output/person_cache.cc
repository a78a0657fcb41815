// The per-run cache of individuals' page URLs and displayed names. A page
// links to many people, a chart shows each ancestor's name and link, and
// the same people come up on page after page: each text is made once.
#include "person_cache.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "html_text.h"
#include "output.h"
#include "page_stream.h"
#include "privacy.h"
#include "settings.h"
#include "utf8.h"

namespace treeweft {

namespace {

struct person_cache_state {
  std::vector<person_entry> entries;  // by individual_record::cache_slot
  text_arena texts;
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
    size_t n = std::strcspn(p, " ");
    if (p[n] == ' ')
      ++n;
    put(p, n);
    kept += n;
    p += n;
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

}  // namespace

size_t displayed_name(const individual_record* r, page_stream* out) {
  if (const person_entry* e = person_cache_entry(r)) {
    if (out)
      write_data_text(*out, {e->name, e->name_length});
    return e->name_width;
  }
  size_t width = 0;
  cut_blank_runs(stored_name(r), [out, &width](const char* p, size_t n) {
    if (out)
      write_data_text(*out, {p, n});
    width += character_count({p, n});
  });
  return width;
}

void prepare_person_cache() {
  person_cache_state& state = cache();
  state.entries.clear();
  state.entries.reserve(db.all_individuals.size());
  std::string url, name;
  for (individual_record* r : db.all_individuals) {
    // An omitted individual's link is empty from every page; it is left
    // to the general path.
    r->cache_slot = -1;
    if (is_omitted(r))
      continue;
    url = uncached_individual_url(r, true);
    name.clear();
    cut_blank_runs(stored_name(r), [&name](const char* p, size_t n) { name.append(p, n); });
    // Texts too long for the entry's lengths are made each time instead.
    if (url.size() > UINT32_MAX || name.size() > UINT32_MAX ||
        state.entries.size() >= static_cast<size_t>(INT32_MAX)) {
      r->cache_slot = -1;
      continue;
    }
    person_entry e;
    e.record = r;
    e.url = state.texts.copy(url.data(), url.size());
    e.url_length = static_cast<uint32_t>(url.size());
    e.name = state.texts.copy(name.data(), name.size());
    e.name_length = static_cast<uint32_t>(name.size());
    e.name_width = character_count(name);
    r->cache_slot = static_cast<int32_t>(state.entries.size());
    state.entries.push_back(e);
  }
}

void forget_person_cache() {
  cache() = person_cache_state{};
}

const person_entry* person_cache_entry(const individual_record* r) {
  if (!r || r->cache_slot < 0)
    return nullptr;
  const std::vector<person_entry>& entries = cache().entries;
  auto slot = static_cast<size_t>(r->cache_slot);
  // A record of an earlier database may carry a slot the cache now gives
  // to another.
  if (slot >= entries.size() || entries[slot].record != r)
    return nullptr;
  return &entries[slot];
}

}  // namespace treeweft
