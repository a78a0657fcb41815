// Small helpers for UTF-8 text: writing, counting and cutting characters,
// and capital letters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace treeweft {

/// Appends code point c to out as UTF-8.
void append_utf8(std::string& out, char32_t c);

/// The number of characters in text: every byte that does not continue a
/// UTF-8 sequence starts one.
size_t utf8_length(std::string_view text);

/// The number of bytes that the first `characters` characters of text take,
/// so that a cut there never falls inside a character.
size_t utf8_prefix_size(std::string_view text, size_t characters);

/// The capital of the small letter c, or c itself when it has none of the
/// same UTF-8 length (ASCII included: callers treat a to z themselves).
char32_t upper_case_letter(char32_t c);

/// When the n bytes at src begin with a two- or three-byte UTF-8 sequence,
/// writes it to dst, capitalised when it is a small letter that has a capital
/// of the same length, and returns its length; else returns 0 and writes
/// nothing.
size_t upper_case_utf8(const char* src, size_t n, char* dst);

}  // namespace treeweft
