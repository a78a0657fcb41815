// What the selectors of facts, other names, ages and grouped source
// citations compute for the modern pages.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "ascii.h"
#include "interpret.h"
#include "labels.h"
#include "modern.h"
#include "page_words.h"
#include "page_worker.h"
#include "readable_date.h"

namespace treeweft {

namespace {

// The word of key in the site's language; fallback when the table has none.
const char* word_or(std::string_view key, const char* fallback) {
  const char* w = page_word(key);
  // The language tables hold their texts until the run ends, each ended by
  // a NUL; an English text comes back as it was given.
  return w ? translated(w).data() : fallback;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    c = ascii_lower(c);
  return out;
}

// Facts whose kind its TYPE line names: "EVEN" with TYPE Induction is an
// induction.
bool labelled_by_type(std::string_view word) {
  return word == "EVEN" || word == "FACT" || word == "IDNO";
}

const char* type_of(const event_structure* f) {
  return f && f->details && f->details->type && *f->details->type ? f->details->type : nullptr;
}

// Whether the site's language names a unit after the number in a form of
// its own, as after 2, 3 and 4: Czech after those alone ("2 roky", "5 let"),
// Polish also after 22 to 24, 32 to 34 and so on, but not 12 to 14 ("22
// lata", "12 lat"). The other languages have one form after every number
// but 1.
bool takes_few_form(std::string_view number) {
  const std::string_view code = labels_language();
  const char last = number.back();
  const bool two_to_four = last >= '2' && last <= '4';
  if (code == "cs")
    return number.size() == 1 && two_to_four;
  if (code == "pl")
    return two_to_four && (number.size() == 1 || number[number.size() - 2] != '1');
  return false;
}

// One part of an AGE ("78y", "3m", "2w", "5d") in words; false when the
// part is none of these.
bool add_age_part(std::string& out, std::string_view part) {
  if (part.size() < 2 || !is_ascii_digit(part[0]))
    return false;
  size_t digits = 0;
  while (digits < part.size() && is_ascii_digit(part[digits]))
    ++digits;
  if (digits + 1 != part.size())
    return false;
  const char* unit = nullptr;
  switch (ascii_lower(part.back())) {
  case 'y':
    unit = "year";
    break;
  case 'm':
    unit = "month";
    break;
  case 'w':
    unit = "week";
    break;
  case 'd':
    unit = "day";
    break;
  default:
    return false;
  }
  const std::string_view number = part.substr(0, digits);
  std::string key = unit;
  if (number != "1")
    key += takes_few_form(number) ? "s few" : "s";
  if (!out.empty())
    out += ' ';
  out += number;
  out += ' ';
  out += word_or(key, unit);
  return true;
}

// pattern with its "%1" replaced by value (value after it when it has none).
std::string with_value(std::string_view pattern, std::string_view value) {
  std::string out(pattern);
  size_t at = out.find("%1");
  if (at == std::string::npos)
    return out + " " + std::string(value);
  out.replace(at, 2, value);
  return out;
}

// An AGE text in words, after "aged": "78y" is "78", "2y 3m" "2 years 3
// months", "< 1y" "under 1 year", CHILD "a child"; as written otherwise.
std::string age_words(std::string_view age) {
  while (!age.empty() && age.front() == ' ')
    age.remove_prefix(1);
  while (!age.empty() && age.back() == ' ')
    age.remove_suffix(1);
  if (const char* w = page_word("age " + lower(age)))
    return std::string(translated(w));
  std::string prefix;
  if (!age.empty() && (age[0] == '<' || age[0] == '>')) {
    prefix = word_or(age[0] == '<' ? "under" : "over", "");
    age.remove_prefix(1);
  }
  std::string parts;
  size_t count = 0;
  bool years_only = true;
  for (size_t at = 0; at < age.size();) {
    size_t end = age.find(' ', at);
    if (end == std::string_view::npos)
      end = age.size();
    std::string_view part = age.substr(at, end - at);
    at = end + 1;
    if (part.empty())
      continue;
    if (std::all_of(part.begin(), part.end(), is_ascii_digit)) {
      // A bare number is a number of years.
      if (!parts.empty())
        parts += ' ';
      parts += part;
    } else if (!add_age_part(parts, part)) {
      return std::string(age);
    } else {
      years_only = years_only && ascii_lower(part.back()) == 'y';
    }
    ++count;
  }
  if (count == 0)
    return std::string(age);
  if (years_only && count == 1 && prefix.empty()) {
    // "78 years" reads as "78" after "aged".
    size_t blank = parts.find(' ');
    if (blank != std::string::npos)
      parts.resize(blank);
  }
  return prefix.empty() ? parts : prefix + " " + parts;
}

// A date of the plain form [[day] month] year in the Gregorian calendar:
// the parts, 0 for those not given; false for any other form.
struct plain_date {
  int day = 0, month = 0, year = 0;
};

bool read_plain_date(const char* text, plain_date& d) {
  static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                       "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  std::vector<std::string> words;
  for (const char* p = text; *p;) {
    while (*p == ' ')
      ++p;
    const char* start = p;
    while (*p && *p != ' ')
      ++p;
    if (p > start)
      words.emplace_back(start, p);
  }
  if (words.empty() || words.size() > 3)
    return false;
  auto number = [](const std::string& w, size_t max_digits, int& out) {
    if (w.empty() || w.size() > max_digits ||
        !std::all_of(w.begin(), w.end(), [](char c) { return is_ascii_digit(c); }))
      return false;
    out = std::stoi(w);
    return true;
  };
  if (!number(words.back(), 4, d.year) || d.year < 100)
    return false;
  if (words.size() >= 2) {
    std::string m = lower(words[words.size() - 2]);
    for (char& c : m)
      c = ascii_upper(c);
    for (int i = 0; i < 12; ++i) {
      if (m == months[i])
        d.month = i + 1;
    }
    if (d.month == 0)
      return false;
  }
  if (words.size() == 3 && (!number(words[0], 2, d.day) || d.day < 1 || d.day > 31))
    return false;
  return true;
}

// Whole years from birth to death when the two dates tell them; -1 if not.
int years_between(const char* birth, const char* death) {
  plain_date b, d;
  if (!birth || !death || !read_plain_date(birth, b) || !read_plain_date(death, d))
    return -1;
  int years = d.year - b.year;
  if (!b.month || !d.month)
    return -1;  // the year alone leaves two ages open
  if (d.month < b.month) {
    --years;
  } else if (d.month == b.month) {
    if (!b.day || !d.day)
      return -1;
    if (d.day < b.day)
      --years;
  }
  return years;
}

const event_structure* last_fact(const individual_record* r, const char* word) {
  const event_structure* found = nullptr;
  for (const event_structure* f = r->facts; f; f = f->next_fact) {
    if (std::strcmp(fact_word_text(f->word), word) == 0)
      found = f;
  }
  return found;
}

// The source citations of one page, grouped by source: the groups in the
// order their sources are first cited, each citation with its mark.
struct page_sources {
  const individual_record* person = nullptr;
  std::deque<struct xref> cells;
  struct xref* groups = nullptr;  // one cell per group, a copy of its first citation
  std::unordered_map<const struct xref*, struct xref*> group_of;  // group cell: its citations
  std::unordered_map<const struct xref*, std::string> marks;      // original or copy
  std::unordered_map<const struct xref*, const struct xref*> originals;  // copy: original
};

page_sources& sources_of_page() {
  return for_this_page<page_sources>();
}

// a, b, ... z, aa, ab, ...
std::string letters(size_t n) {
  std::string out;
  do {
    out.insert(out.begin(), static_cast<char>('a' + n % 26));
    n /= 26;
  } while (n-- > 0);
  return out;
}

template <typename Use>
void for_each_fact_citation(const event_structure* f, Use use) {
  for (; f; f = f->next_fact) {
    for (const struct xref* x = f->sources; x; x = x->next)
      use(x);
  }
}

// Every citation of r's page in the order the page shows them: r's own,
// those of its facts, its other names and associations, and those of the
// facts of its families.
template <typename Use>
void for_each_page_citation(const individual_record* r, Use use) {
  for (const struct xref* x = r->sources; x; x = x->next)
    use(x);
  for_each_fact_citation(r->facts, use);
  if (r->extras) {
    for_each_fact_citation(r->extras->other_names, use);
    for_each_fact_citation(r->extras->associations, use);
  }
  for (const struct xref* f = r->fams; f; f = f->next) {
    if (f->pointer.family)
      for_each_fact_citation(f->pointer.family->facts, use);
  }
}

page_sources& grouped(const individual_record* r) {
  page_sources& s = sources_of_page();
  if (s.person == r || !r)
    return s;
  // Made once a page, for the page's individual; the copies of CITATIONS
  // noted in originals stay.
  s.person = r;
  std::vector<std::vector<const struct xref*>> groups;
  std::unordered_map<const source_record*, size_t> group_by_source;
  for_each_page_citation(r, [&](const struct xref* x) {
    const source_record* source = x->pointer.source;
    size_t g = groups.size();
    if (source) {
      auto [it, made] = group_by_source.try_emplace(source, g);
      g = it->second;
    }
    if (g == groups.size())
      groups.emplace_back();
    groups[g].push_back(x);
  });
  struct xref* last_group = nullptr;
  for (size_t g = 0; g < groups.size(); ++g) {
    struct xref* head = nullptr;
    struct xref* last = nullptr;
    for (size_t k = 0; k < groups[g].size(); ++k) {
      const struct xref* original = groups[g][k];
      std::string mark = std::to_string(g + 1);
      if (groups[g].size() > 1)
        mark += letters(k);
      struct xref& copy = s.cells.emplace_back(*original);
      copy.next = nullptr;
      (last ? last->next : head) = &copy;
      last = &copy;
      s.originals[&copy] = original;
      s.marks[&copy] = mark;
      s.marks.emplace(original, mark);
    }
    struct xref& cell = s.cells.emplace_back(*groups[g].front());
    cell.next = nullptr;
    (last_group ? last_group->next : s.groups) = &cell;
    last_group = &cell;
    s.originals[&cell] = groups[g].front();
    s.group_of[&cell] = head;
  }
  return s;
}

const individual_record* page_person() {
  return interp.root_type == T_INDIV ? interp.root.indiv : nullptr;
}

}  // namespace

int whole_years_between(const char* from, const char* to) {
  return years_between(from, to);
}

const char* fact_label(const event_structure* f) {
  if (!f)
    return "";
  std::string_view word = fact_word_text(f->word);
  if (labelled_by_type(word) && type_of(f))
    return type_of(f);
  if (word == "NAME" || word == "NICK")
    return word_or("aka", "");
  if (word == "ASSO" && f->details && f->details->relation && *f->details->relation)
    return f->details->relation;
  return word_or(word, "");
}

const char* fact_kind(const event_structure* f) {
  if (f && std::strcmp(fact_word_text(f->word), "NICK") == 0)
    return word_or("nickname", "");
  const char* type = type_of(f);
  if (!type)
    return "";
  std::string_view word = fact_word_text(f->word);
  if (word == "NAME") {
    const char* w = page_word("name " + lower(type));
    return w ? translated(w).data() : type;
  }
  return labelled_by_type(word) ? "" : type;
}

const char* fact_value(const event_structure* f) {
  if (!f || !f->details || !f->details->value)
    return "";
  std::string_view word = fact_word_text(f->word);
  if (word == "NAME")
    return page_text(collapse_blanks(f->details->value));
  return f->details->value;
}

const char* fact_part(const event_structure* f, const char* fact_details::*part) {
  return f && f->details && f->details->*part ? f->details->*part : "";
}

const char* fact_age(const event_structure* f) {
  std::string text;
  auto add = [&](const char* pattern, const char* age) {
    if (!*age)
      return;
    if (!text.empty())
      text += ", ";
    text += with_value(word_or(pattern, pattern), age_words(age));
  };
  add("aged", fact_part(f, &fact_details::age));
  add("husband aged", fact_part(f, &fact_details::husband_age));
  add("wife aged", fact_part(f, &fact_details::wife_age));
  return text.empty() ? "" : page_text(std::move(text));
}

const char* fact_details_text(const event_structure* f) {
  if (!f || !f->details)
    return "";
  std::string text;
  auto add = [&](const char* part) {
    if (!*part)
      return;
    if (!text.empty())
      text += "; ";
    text += part;
  };
  add(fact_value(f));
  if (const char* kind = fact_kind(f); *kind) {
    text += text.empty() ? "(" : " (";
    text += kind;
    text += ')';
  }
  add(fact_age(f));
  add(fact_part(f, &fact_details::cause));
  add(fact_part(f, &fact_details::address));
  for (const note_structure* n = f->details->notes; n; n = n->next) {
    add(n->text ? n->text : "");
    for (const continuation* c = n->cont; c; c = c->next) {
      text += ' ';
      text += c->text ? c->text : "";
    }
  }
  return text.empty() ? "" : page_text(std::move(text));
}

const char* death_age(const individual_record* r) {
  if (!r)
    return "";
  const event_structure* death = last_fact(r, "DEAT");
  if (!death)
    return "";
  const char* died_aged = word_or("died aged", "died aged %1");
  const char* age = fact_part(death, &fact_details::age);
  if (*age)
    return page_text(with_value(died_aged, age_words(age)));
  const event_structure* birth = last_fact(r, "BIRT");
  int years = years_between(birth ? birth->date : nullptr, death->date);
  if (years < 0)
    return "";
  return page_text(with_value(died_aged, std::to_string(years)));
}

struct xref* cited_sources(const individual_record* r) {
  if (!r || r != page_person())
    return nullptr;
  return grouped(r).groups;
}

struct xref* citation_group(const struct xref* x) {
  if (!x)
    return nullptr;
  page_sources& s = grouped(page_person());
  auto it = s.group_of.find(x);
  return it == s.group_of.end() ? nullptr : it->second;
}

const char* citation_mark(const struct xref* x) {
  if (!x)
    return "";
  page_sources& s = grouped(page_person());
  auto it = s.marks.find(x);
  return it == s.marks.end() ? "" : it->second.c_str();
}

void note_citation_copy(const struct xref* copy, const struct xref* original) {
  sources_of_page().originals[copy] = original;
}

const struct xref* original_citation(const struct xref* x) {
  page_sources& s = sources_of_page();
  if (s.originals.empty())
    return x;
  auto it = s.originals.find(x);
  return it == s.originals.end() ? x : it->second;
}

const char* citation_part(const struct xref* x, const char* citation_detail::*part) {
  const citation_detail* d = x ? detail_of(original_citation(x)) : nullptr;
  return d && d->*part ? d->*part : "";
}

const char* citation_quality(const struct xref* x) {
  const char* quay = citation_part(x, &citation_detail::quality);
  if (!*quay)
    return "";
  return word_or("quay " + std::string(quay), quay);
}

}  // namespace treeweft
