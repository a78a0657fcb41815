// GEDCOM dates as a reader would write them, and life spans.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// The date in words: "ABT 12 JAN 1900" gives "about 12 January 1900",
/// "BET 1880 AND 1890" gives "between 1880 and 1890", "JULIAN 1 JAN 1700"
/// "1 January 1700 (Julian)", "20 JUL" "20 July", a phrase after the date
/// stays after it in parentheses. Keywords and months are read in any case.
/// In a text that does not follow the GEDCOM date forms each keyword and
/// month abbreviation written in capitals is put in words, the rest is
/// given back as written.
std::string readable_date(std::string_view date);

/// The first run of three or four digits in a date, standing alone: the
/// year it names ("12 JAN 1900" gives "1900", "1700/01" gives "1700");
/// empty when there is none.
std::string_view year_of(std::string_view date);

/// "(1313–1345)" from a birth and a death date (en dash), each year with
/// its qualifier ("(about 1313 – before 1345)", blanks around the dash
/// then); a missing year is left empty ("(1313–)"); "" when neither date
/// names a year. Years of calendars other than the Gregorian and Julian
/// name none.
std::string life_span(const char* birth_date, const char* death_date);

}  // namespace treeweft
