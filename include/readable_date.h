// GEDCOM dates as a reader would write them, and life spans.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// The date in words: "ABT 12 JAN 1900" gives "about 12 January 1900",
/// "BET 1880 AND 1890" gives "between 1880 and 1890". Keywords and months
/// are read in any case; a date that does not follow the GEDCOM date forms
/// is given back as written.
std::string readable_date(std::string_view date);

/// The first run of three or four digits in a date, standing alone: the
/// year it names ("12 JAN 1900" gives "1900", "1700/01" gives "1700");
/// empty when there is none.
std::string_view year_of(std::string_view date);

/// "(1313–1345)" from a birth and a death date (en dash); a missing year is
/// left empty ("(1313–)"); "" when neither date names a year.
std::string life_span(const char* birth_date, const char* death_date);

}  // namespace treeweft
