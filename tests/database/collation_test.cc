/*
 * Checks the sort order and the initials of surnames, the choice of a language from the
 * environment, and the file names made from surnames, largely against tables of cases. The
 * collation tests call use_collation first, because it sets the language for the calls after it:
 * append_collation_key, reached through sorted(), and initial_number with initial_label. The
 * environment and file name tests pass what they need as arguments and choose no language.
 */
#include "collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "languages.h"
#include "surname_index.h"

namespace treeweft {
namespace {

// Orders names by the bytes of their collation keys, in the language last given to use_collation.
// The keys start empty for each comparison because append_collation_key adds to what is there.
std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ka, kb;
    append_collation_key(ka, a);
    append_collation_key(kb, b);
    return ka < kb;
  });
  return names;
}

// Each language's own order of the same surnames, as its readers sort them.
TEST(Collation, SortsByTheLanguagesTailoring) {
  const std::vector<std::string> names = {"Zorn",    "Østergaard", "Öhman",      "Éluard",
                                          "BRANDON", "BRAND",      "BOWES-LYON", "BOWES",
                                          "Ärlig",   "Åberg",      "Abel"};
  struct {
    const char* language;
    std::vector<std::string> order;
  } const cases[] = {
      {"en",
       {"Abel", "Åberg", "Ärlig", "BOWES", "BOWES-LYON", "BRAND", "BRANDON", "Éluard", "Öhman",
        "Østergaard", "Zorn"}},
      {"sv",
       {"Abel", "BOWES", "BOWES-LYON", "BRAND", "BRANDON", "Éluard", "Zorn", "Åberg", "Ärlig",
        "Öhman", "Østergaard"}},
      {"da",
       {"Abel", "BOWES", "BOWES-LYON", "BRAND", "BRANDON", "Éluard", "Zorn", "Ärlig", "Öhman",
        "Østergaard", "Åberg"}},
      {"de",
       {"Abel", "Åberg", "Ärlig", "BOWES", "BOWES-LYON", "BRAND", "BRANDON", "Éluard", "Öhman",
        "Østergaard", "Zorn"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    // A failed switch ends the test here, since the sort below would not run in the language of
    // the case.
    ASSERT_TRUE(use_collation(c.language));
    EXPECT_EQ(sorted(names), c.order);
  }
}

// Letters of two characters, case first, other scripts and the characters
// beyond the tables.
TEST(Collation, ContractionsCaseAndOtherScripts) {
  struct {
    const char* language;
    std::vector<std::string> order;
  } const cases[] = {
      {"cs", {"Cizek", "Čížek", "Hruška", "Chrobák", "Ibl"}},  // ch after h
      {"en", {"Chrobák", "Cizek", "Čížek", "Hruška", "Ibl"}},
      // Danish aa is å, also where the second a has an accent.
      {"da", {"Abel", "Zorn", "Åberg", "Aagaard", "Aágaard"}},
      {"en", {"ab", "Ab", "AB"}},
      {"da", {"AB", "Ab", "ab"}},  // capitals first
      // Finnish files the Sami letters with their Latin letters.
      {"fi", {"Ŧa", "Tuomi", "Tzz"}},
      {"en", {"Tuomi", "Tzz", "Ŧa"}},
      // Latin, Greek, Cyrillic, Hangul syllables as their letters, Linear B,
      // then ideographs by code point.
      {"en", {"Zorn", "Ωmega", "Жуков", "가", "각", "나", "𐀀", "一", "丁"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language + (" " + c.order.front()));
    ASSERT_TRUE(use_collation(c.language));
    // Reversed, then turned by one, so that the input is neither the expected order nor its
    // mirror: ab, Ab, AB goes in as Ab, ab, AB.
    std::vector<std::string> shuffled(c.order.rbegin(), c.order.rend());
    std::rotate(shuffled.begin(), shuffled.begin() + 1, shuffled.end());
    EXPECT_EQ(sorted(shuffled), c.order);
  }
}

TEST(Collation, CaseAndAccentsDecideOnlyBetweenOtherwiseEqualNames) {
  ASSERT_TRUE(use_collation("en"));
  // Smíth comes after SMITH, and SMITHSON after both: letters weigh more than accents, and accents
  // more than case.
  EXPECT_EQ(sorted({"smith", "SMITHSON", "Smith", "SMITH", "Smíth"}),
            (std::vector<std::string>{"smith", "Smith", "SMITH", "Smíth", "SMITHSON"}));
  // Bytes that are not UTF-8 still give a key, and no key holds a NUL.
  std::string key;
  // \xff occurs nowhere in UTF-8, and \xc3 opens a two-byte character that the string cuts off.
  append_collation_key(key, std::string("A\xff\xc3", 3));
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(key.find('\0'), std::string::npos);
}

// The label goes through a number and back. Leading punctuation is skipped, so 'T HOOFT is filed
// under T; a name that starts with a digit or a letter of another script, such as 1234 or ΩMEGA,
// gets the ellipsis.
TEST(Collation, InitialsFoldAccentsUnlessTheLanguageHasTheLetter) {
  struct {
    const char* language;
    const char* surname;
    const char* initial;
  } const cases[] = {
      {"en", "ÅBERG", "A"},      {"en", "ÄRLIG", "A"},      {"en", "ØSTERGAARD", "O"},
      {"en", "ÉLUARD", "E"},     {"en", "(UNKNOWN)", "U"},  {"en", "'T HOOFT", "T"},
      {"en", "1234", "\u2026"},  {"en", "ŁOŚ", "L"},        {"sv", "ÅBERG", "Å"},
      {"sv", "ÄRLIG", "Ä"},      {"sv", "ØSTERGAARD", "Ö"}, {"sv", "ÉLUARD", "E"},
      {"da", "ØSTERGAARD", "Ø"}, {"da", "ÄRLIG", "Æ"},      {"de", "ÖHMAN", "O"},
      {"pl", "ŁOŚ", "Ł"},        {"cs", "CHROBÁK", "CH"},   {"cs", "CIZEK", "C"},
      {"en", "CHROBÁK", "C"},    {"da", "AAGAARD", "Å"},    {"da", "AÁRUP", "Å"},
      {"en", "AAGAARD", "A"},    {"en", "ΩMEGA", "\u2026"}, {"en", "一", "\u2026"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.surname);
    ASSERT_TRUE(use_collation(c.language));
    EXPECT_EQ(initial_label(initial_number(c.surname)), c.initial);
  }
}

// A non-empty lc_all decides, even POSIX, which gives en over da_DK; an empty one counts as unset.
// The ja of ja_JP has no language of its own here and falls back to en.
TEST(Languages, BuiltInCodesAndTheEnvironment) {
  struct {
    const char* lc_all;
    const char* lang;
    const char* language;
  } const cases[] = {
      {nullptr, nullptr, "en"}, {nullptr, "sv_SE.UTF-8", "sv"}, {"", "de_DE.UTF-8", "de"},
      {"fr_FR", "de_DE", "fr"}, {nullptr, "C.UTF-8", "en"},     {nullptr, "ja_JP.UTF-8", "en"},
      {nullptr, "no_NO", "nb"}, {"POSIX", "da_DK", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(none)");
    EXPECT_STREQ(language_of_environment(c.lc_all, c.lang), c.language);
  }
}

TEST(SurnameIndex, FileNamesKeepSurnamesApart) {
  struct {
    const char* surname;
    // Capitals turn small, while small letters, punctuation and bytes above 127 become an
    // underscore and their hex value: the m of Smith is _6d. Digits stay.
    const char* base;
  } const cases[] = {
      {"SMITH", "smith"},
      {"Smith", "s_6d_69_74_68"},  // apart from SMITH where case is ignored
      {"BOWES-LYON", "bowes_2dlyon"},
      {"ÅBERG", "_c3_85berg"},
      {"O'NEIL 2", "o_27neil_202"},
      {"CON", "con_"},  // a device name on Windows
      {"COM1", "com1_"},
      {"COMA", "coma"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(surname_file_base(c.surname), c.base) << c.surname;
  // The two names differ in their last character alone, so a base simply cut off after 80
  // characters would be the same for both.
  const std::string a = surname_file_base(std::string(200, 'A'));
  const std::string b = surname_file_base(std::string(199, 'A') + "B");
  EXPECT_LE(a.size(), 80u);
  EXPECT_NE(a, b);
}

}  // namespace
}  // namespace treeweft
