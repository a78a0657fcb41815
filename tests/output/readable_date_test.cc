// Dates in words and life spans.
#include "readable_date.h"

#include <gtest/gtest.h>

namespace treeweft::testing {
namespace {

TEST(ReadableDate, GedcomFormsInWords) {
  struct {
    const char* date;
    const char* words;
  } const cases[] = {
      {"12 JAN 1900", "12 January 1900"},
      {"01 feb 1900", "1 February 1900"},
      {"DEC 1750", "December 1750"},
      {"1900", "1900"},
      {"ABT 12 JAN 1900", "about 12 January 1900"},
      {"Abt 1900", "about 1900"},
      {"CAL 1900", "calculated 1900"},
      {"EST 1900", "estimated 1900"},
      {"BEF 3 MAR 1801", "before 3 March 1801"},
      {"AFT 1801", "after 1801"},
      {"BET 1880 AND 1890", "between 1880 and 1890"},
      {"BET JAN 1880 AND 5 JUN 1890", "between January 1880 and 5 June 1890"},
      {"FROM 1880 TO 1890", "from 1880 to 1890"},
      {"FROM 1880", "from 1880"},
      {"TO 1890", "to 1890"},
      {"INT 1900 (about the time of the flood)",
       "interpreted as 1900 (about the time of the flood)"},
      {"(died young)", "died young"},
      {"11 FEB 1700/01", "11 February 1700/01"},
      {"@#DJULIAN@ 12 JAN 1700", "12 January 1700 (Julian)"},
      {"BET @#DJULIAN@ 1700 AND 1710", "between 1700 (Julian) and 1710"},
      {"@#DGREGORIAN@ 2 SEP 1752", "2 September 1752"},
      {"@#DHEBREW@ 1 TSH 5700", "1 Tishrei 5700 (Hebrew)"},
      {"@#DFRENCH R@ 1 VEND 12", "1 Vendémiaire 12 (French Republican)"},
      {"44 B.C.", "44 BC"},
      {"  ABT   1900 ", "about 1900"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readable_date(c.date), c.words) << c.date;
}

TEST(ReadableDate, AnythingElseAsWritten) {
  const char* const cases[] = {
      "",
      "sometime in spring",
      "32 JAN 1900",         // no such day
      "12 FOO 1900",         // no such month
      "JAN",                 // no year
      "ABT",                 // nothing to qualify
      "BET 1880",            // no AND
      "BET 1880 AND",        // nothing after it
      "FROM 1880 TO",        // nothing after TO
      "INT 1900",            // the phrase is missing
      "@#DJULIAN@ 1700/01",  // dual years are Gregorian
      "@#DROMAN@ 12",        // a calendar without months here
      "@#DJULIAN 1700",      // unclosed escape
      "1 2 JAN 1900",        // too many parts
      "12345",               // a year of five digits
      "1700/1",              // the second year has two digits
      "0 JAN 1900",
  };
  for (const char* date : cases)
    EXPECT_EQ(readable_date(date), date) << date;
}

TEST(ReadableDate, LifeSpans) {
  struct {
    const char* birth;
    const char* death;
    const char* span;
  } const cases[] = {
      {"1313", "ABT 1345", "(1313\u20131345)"},
      {"12 JAN 1900", nullptr, "(1900\u2013)"},
      {nullptr, "BEF 1801", "(\u20131801)"},
      {"11 FEB 1700/01", "BET 1750 AND 1760", "(1700\u20131750)"},
      {"(young)", "", ""},
      {nullptr, nullptr, ""},
      {"12 12 12", "12345", ""},  // runs of 2 and 5 digits name no year
  };
  for (const auto& c : cases)
    EXPECT_EQ(life_span(c.birth, c.death), c.span);
}

}  // namespace
}  // namespace treeweft::testing
