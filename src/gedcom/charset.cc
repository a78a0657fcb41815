// Decoding a whole input to UTF-8 by its character set: the names of the
// character sets, the HEAD record's CHAR line, the code pages and UTF-8.
#include "charset.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ascii.h"
#include "charset_internal.h"
#include "charset_tables.h"
#include "utf8.h"

namespace treeweft {

namespace {

struct charset_name {
  const char* name;
  charset set;
};

// The names found in HEAD CHAR lines, and the ones -e accepts besides.
// UNICODE files are UTF-16, which the reader has already made UTF-8.
const charset_name charset_names[] = {
    {"ANSEL", charset::ansel},        {"UTF-8", charset::utf8},
    {"UTF8", charset::utf8},          {"UNICODE", charset::utf8},
    {"ANSI", charset::cp1252},        {"WINDOWS", charset::cp1252},
    {"IBM WINDOWS", charset::cp1252}, {"ASCII", charset::cp1252},
    {"IBMPC", charset::cp437},        {"IBM DOS", charset::cp437},
    {"MSDOS", charset::cp437},        {"MACINTOSH", charset::mac_roman},
    {"CP850", charset::cp850},        {"CP1250", charset::cp1250},
    {"LATIN1", charset::latin1},      {"ISO-8859-1", charset::latin1},
};

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// One line of the input, split the way the line reader splits it.
struct head_line {
  int level = -1;  // -1 when the line has no level
  std::string_view tag;
  std::string_view value;
};

head_line split_line(std::string_view line) {
  head_line out;
  size_t i = line.find_first_not_of(' ');
  if (i == line.npos || !is_ascii_digit(line[i]))
    return out;
  int level = 0;
  for (; i < line.size() && is_ascii_digit(line[i]); ++i)
    level = level > 99 ? 100 : level * 10 + (line[i] - '0');
  if (i == line.size() || line[i] != ' ')
    return out;
  out.level = level;
  i = line.find_first_not_of(' ', i);
  if (i != line.npos && line[i] == '@') {
    size_t close = line.find('@', i + 1);
    i = close == line.npos ? line.npos : line.find_first_not_of(' ', close + 1);
  }
  if (i == line.npos)
    return out;
  size_t end = line.find(' ', i);
  out.tag = line.substr(i, end == line.npos ? line.npos : end - i);
  if (end != line.npos)
    out.value = trim_blanks(line.substr(end));
  return out;
}

// Byte c read as Windows-1252.
void append_cp1252_byte(std::string& out, unsigned char c) {
  append_utf8(out, c < 0x80 ? c : cp1252_high[c - 0x80]);
}

// The length of the valid UTF-8 sequence at s[0, n), or 0 when it is not one.
size_t utf8_sequence_size(const unsigned char* s, size_t n) {
  unsigned char c = s[0];
  if (c < 0x80)
    return 1;
  size_t size;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    size = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    size = 3;
    if (c == 0xE0)
      low = 0xA0;  // no overlong forms
    if (c == 0xED)
      high = 0x9F;  // no surrogates
  } else if (c >= 0xF0 && c <= 0xF4) {
    size = 4;
    if (c == 0xF0)
      low = 0x90;
    if (c == 0xF4)
      high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (n < size || s[1] < low || s[1] > high)
    return 0;
  for (size_t k = 2; k < size; ++k) {
    if ((s[k] & 0xC0) != 0x80)
      return 0;
  }
  return size;
}

// The length of the run of ASCII bytes that text starts with, looked at
// eight bytes at a time.
size_t ascii_prefix(std::string_view text) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t word;
    memcpy(&word, text.data() + i, 8);
    if (word & 0x8080808080808080u)
      break;
  }
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  return i;
}

// The length of the valid UTF-8 that text starts with: text.size() when it
// is valid throughout, else the offset of the first byte of a bad sequence.
size_t valid_utf8_prefix(std::string_view text) {
  auto* s = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  while (i < text.size()) {
    i += ascii_prefix(text.substr(i));
    if (i == text.size())
      break;
    size_t size = utf8_sequence_size(s + i, text.size() - i);
    if (!size)
      break;
    i += size;
  }
  return i;
}

// UTF-8 copied as it is, but for the bytes of invalid sequences, which are
// read as Windows-1252. The valid part before the first of them is copied
// whole; room is kept for the NUL the line reader puts after the text.
std::string decode_utf8(std::string_view text, long* first_invalid_line) {
  std::string out;
  out.reserve(text.size() + 1);
  size_t valid = valid_utf8_prefix(text);
  out.append(text.data(), valid);
  if (first_invalid_line)
    *first_invalid_line = 0;
  if (valid == text.size())
    return out;
  auto* s = reinterpret_cast<const unsigned char*>(text.data());
  // CR LF and LF CR are one line end, as the reader counts them.
  long line = 1;
  for (size_t i = 0; i < valid; ++i) {
    if (is_line_end(text[i])) {
      ++line;
      if (i + 1 < valid && is_line_end(text[i + 1]) && text[i + 1] != text[i])
        ++i;
    }
  }
  if (first_invalid_line)
    *first_invalid_line = line;
  for (size_t i = valid; i < text.size();) {
    size_t size = utf8_sequence_size(s + i, text.size() - i);
    if (size) {
      out.append(text.data() + i, size);
      i += size;
    } else {
      append_cp1252_byte(out, s[i++]);
    }
  }
  return out;
}

// One byte a character: ASCII below 0x80, the table above.
std::string decode_code_page(std::string_view text, const char16_t* high) {
  std::string out;
  out.reserve(text.size() + 1);  // and the NUL the line reader adds
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      append_utf8(out, high ? high[c - 0x80] : c);
    }
  }
  return out;
}

}  // namespace

charset find_charset(std::string_view name) {
  name = trim_blanks(name);
  for (const charset_name& n : charset_names) {
    if (equals_ignoring_case(name, n.name))
      return n.set;
  }
  return charset::unknown;
}

namespace {

// Calls look(line) for each line of the HEAD record that text starts with,
// until it returns true. The record runs from its level-0 line to the next
// level-0 line, and can be long: every line of it is looked at.
template <typename Look>
void look_through_head(std::string_view text, Look look) {
  bool in_head = false;
  for (size_t pos = 0; pos < text.size();) {
    size_t end = pos;
    while (end < text.size() && !is_line_end(text[end]))
      ++end;
    std::string_view whole = text.substr(pos, end - pos);
    head_line line = split_line(whole.substr(0, whole.find('\0')));
    pos = end + 1;
    if (line.level == 0) {
      if (in_head)
        return;
      in_head = line.tag == "HEAD";
      if (!in_head)
        return;
    } else if (in_head && look(line)) {
      return;
    }
  }
}

}  // namespace

// A value whose whole text is not a known name is tried by its first word
// ("ANSEL 1.0").
charset declared_charset(std::string_view text, std::string_view* value) {
  charset set = charset::unknown;
  look_through_head(text, [&](const head_line& line) {
    if (line.level != 1 || line.tag != "CHAR")
      return false;
    if (value)
      *value = line.value;
    set = find_charset(line.value);
    if (set == charset::unknown)
      set = find_charset(line.value.substr(0, line.value.find(' ')));
    return true;
  });
  return set;
}

bool declares_version_7(std::string_view text) {
  bool in_gedc = false;
  bool seven = false;
  look_through_head(text, [&](const head_line& line) {
    if (line.level == 1) {
      in_gedc = line.tag == "GEDC";
      return false;
    }
    if (!in_gedc || line.level != 2 || line.tag != "VERS")
      return false;
    // "7", "7.0", "7.0.14": the major version is what tells.
    seven = line.value.starts_with("7.") || line.value == "7";
    return true;
  });
  return seven;
}

bool is_valid_utf8(std::string_view text) {
  return valid_utf8_prefix(text) == text.size();
}

std::string decode_to_utf8(std::string_view text, charset cs, long* first_invalid_line) {
  if (first_invalid_line)
    *first_invalid_line = 0;
  switch (cs) {
  case charset::unknown:
  case charset::utf8:
    return decode_utf8(text, first_invalid_line);
  case charset::ansel:
    return decode_ansel(text);
  case charset::cp1252:
    return decode_code_page(text, cp1252_high);
  case charset::cp437:
    return decode_code_page(text, cp437_high);
  case charset::cp850:
    return decode_code_page(text, cp850_high);
  case charset::cp1250:
    return decode_code_page(text, cp1250_high);
  case charset::mac_roman:
    return decode_code_page(text, mac_roman_high);
  case charset::latin1:
    return decode_code_page(text, nullptr);
  }
  return std::string(text);
}

void convert_input_to_utf8(std::string& text, charset forced, const char* name) {
  std::string_view declared;
  charset cs = forced != charset::unknown ? forced : declared_charset(text, &declared);
  if (forced == charset::unknown && looks_like_cp1252(text, cs)) {
    fprintf(stderr, "%s: letters look like Windows-1252, not %.*s: try -e ANSI\n", name,
            static_cast<int>(declared.size()), declared.data());
  }
  // ASCII reads the same in every set, and valid UTF-8 as UTF-8 is itself:
  // such an input is kept where it is.
  if (cs == charset::unknown || cs == charset::utf8) {
    if (valid_utf8_prefix(text) == text.size())
      return;
    if (cs == charset::unknown)
      cs = charset::cp1252;
  } else if (ascii_prefix(text) == text.size()) {
    return;
  }
  long invalid_line = 0;
  text = decode_to_utf8(text, cs, &invalid_line);
  if (invalid_line) {
    fprintf(stderr, "%s: %ld: Invalid UTF-8 read as Windows-1252\n", name, invalid_line);
  }
}

}  // namespace treeweft
