// UTF-8 helpers: writing, counting and cutting characters, capital letters.
#include "utf8.h"

#include <algorithm>

#include "charset_tables.h"

namespace treeweft {

namespace {

// Encodes code points, counts and cuts text by characters, and capitalises single letters through
// a table. Counting and cutting take each byte other than 10xxxxxx as the start of a character,
// without checking that sequences are well formed. Capitalising decodes one sequence, looks up the
// letter and encodes the result with append_utf8.
bool continues_sequence(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

// For example, U+00E9 takes the two-byte branch and becomes C3 A9.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

size_t utf8_length(std::string_view text) {
  size_t n = 0;
  for (char c : text)
    n += !continues_sequence(static_cast<unsigned char>(c));
  return n;
}

size_t utf8_prefix_size(std::string_view text, size_t characters) {
  size_t i = 0;
  for (; i < text.size(); ++i) {
    // The count drops only at a byte that starts a character, so the cut never splits one; text
    // with fewer characters is kept whole.
    if (!continues_sequence(static_cast<unsigned char>(text[i])) && characters-- == 0)
      break;
  }
  return i;
}

char32_t upper_case_letter(char32_t c) {
  if (c > 0xFFFF)
    return c;
  auto* end = upper_cases + upper_cases_size;
  // The binary search relies on upper_cases being sorted by lower.
  auto* p = std::lower_bound(upper_cases, end, c,
                             [](const case_pair& e, char32_t v) { return e.lower < v; });
  return p != end && p->lower == c ? p->upper : c;
}

size_t upper_case_utf8(const char* src, size_t n, char* dst) {
  auto* s = reinterpret_cast<const unsigned char*>(src);
  // Only two- and three-byte sequences hold letters with a capital.
  size_t size = n >= 2 && (s[0] & 0xE0) == 0xC0 ? 2 : n >= 3 && (s[0] & 0xF0) == 0xE0 ? 3 : 0;
  if (!size || !continues_sequence(s[1]) || (size == 3 && !continues_sequence(s[2])))
    return 0;
  char32_t c = size == 2 ? (s[0] & 0x1Fu) << 6 | (s[1] & 0x3Fu)
                         : (s[0] & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
  std::string upper;
  append_utf8(upper, upper_case_letter(c));
  // A capital of another encoded length is refused too, so dst receives exactly as many bytes as
  // were read.
  if (upper.size() != size)  // an overlong sequence: left as it is
    return 0;
  std::copy(upper.begin(), upper.end(), dst);
  return size;
}

}  // namespace treeweft
