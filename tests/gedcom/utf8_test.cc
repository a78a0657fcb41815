#include "utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace treeweft::testing {
namespace {

TEST(Utf8, CountsAndCutsCharactersNotBytes) {
  struct {
    const char* text;
    size_t length;
    size_t characters;
    size_t prefix;
  } const cases[] = {
      {"Smith", 5, 3, 3},
      {"J\xC3\xB6ns", 4, 2, 3},  // ö is two bytes
      {"\xE1\xBA\xA5"
       "b",
       2, 1, 3},                        // ấ is three
      {"x\xF0\x9F\x98\x80y", 3, 2, 5},  // a four-byte character kept whole
      {"a\xCC\x88", 2, 1, 1},           // a combining mark counts on its own
      {"ab", 2, 5, 2},                  // asking for more than there is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(utf8_length(c.text), c.length);
    EXPECT_EQ(utf8_prefix_size(c.text, c.characters), c.prefix);
  }
}

TEST(Utf8, CapitalLettersOfTheSameLength) {
  struct {
    char32_t small;
    char32_t capital;
  } const cases[] = {
      {U'\u00F6', U'\u00D6'},  // ö Ö
      {U'\u00E9', U'\u00C9'},  // é É
      {U'\u0142', U'\u0141'},  // ł Ł
      {U'\u1EA5', U'\u1EA4'},  // ấ Ấ
      {U'\u03B1', U'\u0391'},  // α Α
      {U'\u00DF', U'\u00DF'},  // ß: its capital is two letters
      {U'\u0131', U'\u0131'},  // dotless ı: I is shorter in UTF-8
      {U'\u00C9', U'\u00C9'},  // already a capital
      {U'a', U'a'},            // ASCII is the caller's
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.small));
    EXPECT_EQ(upper_case_letter(c.small), c.capital);
  }

  char out[4] = {};
  EXPECT_EQ(upper_case_utf8("\xC3\xB6x", 3, out), 2u);
  EXPECT_EQ(std::string(out, 2), "\xC3\x96");
  EXPECT_EQ(upper_case_utf8("\xE1\xBA\xA5", 3, out), 3u);
  EXPECT_EQ(std::string(out, 3), "\xE1\xBA\xA4");
  EXPECT_EQ(upper_case_utf8("\xC3", 1, out), 0u);      // cut short
  EXPECT_EQ(upper_case_utf8("\xC3x", 2, out), 0u);     // not a sequence
  EXPECT_EQ(upper_case_utf8("\xC1\xAF", 2, out), 0u);  // overlong
  EXPECT_EQ(upper_case_utf8("o", 1, out), 0u);
}

}  // namespace
}  // namespace treeweft::testing
