// Names in the order a reader of a language expects: the Unicode Collation
// Algorithm with the language's tailoring (from the tables the build makes
// of Unicode's collation data, the same on every system), and the initials
// of that language's alphabet, accents folded into their letter unless the
// language has the letter of its own.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// Sets the language that collation and initials follow ("en", "sv", ...);
/// a language without an order of its own takes the root order and the
/// initials A to Z. Call before the first key.
bool use_collation(const char* language);
/// Whether use_collation succeeded: name order and initials then follow it.
bool collation_on();

/// Appends to out the sort key of the UTF-8 text (bytes that are not
/// UTF-8 count as U+FFFD): memcmp of two keys is the language's order.
/// A key holds no NUL byte, so 0 after a key ends it below any longer key.
void append_collation_key(std::string& out, std::string_view text);

/// The text in Unicode's composed form (NFC): "e" and a combining acute
/// become "é". Bytes that are not UTF-8 become U+FFFD.
std::string composed_text(std::string_view text);

/// The initial of a surname in the language's alphabet: leading marks that
/// are not letters are passed over; Ä is A in English and its own letter in
/// Swedish. Numbered in alphabet order; a surname without a letter gets the
/// last number, whose label is "…".
int initial_number(std::string_view surname);
/// The number of initials, "…" included.
int initial_count();
/// The label of an initial number ("A", "Å", "…").
std::string initial_label(int number);

}  // namespace treeweft
