// The timeline of the modern pages: a person's own facts merged with the
// births, marriages and deaths of the nearest relatives within the
// person's life, in date order, each with the person's age.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "gedcom_date.h"
#include "html_text.h"
#include "interpret.h"
#include "labels.h"
#include "modern.h"
#include "output.h"
#include "privacy.h"

namespace treeweft {

namespace {

struct timeline_row {
  std::optional<long> key;  // date_sort_key of the date; none: undated
  const char* date = nullptr;
  std::string text;     // markup
  bool no_age = false;  // the person's own birth
};

// How a relative stands to the person, by sex: the English nouns of the
// row texts.
struct relation_words {
  const char* male;
  const char* female;
  const char* either;
};
constexpr relation_words child_words{"son", "daughter", "child"};
constexpr relation_words parent_words{"father", "mother", "parent"};
constexpr relation_words sibling_words{"brother", "sister", "sibling"};
constexpr relation_words spouse_words{"husband", "wife", "spouse"};

const char* word_for(const relation_words& w, const individual_record* r) {
  return r->sex == 'M' ? w.male : r->sex == 'F' ? w.female : w.either;
}

const event_structure* first_fact(const individual_record* r, const char* word) {
  for (const event_structure* f = r->facts; f; f = f->next_fact) {
    if (std::strcmp(fact_word_text(f->word), word) == 0)
      return f;
  }
  return nullptr;
}

// The given names: the name before the surname, or the whole name as the
// pages show it when there is nothing before the surname.
std::string given_names(individual_record* r) {
  const name_structure* n = r->personal_name;
  if (n && n->name && n->has_slash && n->surname_start > 0) {
    std::string given =
        collapse_blanks(std::string(n->name, static_cast<size_t>(n->surname_start)));
    if (!given.empty())
      return given;
  }
  return shown_name(r);
}

std::string linked(individual_record* r, const std::string& text) {
  std::string url = individual_url(r, interp.doing_index != 0);
  if (url.empty())
    return html_escaped(text);
  return "<a href=\"" + html_escaped(url) + "\">" + html_escaped(text) + "</a>";
}

// "Birth of son %1" in the site's language with %1 the linked given names.
std::string relative_text(const char* event, const char* relation, individual_record* r) {
  std::string key = std::string(event) + " of " + relation + " %1";
  std::string pattern(translated(key));
  std::string name = linked(r, given_names(r));
  size_t at = pattern.find("%1");
  if (at == std::string::npos)
    return html_escaped(pattern);
  return html_escaped(pattern.substr(0, at)) + name + html_escaped(pattern.substr(at + 2));
}

std::string own_text(const event_structure* f) {
  std::string text = html_escaped(fact_label(f));
  const char* v = fact_value(f);
  if (v && *v)
    text += ": " + html_escaped(v);
  return text;
}

struct timeline_walk {
  individual_record* person = nullptr;
  long from = LONG_MIN;  // the person's life, as date keys
  long to = LONG_MAX;
  std::vector<timeline_row> rows;
  std::unordered_set<const family_record*> families;  // whose marriage has a row

  void add_relative_event(const event_structure* e, const char* event, const char* relation,
                          individual_record* r) {
    if (!e || !e->date)
      return;
    std::optional<long> key = date_sort_key(e->date);
    if (!key || *key < from || *key > to)
      return;  // only what falls within the person's life
    rows.push_back({key, e->date, relative_text(event, relation, r)});
  }

  void add_relative(individual_record* r, const relation_words& words) {
    if (!r || r == person || is_private(r))
      return;
    const char* relation = word_for(words, r);
    add_relative_event(first_fact(r, "BIRT"), "Birth", relation, r);
    for (const struct xref* s = r->fams; s; s = s->next) {
      const family_record* f = s->pointer.family;
      if (!f || !families.insert(f).second)
        continue;
      for (const event_structure* e = f->facts; e; e = e->next_fact) {
        if (std::strcmp(fact_word_text(e->word), "MARR") == 0) {
          add_relative_event(e, "Marriage", relation, r);
          break;
        }
      }
    }
    add_relative_event(first_fact(r, "DEAT"), "Death", relation, r);
  }

  void add_own(const event_structure* f, const event_structure* birth) {
    std::optional<long> key = f->date ? date_sort_key(f->date) : std::nullopt;
    rows.push_back({key, f->date, own_text(f), f == birth});
  }
};

// The last day a date key can stand for: a year alone runs to its end.
long last_day(long key) {
  if (key % 10000 == 0)
    return key + 1231;
  if (key % 100 == 0)
    return key + 31;
  return key;
}

}  // namespace

std::string timeline_markup(individual_record* r) {
  if (!r || is_private(r))
    return {};
  timeline_walk w;
  w.person = r;
  const event_structure* birth = first_fact(r, "BIRT");
  const event_structure* death = first_fact(r, "DEAT");
  if (std::optional<long> k = birth && birth->date ? date_sort_key(birth->date) : std::nullopt)
    w.from = *k;
  if (std::optional<long> k = death && death->date ? date_sort_key(death->date) : std::nullopt)
    w.to = last_day(*k);
  for (const event_structure* f = r->facts; f; f = f->next_fact)
    w.add_own(f, birth);
  for (const struct xref* s = r->fams; s; s = s->next) {
    if (const family_record* f = s->pointer.family) {
      w.families.insert(f);
      for (const event_structure* e = f->facts; e; e = e->next_fact)
        w.add_own(e, birth);
    }
  }
  w.add_relative(father_of(r), parent_words);
  w.add_relative(mother_of(r), parent_words);
  if (const struct xref* c = r->famc; c && c->pointer.family)
    w.families.insert(c->pointer.family);  // the parents' marriage is their own row
  if (r->famc && r->famc->pointer.family) {
    for (const struct xref* c = r->famc->pointer.family->children; c; c = c->next)
      w.add_relative(c->pointer.individual, sibling_words);
  }
  for (const struct xref* s = r->fams; s; s = s->next) {
    const family_record* f = s->pointer.family;
    if (!f)
      continue;
    for (const struct xref* p : {f->husband, f->wife}) {
      if (p)
        w.add_relative(p->pointer.individual, spouse_words);
    }
    for (const struct xref* c = f->children; c; c = c->next)
      w.add_relative(c->pointer.individual, child_words);
  }
  if (w.rows.empty())
    return {};
  // Dated rows by date (rows of one date keep their order), then the
  // undated in the order of the file.
  std::stable_sort(w.rows.begin(), w.rows.end(), [](const timeline_row& a, const timeline_row& b) {
    if (a.key.has_value() != b.key.has_value())
      return a.key.has_value();
    return a.key && *a.key < *b.key;
  });
  std::string age_pattern(translated("age %1"));
  std::string out = "<table class=\"timeline\">\n<thead><tr><th>" +
                    std::string(translated("Date")) + "</th><th>" +
                    std::string(translated("Event")) + "</th></tr></thead>\n<tbody>\n";
  bool undated = false;
  for (const timeline_row& row : w.rows) {
    if (!row.key && !undated) {
      undated = true;
      out += "</tbody>\n<tbody class=\"undated\">\n<tr><th colspan=\"2\">" +
             std::string(translated("Undated")) + "</th></tr>\n";
    }
    out += "<tr><td>";
    if (row.date)
      out += html_escaped(readable_date_text(row.date));
    out += "</td><td>" + row.text;
    int age = birth && row.key && !row.no_age ? whole_years_between(birth->date, row.date) : -1;
    if (age >= 0) {
      std::string text = age_pattern;
      if (size_t at = text.find("%1"); at != std::string::npos)
        text.replace(at, 2, std::to_string(age));
      out += "<span class=\"age\"> \u2014 " + html_escaped(text) + "</span>";
    }
    out += "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
  return out;
}

}  // namespace treeweft
