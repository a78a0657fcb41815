// The GEDCOM date grammar of versions 5.5.1 and 7: calendars, months,
// qualifiers, ranges, periods and phrases, read into their parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace treeweft {

enum class date_calendar : int8_t { gregorian, julian, hebrew, french_republican, extension };

/// One date: [calendar] [[day] month] year [epoch], or a day and month
/// without a year.
struct gedcom_date {
  date_calendar calendar = date_calendar::gregorian;
  int day = 0;                       // 0: none
  int month = 0;                     // 1 to 13 in the calendar's order; 0: none
  std::string_view extension_month;  // a month of an extension (\"_JOUR\"), as written
  std::string_view year;             // digits, "1700/01" for a dual year; empty: none
  bool before_christ = false;        // BCE, BC, B.C.
  std::string_view typed;            // the whole date as written
};

enum class date_form : int8_t {
  exact,
  about,
  calculated,
  estimated,
  before,
  after,
  between,  // first and second
  from,
  to,
  from_to,      // first and second
  interpreted,  // INT date (phrase)
  phrase,       // (phrase), or an empty date with a phrase
};

/// A whole DATE text.
struct date_value {
  date_form form = date_form::exact;
  gedcom_date first;
  gedcom_date second;       // of between and from_to
  std::string_view phrase;  // the "(...)" text after the date or standing alone; may be empty
};

/// The parts of a DATE text, or none when it does not follow the grammar.
/// Keywords, calendars and months are read in any case; "@#DJULIAN@" and
/// the other escapes of 5.5.1 name calendars as the words of 7 do, and a
/// Hebrew or French republican month names its calendar by itself. A
/// date may be followed by a phrase in parentheses.
std::optional<date_value> parse_date_value(std::string_view text);

/// The name of month m (1 based) of calendar c, in words; null when there is
/// none.
const char* month_in_words(date_calendar c, int m);

/// The name of the month whose code is word in any known calendar ("JAN",
/// "TSH", "COMP": months are one vocabulary across calendars), in words;
/// null when word is none.
const char* month_code_in_words(std::string_view word);

/// Whether the year of d is a year of the Christian era as the Gregorian
/// calendar counts them (a Julian year is taken as one): false for the
/// Hebrew, French republican and extension calendars, and a date without a
/// year. A year before Christ is one (its era is written with it).
bool has_gregorian_year(const gedcom_date& d);

/// The order of a DATE text among others: year, month and day of its
/// (first) date as one number, years before Christ below zero; none for a
/// date without a Gregorian or Julian year, or a text that is no date.
std::optional<long> date_sort_key(std::string_view text);

/// Whether a DATE text names another reckoning than the Gregorian or Julian
/// years anywhere in it: a Hebrew, French republican or extension calendar,
/// by escape, keyword or month. Such years never stand for Gregorian ones.
bool names_other_reckoning(std::string_view text);

}  // namespace treeweft
