// Dates in words and life spans.
#include "readable_date.h"

#include <gtest/gtest.h>

#include <optional>

#include "gedcom_date.h"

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

// A text that is no date keeps its words, but no keyword or month
// abbreviation in capitals reaches the reader.
TEST(ReadableDate, AnythingElseKeepsItsOtherWords) {
  struct {
    const char* date;
    const char* shown;
  } const cases[] = {
      {"", ""},
      {"sometime in spring", "sometime in spring"},
      {"sometime in spring TO be sure", "sometime in spring to be sure"},
      {"32 JAN 1900", "32 January 1900"},          // no such day
      {"12 FOO 1900", "12 FOO 1900"},              // no such month
      {"ABT", "about"},                            // nothing to qualify
      {"BET 1880", "between 1880"},                // no AND
      {"BET 1880 AND", "between 1880 and"},        // nothing after it
      {"FROM 1880 TO", "from 1880 to"},            // nothing after TO
      {"INT 1900", "interpreted as 1900"},         // the phrase is missing
      {"@#DJULIAN@ 1700/01", "(Julian) 1700/01"},  // dual years are Gregorian
      {"@#DROMAN@ 12", "@#DROMAN@ 12"},            // a calendar without months here
      {"@#DJULIAN 1700", "@#DJULIAN 1700"},        // unclosed escape
      {"1 2 JAN 1900", "1 2 January 1900"},        // too many parts
      {"12345", "12345"},                          // a year of five digits
      {"1700/1", "1700/1"},                        // the second year has two digits
      {"0 JAN 1900", "0 January 1900"},
      {"est. 1900 Jan", "est. 1900 Jan"},                // not the capitals of GEDCOM
      {"HEBREW 1 JAN 5700", "(Hebrew) 1 January 5700"},  // a month of another calendar
      {"FRENCH_R 1 VEND 12 BCE", "(French Republican) 1 Vendémiaire 12 BC"},
      {"20 JUL 1900 BCE 3", "20 July 1900 BC 3"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readable_date(c.date), c.shown) << c.date;
}

TEST(ReadableDate, VersionSevenAndLooseForms) {
  struct {
    const char* date;
    const char* words;
  } const cases[] = {
      {"JULIAN 1 JAN 1700", "1 January 1700 (Julian)"},
      {"GREGORIAN 2 SEP 1752", "2 September 1752"},
      {"HEBREW 1 TSH 5460", "1 Tishrei 5460 (Hebrew)"},
      {"FRENCH_R 11 BRUM 8", "11 Brumaire 8 (French Republican)"},
      {"44 BCE", "44 BC"},
      {"JULIAN 15 MAR 44 BCE", "15 March 44 BC (Julian)"},
      {"ABT JULIAN 1700", "about 1700 (Julian)"},
      {"BET HEBREW TSH 5460 AND HEBREW ELL 5461",
       "between Tishrei 5460 (Hebrew) and Elul 5461 (Hebrew)"},
      {"FROM FRENCH_R VEND 2 TO 1800", "from Vendémiaire 2 (French Republican) to 1800"},
      {"_MAYAN 4 AHAU 8 CUMKU", "_MAYAN 4 AHAU 8 CUMKU"},  // an extension calendar as typed
      {"BEF _MAYAN 4 AHAU", "before _MAYAN 4 AHAU"},
      {"_CALENDRIER 4 COMP 8", "_CALENDRIER 4 jour complémentaire 8"},  // months are shared
      {"FRENCH_R 2 _JOUR 8", "2 _JOUR 8 (French Republican)"},          // an extension month
      // A Hebrew or French republican month names its calendar itself.
      {"1 TSH 5460", "1 Tishrei 5460 (Hebrew)"},
      {"ABT 3 NIVO 10", "about 3 Nivôse 10 (French Republican)"},
      // A day and month without a year, a month alone, dual years.
      {"20 JUL", "20 July"},
      {"ABT 20 JUL", "about 20 July"},
      {"JAN", "January"},
      {"8 MAR 1870/71", "8 March 1870/71"},
      // A phrase after the date, as a PHRASE line of 7 gives it, or alone.
      {"5 JAN 1700 (Twelfth Night)", "5 January 1700 (Twelfth Night)"},
      {"FROM 1700 TO 1800 (No date phrase)", "from 1700 to 1800 (No date phrase)"},
      {"(Twelfth Night)", "Twelfth Night"},
      {"INT 5 JAN 1700 (Twelfth Night)", "interpreted as 5 January 1700 (Twelfth Night)"},
      {"INT ABT 1700 (a guess)", "interpreted as about 1700 (a guess)"},
      {"44 (B.C.)", "44 BC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(readable_date(c.date), c.words) << c.date;
}

TEST(ReadableDate, LifeSpans) {
  struct {
    const char* birth;
    const char* death;
    const char* span;
  } const cases[] = {
      {"1313", "1345", "(1313\u20131345)"},
      {"1313", "ABT 1345", "(1313 \u2013 about 1345)"},
      {"12 JAN 1900", nullptr, "(1900\u2013)"},
      {nullptr, "BEF 1801", "(\u2013 before 1801)"},
      {"BEF 1845", "AFT 1900", "(before 1845 \u2013 after 1900)"},
      {"11 FEB 1700/01", "BET 1750 AND 1760", "(1700/01 \u2013 between 1750 and 1760)"},
      {"EST 1700", "FROM 1750 TO 1760", "(estimated 1700 \u2013 from 1750 to 1760)"},
      {"INT 1900 (the flood)", "1950 (a guess)", "(1900\u20131950)"},
      {"JULIAN 1 JAN 1700", "44 BCE", "(1700 \u2013 44 BC)"},
      {"(young)", "", ""},
      {nullptr, nullptr, ""},
      {"12 12 12", "12345", ""},  // no date names a year
      // Hebrew, French republican and extension years are no Gregorian years.
      {"HEBREW 1 TSH 5460", "1820", "(\u20131820)"},
      {"1 TSH 5460", "FRENCH_R 1 VEND 12", ""},
      {"1790", "BET 1800 AND HEBREW 5580", "(1790\u2013)"},
      {"_MAYAN 4 AHAU 8 CUMKU", "20 JUL", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(life_span(c.birth, c.death), c.span);
}

TEST(ReadableDate, SortKeysAndOtherReckonings) {
  struct {
    const char* date;
    std::optional<long> key;
    bool other_reckoning;
  } const cases[] = {
      {"12 JAN 1900", 19000112, false},
      {"ABT 1900", 19000000, false},
      {"BET MAR 1880 AND 1890", 18800300, false},
      {"JULIAN 1 JAN 1700", 17000101, false},
      {"@#DJULIAN@ 1 JAN 1700", 17000101, false},
      {"11 FEB 1700/01", 17000211, false},
      {"44 BCE", -440000, false},
      {"HEBREW 1 TSH 5460", std::nullopt, true},
      {"@#DHEBREW@ 1 TSH 5460", std::nullopt, true},
      {"1 TSH 5460", std::nullopt, true},
      {"@#DFRENCH R@ 1 VEND 12", std::nullopt, true},
      {"FRENCH_R 1 VEND 12", std::nullopt, true},
      {"_MAYAN 4 AHAU 8 CUMKU", std::nullopt, true},
      {"20 JUL", std::nullopt, false},
      {"(Twelfth Night)", std::nullopt, false},
      {"sometime in 1900", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(date_sort_key(c.date), c.key) << c.date;
    EXPECT_EQ(names_other_reckoning(c.date), c.other_reckoning) << c.date;
  }
}

}  // namespace
}  // namespace treeweft::testing
