// GEDCOM dates in words, and life spans from birth and death dates.
#include "readable_date.h"

#include <cstring>
#include <optional>
#include <vector>

#include "ascii.h"

namespace treeweft {

namespace {

using words = std::vector<std::string_view>;

// Empty text does not count as digits, so a missing part, such as the one before the slash in
// "/01", is refused without a test of its own.
bool all_digits(std::string_view s) {
  if (s.empty())
    return false;
  for (char c : s) {
    if (!is_ascii_digit(c))
      return false;
  }
  return true;
}

// The words are views into text, not copies, so text must outlive them. read_date_value also uses
// this to work out where a word lies in its text. Runs of blanks and tabs give no empty words.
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

struct month_name {
  const char* code;
  const char* name;
};

const month_name gregorian_months[] = {
    {"JAN", "January"},   {"FEB", "February"}, {"MAR", "March"},    {"APR", "April"},
    {"MAY", "May"},       {"JUN", "June"},     {"JUL", "July"},     {"AUG", "August"},
    {"SEP", "September"}, {"OCT", "October"},  {"NOV", "November"}, {"DEC", "December"},
};

const month_name hebrew_months[] = {
    {"TSH", "Tishrei"}, {"CSH", "Cheshvan"}, {"KSL", "Kislev"}, {"TVT", "Tevet"}, {"SHV", "Shevat"},
    {"ADR", "Adar"},    {"ADS", "Adar II"},  {"NSN", "Nisan"},  {"IYR", "Iyar"},  {"SVN", "Sivan"},
    {"TMZ", "Tammuz"},  {"AAV", "Av"},       {"ELL", "Elul"},
};

const month_name french_months[] = {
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

// A calendar: its escape, its months and the mark written after its dates.
struct calendar {
  // Compared whole, ignoring case. read_date joins the words of an escape with one blank to match
  // this form.
  const char* escape;
  const month_name* months;
  size_t month_count;
  // Appended directly after the year, so a mark that isn't empty brings its own leading blank.
  const char* mark;
};

// The Gregorian calendar must stay first: read_date takes entry 0 for a date without an escape,
// and compares with its address to decide whether a dual year is allowed.
const calendar calendars[] = {
    {"@#DGREGORIAN@", gregorian_months, std::size(gregorian_months), ""},
    {"@#DJULIAN@", gregorian_months, std::size(gregorian_months), " (Julian)"},
    {"@#DHEBREW@", hebrew_months, std::size(hebrew_months), " (Hebrew)"},
    {"@#DFRENCH R@", french_months, std::size(french_months), " (French Republican)"},
};

// The whole code must match, so "Mar" finds March but "March" finds nothing.
const char* find_month(const calendar& cal, std::string_view word) {
  for (size_t i = 0; i < cal.month_count; ++i) {
    if (equals_ignoring_case(word, cal.months[i].code))
      return cal.months[i].name;
  }
  return nullptr;
}

// A year: digits, with a dual year "1700/01" in Gregorian dates.
bool is_year(std::string_view word, bool dual_allowed) {
  size_t slash = word.find('/');
  if (slash == std::string_view::npos)
    return all_digits(word) && word.size() <= 4;
  // In "1700/01" the slash is at 4 and 7 - 4 - 1 = 2 digits follow it, so it passes; "1700/1" does
  // not.
  return dual_allowed && all_digits(word.substr(0, slash)) && slash <= 4 &&
         word.size() - slash - 1 == 2 && all_digits(word.substr(slash + 1));
}

// One date: [calendar escape] [[day] month] year [B.C.].
std::optional<std::string> read_date(words w) {
  const calendar* cal = &calendars[0];
  if (!w.empty() && w[0].starts_with("@#")) {
    // "@#DFRENCH R@" holds a blank, so the escape may span two words.
    std::string escape(w[0]);
    size_t used = 1;
    // For "@#DFRENCH R@ 5 VEND 3" the first word ends in H, so "R@" is joined on and used becomes
    // 2. An escape that is never closed takes in every word and then matches no calendar.
    while (escape.back() != '@' && used < w.size())
      escape += " " + std::string(w[used++]);
    cal = nullptr;
    for (const calendar& c : calendars) {
      if (equals_ignoring_case(escape, c.escape))
        cal = &c;
    }
    if (!cal)
      return std::nullopt;
    w.erase(w.begin(), w.begin() + static_cast<long>(used));
  }
  bool before_christ = false;
  // The era goes before the words are counted, so that the year is the last word in every form
  // that follows.
  if (!w.empty() &&
      (equals_ignoring_case(w.back(), "B.C.") || equals_ignoring_case(w.back(), "BC") ||
       equals_ignoring_case(w.back(), "(B.C.)"))) {
    before_christ = true;
    w.pop_back();
  }
  if (w.empty() || w.size() > 3 || !is_year(w.back(), cal == &calendars[0]))
    return std::nullopt;
  std::string out;
  // The month stands just before the year: word 0 of two, word 1 of three.
  if (w.size() >= 2) {
    const char* month = find_month(*cal, w[w.size() - 2]);
    if (!month)
      return std::nullopt;
    if (w.size() == 3) {
      std::string_view day = w[0];
      if (!all_digits(day) || day.size() > 2)
        return std::nullopt;
      // The size test above leaves one or two digits, so "07" gives 0 * 10 + 7 = 7. The same
      // bounds, 1 to 31, serve every month of every calendar.
      int n = day.size() == 1 ? day[0] - '0' : (day[0] - '0') * 10 + (day[1] - '0');
      if (n < 1 || n > 31)
        return std::nullopt;
      // "07" is shown as "7". A day of zero has already been refused, so a digit always remains.
      if (day.size() == 2 && day[0] == '0')
        day.remove_prefix(1);
      out += day;
      out += ' ';
    }
    out += month;
    out += ' ';
  }
  out += w.back();
  if (before_christ)
    out += " BC";
  out += cal->mark;
  return out;
}

// The words before and after the first word equal to keyword; none when
// it is missing or either side is empty.
std::optional<std::pair<words, words>> split_at(const words& w, std::string_view keyword) {
  // i runs from 1 to size - 2, which leaves at least one word on each side; a keyword in the first
  // or last place is passed over.
  for (size_t i = 1; i + 1 < w.size(); ++i) {
    if (equals_ignoring_case(w[i], keyword))
      return std::make_pair(words(w.begin(), w.begin() + static_cast<long>(i)),
                            words(w.begin() + static_cast<long>(i) + 1, w.end()));
  }
  return std::nullopt;
}

// One unreadable date spoils the pair. Each side is read alone, so a calendar escape on the first
// does not carry over to the second.
std::optional<std::string> two_dates(const std::pair<words, words>& parts, const char* first,
                                     const char* second) {
  auto a = read_date(parts.first);
  auto b = read_date(parts.second);
  if (!a || !b)
    return std::nullopt;
  return first + *a + second + *b;
}

// A date phrase "(text)" gives its text.
std::optional<std::string> read_phrase(std::string_view text) {
  // The size test keeps a lone parenthesis from failing to have a partner; "()" passes and gives
  // an empty phrase, which is still a result.
  if (text.size() < 2 || text.front() != '(' || text.back() != ')')
    return std::nullopt;
  return std::string(text.substr(1, text.size() - 2));
}

// The words end in a blank, as the date is appended straight to them.
struct prefix_word {
  const char* keyword;
  const char* words;
};

const prefix_word single_date_prefixes[] = {
    {"ABT", "about "},  {"CAL", "calculated "}, {"EST", "estimated "},
    {"BEF", "before "}, {"AFT", "after "},
};

// An empty result means that the text fits no known form, and readable_date then shows it as it
// stands. Once a keyword matches, its branch decides: no other form is tried if the rest can't be
// read.
std::optional<std::string> read_date_value(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos)
    return std::nullopt;
  text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
  // Tested before the split into words, so the blanks inside a phrase are kept.
  if (auto phrase = read_phrase(text))
    return phrase;
  words w = split_words(text);
  if (w.empty())
    return std::nullopt;
  words rest(w.begin() + 1, w.end());
  for (const prefix_word& p : single_date_prefixes) {
    if (equals_ignoring_case(w[0], p.keyword)) {
      auto d = read_date(rest);
      return d ? std::optional<std::string>(p.words + *d) : std::nullopt;
    }
  }
  if (equals_ignoring_case(w[0], "BET")) {
    auto parts = split_at(rest, "AND");
    return parts ? two_dates(*parts, "between ", " and ") : std::nullopt;
  }
  if (equals_ignoring_case(w[0], "FROM")) {
    // In "FROM 1900 TO" nothing follows TO, so there is no split, and read_date then refuses "1900
    // TO" because its last word is no year.
    if (auto parts = split_at(rest, "TO"))
      return two_dates(*parts, "from ", " to ");
    auto d = read_date(rest);
    return d ? std::optional<std::string>("from " + *d) : std::nullopt;
  }
  if (equals_ignoring_case(w[0], "TO")) {
    auto d = read_date(rest);
    return d ? std::optional<std::string>("to " + *d) : std::nullopt;
  }
  if (equals_ignoring_case(w[0], "INT")) {
    // "INT 1900 (the flood)": the date, then the phrase it was read from.
    size_t after_keyword = static_cast<size_t>(w[0].data() - text.data()) + w[0].size();
    // In "INT 1900 (the flood)" the keyword ends at 3 and the parenthesis is at 9, so the six
    // characters between them, " 1900 ", hold the date.
    size_t open = text.find('(', after_keyword);
    if (open == std::string_view::npos)
      return std::nullopt;
    size_t end = text.find_last_not_of(" \t") + 1;
    // The phrase runs from the first parenthesis to the end of the text, so inner parentheses stay
    // in it, and anything after the last closing one makes it fail.
    auto phrase = read_phrase(text.substr(open, end - open));
    auto d = read_date(split_words(text.substr(after_keyword, open - after_keyword)));
    if (!phrase || !d)
      return std::nullopt;
    return "interpreted as " + *d + " (" + *phrase + ")";
  }
  return read_date(w);
}

}  // namespace

std::string readable_date(std::string_view date) {
  if (auto words = read_date_value(date))
    return *words;
  return std::string(date);
}

// Takes the first run of exactly three or four digits: "12 MAR 1850/51" gives 1850, as the run 12
// is too short. A longer run is skipped whole. The result is a view into date, and empty when no
// run fits.
std::string_view year_of(std::string_view date) {
  size_t i = 0;
  while (i < date.size()) {
    if (!is_ascii_digit(date[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < date.size() && is_ascii_digit(date[i]))
      ++i;
    if (i - start == 3 || i - start == 4)
      return date.substr(start, i - start);
  }
  return {};
}

// A null date counts as unknown. With only a birth in 1850 the dash still stands, "(1850–)"; with
// neither year the result is empty, without parentheses.
std::string life_span(const char* birth_date, const char* death_date) {
  std::string_view born = year_of(birth_date ? birth_date : "");
  std::string_view died = year_of(death_date ? death_date : "");
  if (born.empty() && died.empty())
    return "";
  std::string out = "(";
  out += born;
  out += "\u2013";
  out += died;
  out += ")";
  return out;
}

}  // namespace treeweft
