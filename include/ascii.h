// ASCII tests and case changes. Only A to Z and a to z are letters with a
// case here, whatever the locale; every other byte stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

constexpr bool is_ascii_digit(char c) {
  return c >= '0' && c <= '9';
}
constexpr bool is_ascii_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
constexpr bool is_ascii_lower(char c) {
  return c >= 'a' && c <= 'z';
}
constexpr bool is_ascii_letter(char c) {
  // Setting bit 5 turns A to Z into a to z and no other byte into one.
  return (static_cast<unsigned char>(c) | 0x20u) - 'a' < 26u;
}
constexpr char ascii_lower(char c) {
  return is_ascii_upper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char ascii_upper(char c) {
  return is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c;
}

/// Whether text, read in any case, is upper (which is written in capitals).
constexpr bool equals_ignoring_case(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size())
    return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (ascii_upper(text[i]) != upper[i])
      return false;
  }
  return true;
}

/// s with A to Z turned into a to z.
inline std::string ascii_lowered(std::string_view s) {
  std::string lowered(s);
  for (char& c : lowered)
    c = ascii_lower(c);
  return lowered;
}

}  // namespace treeweft
