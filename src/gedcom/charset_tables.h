// The generated tables of the character-set decoder (charset_tables.cc,
// written by tools/gen_charsets.py).
#pragma once

#include <cstddef>
#include <cstdint>

namespace treeweft {

struct combining_class {
  char16_t mark;
  uint8_t value;  // the canonical combining class of the mark
};

struct composition {
  char16_t base;
  char16_t mark;
  char16_t composed;
};

struct case_pair {
  char16_t lower;
  char16_t upper;
};

// The characters of bytes 0x80 to 0xFF of each code page.
extern const char16_t cp1252_high[128];
extern const char16_t cp437_high[128];
extern const char16_t cp850_high[128];
extern const char16_t cp1250_high[128];
extern const char16_t mac_roman_high[128];
// ANSEL bytes 0x80 to 0xFF; 0 where a byte has no meaning. From 0xE0 on the
// characters are combining marks.
extern const char16_t ansel_high[128];

// Sorted by mark.
extern const combining_class ansel_mark_classes[];
extern const size_t ansel_mark_classes_size;
// Sorted by base, then mark.
extern const composition compositions[];
extern const size_t compositions_size;
// Sorted by small letter.
extern const case_pair upper_cases[];
extern const size_t upper_cases_size;

}  // namespace treeweft
