// The tables of the name order, which the build writes into
// collation_tables.cc with tools/gen_collation.py from Unicode's collation
// data (the root order and the tailorings of the built-in languages).
#pragma once

#include <cstddef>
#include <cstdint>

namespace treeweft::collation_tables {

// A weight: the primary's code in the top 16 bits (a lead byte, then a
// second byte or 0), the secondary's rank in bits 6 to 15, the tertiary's
// rank in bits 0 to 5; 0 at a level is no weight there. A primary with the
// lead byte implicit_lead is followed by a word whose top 16 bits are the
// second half of that implicit weight.
extern const uint32_t weights[];

// An entry: the index of its first weight in bits 8 to 31, the number of
// weights in bits 2 to 7, bit 1 set when the entry exists, bit 0 set when a
// contraction starts with the character.
inline constexpr uint32_t entry_present = 2;
inline constexpr uint32_t entry_starts_contraction = 1;

// The root order's entries by code point: stage2[stage1[cp >> 7] * 128 +
// (cp & 127)].
extern const uint16_t stage1[];
extern const uint32_t stage2[];

struct contraction {
  char32_t chars[4];
  uint8_t length;
  uint32_t entry;
};
struct single {
  char32_t cp;
  uint32_t entry;
};

extern const contraction root_contractions[];
extern const size_t root_contraction_count;

// A language's changes to the root order, sorted by code point.
struct tailoring {
  const char* language;
  const single* singles;
  size_t single_count;
  const contraction* contractions;
  size_t contraction_count;
  bool upper_first;    // capitals before small letters
  const char* labels;  // the initials of the index, in order, space-separated
};
extern const tailoring tailorings[];
extern const size_t tailoring_count;

// Each tertiary rank's place in the order of tertiary weights, from 1.
extern const uint8_t tertiary_order[];
extern const uint8_t tertiary_order_upper_first[];
// The ranks of the common weights (of a small letter without marks), the
// lowest secondary.
extern const uint32_t secondary_common_rank;
extern const uint32_t tertiary_common_rank;

extern const uint32_t implicit_lead;
// The secondary and tertiary ranks of an implicit weight.
extern const uint32_t implicit_weight_rest;
// The code of the first primary above the Latin letters.
extern const uint32_t other_scripts_code;

struct range {
  char32_t first;
  char32_t last;
};
extern const range letters[];  // general category L
extern const size_t letter_range_count;
extern const range unified_ideographs[];
extern const size_t unified_ideograph_range_count;

struct implicit_range {
  char32_t first;
  char32_t last;
  uint32_t lead_weight;
};
extern const implicit_range implicit_ranges[];
extern const size_t implicit_range_count;

}  // namespace treeweft::collation_tables
