// The GEDCOM date grammar: a DATE text read into its calendar, day, month,
// year, era, qualifier and phrase.
#include <cstring>
#include <iterator>
#include <vector>

#include "ascii.h"
#include "gedcom_date.h"

namespace treeweft {

namespace {

using words = std::vector<std::string_view>;

bool all_digits(std::string_view s) {
  if (s.empty())
    return false;
  for (char c : s) {
    if (!is_ascii_digit(c))
      return false;
  }
  return true;
}

words split_words(std::string_view text) {
  words out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      ++i;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    if (i > start)
      out.push_back(text.substr(start, i - start));
  }
  return out;
}

// The text from the first word to the last, as written.
std::string_view span_of(const words& w) {
  if (w.empty())
    return {};
  const char* end = w.back().data() + w.back().size();
  return {w.front().data(), static_cast<size_t>(end - w.front().data())};
}

// The code with its length: dates are read for every chart box and
// timeline line, and each reading compares a word with every month.
struct month_code {
  std::string_view code;
  const char* name;
};

const month_code gregorian_months[] = {
    {"JAN", "January"},   {"FEB", "February"}, {"MAR", "March"},    {"APR", "April"},
    {"MAY", "May"},       {"JUN", "June"},     {"JUL", "July"},     {"AUG", "August"},
    {"SEP", "September"}, {"OCT", "October"},  {"NOV", "November"}, {"DEC", "December"},
};

const month_code hebrew_months[] = {
    {"TSH", "Tishrei"}, {"CSH", "Cheshvan"}, {"KSL", "Kislev"}, {"TVT", "Tevet"}, {"SHV", "Shevat"},
    {"ADR", "Adar"},    {"ADS", "Adar II"},  {"NSN", "Nisan"},  {"IYR", "Iyar"},  {"SVN", "Sivan"},
    {"TMZ", "Tammuz"},  {"AAV", "Av"},       {"ELL", "Elul"},
};

const month_code french_months[] = {
    {"VEND", "Vendémiaire"},
    {"BRUM", "Brumaire"},
    {"FRIM", "Frimaire"},
    {"NIVO", "Nivôse"},
    {"PLUV", "Pluviôse"},
    {"VENT", "Ventôse"},
    {"GERM", "Germinal"},
    {"FLOR", "Floréal"},
    {"PRAI", "Prairial"},
    {"MESS", "Messidor"},
    {"THER", "Thermidor"},
    {"FRUC", "Fructidor"},
    {"COMP", "jour complémentaire"},
};

struct calendar_names {
  date_calendar calendar;
  const char* escape;   // 5.5.1
  const char* keyword;  // 7
  const month_code* months;
  size_t month_count;
};

const calendar_names calendars[] = {
    {date_calendar::gregorian, "@#DGREGORIAN@", "GREGORIAN", gregorian_months,
     std::size(gregorian_months)},
    {date_calendar::julian, "@#DJULIAN@", "JULIAN", gregorian_months, std::size(gregorian_months)},
    {date_calendar::hebrew, "@#DHEBREW@", "HEBREW", hebrew_months, std::size(hebrew_months)},
    {date_calendar::french_republican, "@#DFRENCH R@", "FRENCH_R", french_months,
     std::size(french_months)},
};

const calendar_names& names_of(date_calendar c) {
  for (const calendar_names& n : calendars) {
    if (n.calendar == c)
      return n;
  }
  return calendars[0];
}

int find_month(const calendar_names& cal, std::string_view word) {
  for (size_t i = 0; i < cal.month_count; ++i) {
    if (equals_ignoring_case(word, cal.months[i].code))
      return static_cast<int>(i) + 1;
  }
  return 0;
}

bool is_era_before_christ(std::string_view word) {
  return equals_ignoring_case(word, "BCE") || equals_ignoring_case(word, "BC") ||
         equals_ignoring_case(word, "B.C.") || equals_ignoring_case(word, "(B.C.)");
}

// A year: up to four digits, or in Gregorian dates a dual year "1700/01".
bool is_year(std::string_view word, bool dual_allowed) {
  size_t slash = word.find('/');
  if (slash == std::string_view::npos)
    return all_digits(word) && word.size() <= 4;
  return dual_allowed && all_digits(word.substr(0, slash)) && slash <= 4 &&
         word.size() - slash - 1 == 2 && all_digits(word.substr(slash + 1));
}

// A day of the month, 1 to 31, with at most one leading zero.
int read_day(std::string_view word) {
  if (!all_digits(word) || word.size() > 2)
    return 0;
  int n = word.size() == 1 ? word[0] - '0' : (word[0] - '0') * 10 + (word[1] - '0');
  return n <= 31 ? n : 0;
}

// The calendar named by w[0] (an escape, which may hold a blank, or a
// keyword); the words it took are removed. False for a calendar that is
// named and not known.
bool take_calendar(words& w, gedcom_date& d) {
  if (w.empty())
    return true;
  size_t used = 1;
  const calendar_names* found = nullptr;
  if (w[0].starts_with("@#")) {
    // "@#DFRENCH R@" holds a blank, so the escape may span two words.
    std::string escape(w[0]);
    while (escape.back() != '@' && used < w.size())
      escape += " " + std::string(w[used++]);
    for (const calendar_names& c : calendars) {
      if (equals_ignoring_case(escape, c.escape))
        found = &c;
    }
    if (!found)
      return false;
  } else {
    for (const calendar_names& c : calendars) {
      if (equals_ignoring_case(w[0], c.keyword))
        found = &c;
    }
    if (!found && w[0].size() > 1 && w[0][0] == '_' && w.size() > 1) {
      d.calendar = date_calendar::extension;
      return true;  // its months and years are its own: kept as typed
    }
    if (!found)
      return true;
  }
  d.calendar = found->calendar;
  w.erase(w.begin(), w.begin() + static_cast<long>(used));
  return true;
}

// The month called word, in the calendar named, or when none was named in
// any calendar whose month it is (which then names the calendar).
bool take_month(std::string_view word, bool named, gedcom_date& d) {
  if (word.size() > 1 && word[0] == '_') {
    d.extension_month = word;
    return true;
  }
  if (named)
    return (d.month = find_month(names_of(d.calendar), word)) != 0;
  for (const calendar_names& c : calendars) {
    if ((d.month = find_month(c, word)) != 0) {
      d.calendar = c.calendar;
      return true;
    }
  }
  return false;
}

// One date: [calendar] [[day] month] year [era], or [day] month.
std::optional<gedcom_date> read_date(const words& all) {
  gedcom_date d;
  d.typed = span_of(all);
  words w = all;
  const size_t before = w.size();
  if (!take_calendar(w, d))
    return std::nullopt;
  if (d.calendar == date_calendar::extension)
    return d;
  const bool named = w.size() != before;
  if (!w.empty() && is_era_before_christ(w.back())) {
    d.before_christ = true;
    w.pop_back();
  }
  if (w.empty() || w.size() > 3)
    return std::nullopt;
  gedcom_date probe = d;
  const bool ends_in_month = take_month(w.back(), named, probe);
  if (ends_in_month) {
    // A day and month without a year ("20 JUL"), or a month alone.
    if (w.size() == 3 || d.before_christ)
      return std::nullopt;
    d = probe;
    if (w.size() == 2 && !(d.day = read_day(w[0])))
      return std::nullopt;
  } else {
    if (w.size() >= 2 && !take_month(w[w.size() - 2], named, d))
      return std::nullopt;
    if (w.size() == 3 && !(d.day = read_day(w[0])))
      return std::nullopt;
    if (!is_year(w.back(), d.calendar == date_calendar::gregorian))
      return std::nullopt;
    d.year = w.back();
  }
  if (d.before_christ && d.calendar != date_calendar::gregorian &&
      d.calendar != date_calendar::julian)
    return std::nullopt;
  return d;
}

// The words before and after the first word equal to keyword; none when
// it is missing or either side is empty.
std::optional<std::pair<words, words>> split_at(const words& w, std::string_view keyword) {
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    if (equals_ignoring_case(w[i], keyword))
      return std::make_pair(words(w.begin(), w.begin() + static_cast<long>(i)),
                            words(w.begin() + static_cast<long>(i) + 1, w.end()));
  }
  return std::nullopt;
}

struct qualifier {
  const char* keyword;
  date_form form;
};

const qualifier single_date_qualifiers[] = {
    {"ABT", date_form::about},  {"CAL", date_form::calculated}, {"EST", date_form::estimated},
    {"BEF", date_form::before}, {"AFT", date_form::after},      {"TO", date_form::to},
};

// A date value without a phrase after it.
std::optional<date_value> read_plain_value(const words& w) {
  date_value v;
  if (w.empty())
    return std::nullopt;
  words rest(w.begin() + 1, w.end());
  for (const qualifier& q : single_date_qualifiers) {
    if (!equals_ignoring_case(w[0], q.keyword))
      continue;
    auto d = read_date(rest);
    if (!d)
      return std::nullopt;
    v.form = q.form;
    v.first = *d;
    return v;
  }
  bool between = equals_ignoring_case(w[0], "BET");
  if (between || equals_ignoring_case(w[0], "FROM")) {
    auto parts = split_at(rest, between ? "AND" : "TO");
    if (!parts) {
      if (between)
        return std::nullopt;
      auto d = read_date(rest);
      if (!d)
        return std::nullopt;
      v.form = date_form::from;
      v.first = *d;
      return v;
    }
    auto a = read_date(parts->first);
    auto b = read_date(parts->second);
    if (!a || !b)
      return std::nullopt;
    v.form = between ? date_form::between : date_form::from_to;
    v.first = *a;
    v.second = *b;
    return v;
  }
  auto d = read_date(w);
  if (!d)
    return std::nullopt;
  v.first = *d;
  return v;
}

// The phrase "(text)" that text ends with, and where it begins; none when
// text does not end with ")".
std::optional<size_t> phrase_start(std::string_view text) {
  if (text.empty() || text.back() != ')')
    return std::nullopt;
  // The "(" that opens the last group, counting nested ones.
  int depth = 0;
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] == ')')
      ++depth;
    else if (text[i] == '(' && --depth == 0)
      return i;
  }
  return std::nullopt;
}

}  // namespace

std::optional<date_value> parse_date_value(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  words w = split_words(text);
  // "44 (B.C.)" is a date with an era, not one with a phrase.
  if (auto v = read_plain_value(w); v && !equals_ignoring_case(w[0], "INT"))
    return v;
  auto open = phrase_start(text);
  if (!open)
    return std::nullopt;
  date_value v;
  v.phrase = text.substr(*open + 1, text.size() - *open - 2);
  words before = split_words(text.substr(0, *open));
  if (before.empty()) {
    v.form = date_form::phrase;
    return v;
  }
  if (equals_ignoring_case(before[0], "INT")) {
    auto d = read_date(words(before.begin() + 1, before.end()));
    if (!d)
      return std::nullopt;
    v.form = date_form::interpreted;
    v.first = *d;
    return v;
  }
  auto plain = read_plain_value(before);
  if (!plain)
    return std::nullopt;
  plain->phrase = v.phrase;
  return plain;
}

const char* month_in_words(date_calendar c, int m) {
  const calendar_names& cal = names_of(c);
  if (c == date_calendar::extension || m < 1 || static_cast<size_t>(m) > cal.month_count)
    return nullptr;
  return cal.months[m - 1].name;
}

std::optional<long> date_sort_key(std::string_view text) {
  auto v = parse_date_value(text);
  if (!v || v->form == date_form::phrase)
    return std::nullopt;
  const gedcom_date& d = v->first;
  if (d.year.empty() ||
      (d.calendar != date_calendar::gregorian && d.calendar != date_calendar::julian))
    return std::nullopt;
  long year = 0;
  for (char c : d.year.substr(0, d.year.find('/')))
    year = year * 10 + (c - '0');
  if (d.before_christ)
    year = -year;
  return year * 10000 + d.month * 100 + d.day;
}

const char* month_code_in_words(std::string_view word) {
  for (const calendar_names& c : calendars) {
    for (size_t i = 0; i < c.month_count; ++i) {
      if (word == c.months[i].code)
        return c.months[i].name;
    }
  }
  return nullptr;
}

bool has_gregorian_year(const gedcom_date& d) {
  return !d.year.empty() &&
         (d.calendar == date_calendar::gregorian || d.calendar == date_calendar::julian);
}

bool names_other_reckoning(std::string_view text) {
  // Called for every date under -l: the words are walked in place.
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ' || text[i] == '\t') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    std::string_view word = text.substr(start, i - start);
    if (is_ascii_digit(word[0]))
      continue;
    if (word[0] == '_' || find_month(calendars[2], word) || find_month(calendars[3], word) ||
        equals_ignoring_case(word, "HEBREW") || equals_ignoring_case(word, "FRENCH_R"))
      return true;
    if (word.starts_with("@#D") && !equals_ignoring_case(word, "@#DGREGORIAN@") &&
        !equals_ignoring_case(word, "@#DJULIAN@"))
      return true;
  }
  return false;
}

}  // namespace treeweft
