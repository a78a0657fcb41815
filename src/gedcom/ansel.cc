// ANSEL (ANSI Z39.47) to UTF-8. ANSEL writes combining marks before the
// character they belong to, Unicode after it; marks are moved, then composed
// with their character into a precomposed one where Unicode has it.
#include <algorithm>
#include <vector>

#include "charset_internal.h"
#include "charset_tables.h"
#include "utf8.h"

namespace treeweft {

namespace {

constexpr char32_t no_break_space = 0x00A0;
constexpr char32_t replacement = 0xFFFD;

bool is_mark_byte(unsigned char c) {
  return c >= 0xE0 && ansel_high[c - 0x80] != 0;
}

// The character of a byte that is not a mark; U+FFFD for a byte ANSEL gives
// no meaning, so that nothing is dropped.
char32_t spacing_character(unsigned char c) {
  if (c < 0x80)
    return c;
  char16_t ch = ansel_high[c - 0x80];
  return ch ? ch : replacement;
}

int class_of(char32_t mark) {
  auto* end = ansel_mark_classes + ansel_mark_classes_size;
  auto* p = std::lower_bound(ansel_mark_classes, end, mark,
                             [](const combining_class& e, char32_t m) { return e.mark < m; });
  return p != end && p->mark == mark ? p->value : 0;
}

// The precomposed form of base and mark, or 0 when Unicode has none.
char32_t composed(char32_t base, char32_t mark) {
  auto* end = compositions + compositions_size;
  auto* p = std::lower_bound(compositions, end, std::pair{base, mark},
                             [](const composition& e, std::pair<char32_t, char32_t> k) {
                               return e.base != k.first ? e.base < k.first : e.mark < k.second;
                             });
  return p != end && p->base == base && p->mark == mark ? p->composed : 0;
}

// Writes base and its marks in their canonical order, each mark composed
// into the character before it where it can be: a mark is composed unless
// one left standing before it has a class as high as its own.
void append_composed(std::string& out, char32_t base, std::vector<char32_t>& marks) {
  std::stable_sort(marks.begin(), marks.end(),
                   [](char32_t a, char32_t b) { return class_of(a) < class_of(b); });
  std::vector<char32_t> kept;
  for (char32_t m : marks) {
    char32_t c = kept.empty() || class_of(kept.back()) < class_of(m) ? composed(base, m) : 0;
    if (c) {
      base = c;
    } else {
      kept.push_back(m);
    }
  }
  append_utf8(out, base);
  for (char32_t m : kept)
    append_utf8(out, m);
}

}  // namespace

std::string decode_ansel(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::vector<char32_t> marks;
  auto* s = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    if (!is_mark_byte(s[i])) {
      append_utf8(out, spacing_character(s[i++]));
      continue;
    }
    marks.clear();
    while (i < text.size() && is_mark_byte(s[i]))
      marks.push_back(ansel_high[s[i++] - 0x80]);
    // Marks with nothing after them in the value sit on a no-break space.
    char32_t base = no_break_space;
    if (i < text.size() && s[i] != '\n' && s[i] != '\r' && s[i] != '\0')
      base = spacing_character(s[i++]);
    append_composed(out, base, marks);
  }
  return out;
}

}  // namespace treeweft
