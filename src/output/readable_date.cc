// GEDCOM dates in words, and life spans from birth and death dates.
#include "readable_date.h"

#include <iterator>
#include <optional>

#include "ascii.h"
#include "gedcom_date.h"
#include "labels.h"
#include "page_worker.h"

namespace treeweft {

namespace {

// The mark written after a date of the calendar.
const char* calendar_mark(date_calendar c) {
  const char* name = c == date_calendar::julian              ? "(Julian)"
                     : c == date_calendar::hebrew            ? "(Hebrew)"
                     : c == date_calendar::french_republican ? "(French Republican)"
                                                             : nullptr;
  if (!name)
    return "";
  struct calendar_mark_text {
    std::string text;
  };
  std::string& mark = for_this_run<calendar_mark_text>().text;
  mark = " " + std::string(translated(name));
  return mark.c_str();
}

struct keyword_words {
  const char* keyword;
  const char* words;
};

// What the words of a text that is no date stand for, when GEDCOM wrote them
// (in capitals): no keyword or month abbreviation reaches the reader. A
// keyword is said as the words of its date phrase ("about %1" "about").
const keyword_words loose_words[] = {
    {"ABT", "about %1"},
    {"CAL", "calculated %1"},
    {"EST", "estimated %1"},
    {"BEF", "before %1"},
    {"AFT", "after %1"},
    {"BET", "between %1 and %2"},
    {"AND", "and"},
    {"FROM", "from %1"},
    {"TO", "to %1"},
    {"INT", "interpreted as %1"},
    {"BCE", "BC"},
    {"B.C.", "BC"},
    {"GREGORIAN", ""},
    {"@#DGREGORIAN@", ""},
    {"JULIAN", "(Julian)"},
    {"@#DJULIAN@", "(Julian)"},
    {"HEBREW", "(Hebrew)"},
    {"@#DHEBREW@", "(Hebrew)"},
    {"FRENCH_R", "(French Republican)"},
};

// The words of a phrase of the site's language without its dates: those
// before the first date ("zwischen"), else those after the last ("%1 ja %2
// välillä" "välillä").
std::string phrase_words(const char* english) {
  std::string_view text = translated(english);
  const size_t at = text.find("%1");
  if (at == std::string_view::npos)
    return std::string(text);
  auto trimmed = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ')
      s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
      s.remove_suffix(1);
    return s;
  };
  std::string_view before = trimmed(text.substr(0, at));
  if (!before.empty())
    return std::string(before);
  const size_t second = text.find("%2");
  return std::string(trimmed(text.substr((second == std::string_view::npos ? at : second) + 2)));
}

// Each word of text that is a keyword or a month of a known calendar, in
// capitals as GEDCOM writes them, in words; every other word as written.
std::string loose_date_words(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t')
      ++i;
    std::string_view word = text.substr(start, i - start);
    std::string said(word);
    bool capitals = !word.empty();
    for (char c : word)
      capitals = capitals && !is_ascii_lower(c);
    if (capitals) {
      for (const keyword_words& k : loose_words) {
        if (word == k.keyword)
          said = phrase_words(k.words);
      }
      if (const char* month = month_code_in_words(word))
        said = month;
    }
    out += said;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
      out += text[i++];
  }
  return out;
}

std::string year_words(const gedcom_date& d) {
  std::string out(d.year);
  if (d.before_christ)
    out += " " + std::string(translated("BC"));
  return out;
}

// "12 January 1900", "1 Tishrei 5700 (Hebrew)", "20 July"; a date of an
// extension calendar as it was typed.
std::string date_words(const gedcom_date& d) {
  if (d.calendar == date_calendar::extension)
    return loose_date_words(d.typed);
  // The language's order and month names ("24. Mai 1819", "24 mai 1819");
  // a month that goes with a day may take another form ("24. května").
  std::string month;
  if (const char* name = month_in_words(d.calendar, d.month)) {
    std::string with_day = std::string(name) + " (with day)";
    month = d.day && translated(with_day) != with_day ? translated(with_day) : translated(name);
  } else if (!d.extension_month.empty()) {
    month = d.extension_month;
  }
  std::string_view pattern = !month.empty() ? translated(d.day ? "%d %m %y" : "%m %y")
                             : d.day        ? "%d %y"
                                            : "%y";
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        std::string_view("dmy").find(pattern[i + 1]) != std::string_view::npos) {
      const char part = pattern[++i];
      out += part == 'd' ? std::to_string(d.day) : part == 'm' ? month : year_words(d);
    } else {
      out += pattern[i];
    }
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out + calendar_mark(d.calendar);
}

// How each form of date is said, around its one or two dates.
struct form_words {
  date_form form;
  const char* before;
  const char* between;  // between the two dates of a range or period
};

const form_words forms[] = {
    {date_form::exact, "", ""},
    {date_form::about, "about ", ""},
    {date_form::calculated, "calculated ", ""},
    {date_form::estimated, "estimated ", ""},
    {date_form::before, "before ", ""},
    {date_form::after, "after ", ""},
    {date_form::between, "between ", " and "},
    {date_form::from, "from ", ""},
    {date_form::to, "to ", ""},
    {date_form::from_to, "from ", " to "},
    {date_form::interpreted, "interpreted as ", ""},
    {date_form::phrase, "", ""},
};

const form_words& words_of(date_form f) {
  for (const form_words& w : forms) {
    if (w.form == f)
      return w;
  }
  return forms[0];
}

// The value with each date said by say; empty when say gives nothing for
// a date it needs.
template <typename Say>
std::string say_value(const date_value& v, Say say) {
  const form_words& w = words_of(v.form);
  std::string first = say(v.first);
  if (first.empty())
    return "";
  std::string second;
  if (*w.between) {
    second = say(v.second);
    if (second.empty())
      return "";
  }
  // The form in the language's words and order: "%1 jälkeen".
  const std::string english =
      std::string(w.before) + "%1" + (*w.between ? std::string(w.between) + "%2" : "");
  const std::string_view pattern = translated(english);
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '1' || pattern[i + 1] == '2'))
      out += pattern[++i] == '1' ? first : second;
    else
      out += pattern[i];
  }
  return out;
}

}  // namespace

std::string readable_date(std::string_view date) {
  auto v = parse_date_value(date);
  if (!v)
    return loose_date_words(date);
  if (v->form == date_form::phrase)
    return std::string(v->phrase);
  std::string out = say_value(*v, date_words);
  if (!v->phrase.empty())
    out += " (" + std::string(v->phrase) + ")";
  return out;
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

namespace {

// The years of a date as a life span shows them, with their qualifier
// ("about 1845", "between 1880 and 1890"); empty when it gives no year of
// the Gregorian or Julian calendar.
std::string life_span_part(const char* date) {
  auto v = date ? parse_date_value(date) : std::nullopt;
  if (!v || v->form == date_form::phrase)
    return "";
  date_value plain = *v;
  if (plain.form == date_form::interpreted)
    plain.form = date_form::exact;
  return say_value(plain, [](const gedcom_date& d) {
    return has_gregorian_year(d) ? year_words(d) : std::string();
  });
}

}  // namespace

std::string life_span(const char* birth_date, const char* death_date) {
  std::string born = life_span_part(birth_date);
  std::string died = life_span_part(death_date);
  if (born.empty() && died.empty())
    return "";
  // Words around a year call for blanks around the dash between the two.
  const bool spaced = born.find(' ') != std::string::npos || died.find(' ') != std::string::npos;
  std::string out = "(" + born;
  if (spaced && !born.empty())
    out += " ";
  out += "\u2013";
  if (spaced && !died.empty())
    out += " ";
  return out + died + ")";
}

}  // namespace treeweft
