// A character set that an input declares but is not written in: the bytes
// above 127 of a file written in Windows-1252 are mostly its common small
// letters, and read in another code page many of them are capitals, signs
// or marks where no capital, sign or mark belongs.
#include <string_view>

#include "ascii.h"
#include "charset.h"
#include "charset_tables.h"

namespace treeweft {

namespace {

// A small letter of the Latin-1 and Latin Extended-A blocks.
bool is_small_latin(char16_t u) {
  if (u >= 0xDF && u <= 0xFF)
    return u != 0xF7;
  if (u >= 0x100 && u <= 0x137)
    return u % 2 == 1;
  if (u == 0x138 || u == 0x149 || u == 0x17F)
    return true;
  if (u >= 0x139 && u <= 0x148)
    return u % 2 == 0;
  if (u >= 0x14A && u <= 0x177)
    return u % 2 == 1;
  if (u >= 0x179 && u <= 0x17E)
    return u % 2 == 0;
  return false;
}

bool is_latin_letter(char16_t u) {
  return u >= 0xC0 && u <= 0x17F && u != 0xD7 && u != 0xF7;
}

// Bytes 0xDF to 0xFF but 0xF7 are Windows-1252's small letters: à to ÿ
// and ß, the commonest bytes above 127 in text written in it.
bool is_cp1252_small(unsigned char b) {
  return b >= 0xDF && b != 0xF7;
}

bool is_cp1252_letter(unsigned char b) {
  return b >= 0xC0 && b != 0xD7 && b != 0xF7;
}

// How many bytes tell for Windows-1252 and how many for the declared set.
struct evidence {
  long cp1252 = 0;
  long declared = 0;
};

evidence weigh(std::string_view text, const char16_t* high, bool ansel) {
  evidence e;
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  auto meaning = [&](unsigned char b) -> char16_t { return b < 0x80 ? b : high[b - 0x80]; };
  auto is_mark = [&](unsigned char b) { return ansel && b >= 0xE0 && meaning(b) != 0; };
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char b = byte(i);
    if (b < 0x80)
      continue;
    unsigned char before = i > 0 ? byte(i - 1) : 0;
    unsigned char after = i + 1 < text.size() ? byte(i + 1) : 0;
    auto letter = [&](unsigned char c) {
      return c < 0x80 && is_ascii_letter(static_cast<char>(c));
    };
    bool in_word = letter(before) || letter(after);
    char16_t u = meaning(b);
    if (is_mark(b)) {
      // An ANSEL mark stands before its letter; Windows-1252's é often ends
      // a word ("José").
      if (letter(after) || is_mark(after) || (after >= 0x80 && is_latin_letter(meaning(after))))
        ++e.declared;
      else if (is_cp1252_small(b) && letter(before))
        ++e.cp1252;
    } else if (is_small_latin(u)) {
      ++e.declared;
    } else if (ansel ? u == 0 && is_cp1252_letter(b) && in_word
                     : is_cp1252_small(b) && in_word &&
                           (!is_latin_letter(u) || is_ascii_lower(static_cast<char>(before)))) {
      // A byte with no meaning, a sign inside a word, or a capital after a
      // small letter.
      ++e.cp1252;
    }
  }
  return e;
}

}  // namespace

bool looks_like_cp1252(std::string_view text, charset cs) {
  const char16_t* high = nullptr;
  switch (cs) {
  case charset::ansel:
    high = ansel_high;
    break;
  case charset::cp437:
    high = cp437_high;
    break;
  case charset::cp850:
    high = cp850_high;
    break;
  case charset::cp1250:
    high = cp1250_high;
    break;
  case charset::mac_roman:
    high = mac_roman_high;
    break;
  default:
    return false;
  }
  // Text that is UTF-8 throughout is UTF-8, whatever it says.
  if (is_valid_utf8(text))
    return false;
  evidence e = weigh(text, high, cs == charset::ansel);
  // A few stray bytes say nothing. ANSEL's marks before letters read as
  // Windows-1252 letters too, so fewer of the telling ones are needed.
  const long needed = cs == charset::ansel ? (e.declared + 9) / 10 : e.declared + 1;
  return e.cp1252 >= 4 && e.cp1252 >= needed;
}

}  // namespace treeweft
