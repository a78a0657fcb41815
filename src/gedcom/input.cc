// GEDCOM input bytes: each input read whole into one buffer, its byte-order
// mark skipped and UTF-16 decoded, so that the line reader always sees
// UTF-8 (or the file's own bytes).

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "charset.h"
#include "gedcom.h"
#include "gedzip.h"
#include "platform.h"
#include "settings.h"
#include "unicode.h"
#include "utf8.h"

namespace treeweft {

namespace {

constexpr size_t block_size = 1 << 20;

// The length of the line that [start, end) ends with, counted from the
// line end before it (or from start when there is none in the range).
size_t last_line_length(const char* start, const char* end) {
  const char* p = end;
  while (p != start && p[-1] != '\n' && p[-1] != '\r')
    --p;
  return static_cast<size_t>(end - p);
}

// Reads all of f into in.bytes. A regular file gets a buffer of its own size
// at once, so that a large input is never copied as the buffer grows. A line
// that grows past the limit stops the reading a byte beyond it: an input
// that never ends a line (/dev/zero) must not take all memory, and what was
// read is enough for the line reader to report it.
void read_all(FILE* f, input_text& in) {
  std::string& bytes = in.bytes;
  unsigned long long size = 0;
  if (regular_file_size(f, size) && size > 0)
    bytes.reserve(static_cast<size_t>(size) + 2);
  size_t used = 0;
  size_t open_line = 0;  // length of the line not yet ended at bytes[used]
  // Never read past an end already seen: a terminal would wait for more.
  while (!feof(f) && !ferror(f)) {
    // A byte of the room is kept back, for the NUL after the text and so
    // that the read that finds the end needs no bigger buffer.
    size_t room = bytes.capacity() - used;
    size_t want = room > 1 ? std::min(room - 1, block_size) : block_size;
    bytes.resize(used + want);
    errno = 0;
    size_t got = fread(bytes.data() + used, 1, want, f);
    if (ferror(f))
      in.read_errno = errno;
    size_t tail = last_line_length(bytes.data() + used, bytes.data() + used + got);
    open_line = tail == got ? open_line + got : tail;
    used += got;
    if (open_line > reader.line_limit) {
      used -= open_line - reader.line_limit - 1;
      break;
    }
  }
  bytes.resize(used);
}

}  // namespace

std::string decode_utf16(const char* bytes, size_t n, bool big_endian) {
  constexpr char32_t replacement = 0xFFFD;
  // Three bytes a unit at most, and the terminating NUL the reader adds.
  std::string text;
  text.reserve(n / 2 * 3 + 1);
  const auto* raw = reinterpret_cast<const unsigned char*>(bytes);
  unsigned pending = 0;  // a high surrogate awaiting its low half
  for (size_t i = 0; i + 1 < n; i += 2) {
    unsigned u = big_endian ? (raw[i] << 8 | raw[i + 1]) : (raw[i + 1] << 8 | raw[i]);
    bool high = u >= 0xD800 && u <= 0xDBFF;
    bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (pending) {
      if (low) {
        append_utf8(text, 0x10000 + ((pending - 0xD800) << 10) + (u - 0xDC00));
        pending = 0;
        continue;
      }
      append_utf8(text, replacement);
      pending = 0;
    }
    if (high) {
      pending = u;
    } else {
      append_utf8(text, low ? replacement : u);
    }
  }
  if (pending)
    append_utf8(text, replacement);
  return text;
}

input_text& load_input(FILE* f) {
  input_text& in = reader.inputs.emplace_back();
  read_all(f, in);
  std::string& b = in.bytes;
  if (looks_like_zip(b)) {
    // A GEDZIP archive: its gedcom.ged is the input. One that cannot be
    // read leaves no text, and the reason for the caller.
    std::string data;
    if (!read_gedzip(b, reader.current_gedcom, data, in.archive_fault))
      data.clear();
    b = std::move(data);
  }
  auto at = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
  size_t n = b.size();
  if (n >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) {
    b.erase(b.begin(), b.begin() + 3);
    in.version_7 = declares_version_7(b);
    // -u: the mark says UTF-8, whatever CHAR says; bad bytes still get read.
    if (settings.convert_to_utf8 || in.version_7)
      convert_input_to_utf8(b, charset::utf8, reader.current_gedcom);
  } else if (n >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    b = decode_utf16(b.data() + 2, n - 2, false);
  } else if (n >= 2 && at(0) == 0xFE && at(1) == 0xFF) {
    b = decode_utf16(b.data() + 2, n - 2, true);
  } else if (n >= 2 && at(0) == '0' && at(1) == 0) {
    b = decode_utf16(b.data(), n, false);
  } else if (n >= 2 && at(0) == 0 && at(1) == '0') {
    b = decode_utf16(b.data(), n, true);
  } else if ((in.version_7 = declares_version_7(b)) || settings.convert_to_utf8) {
    // -u: the whole input decoded by its character set before any line is
    // read, so that everything after the reader sees UTF-8. A version 7 file
    // is UTF-8 whatever it says, unless -e names another set.
    charset cs = settings.input_charset;
    if (in.version_7 && cs == charset::unknown)
      cs = charset::utf8;
    convert_input_to_utf8(b, cs, reader.current_gedcom);
  }
  // -u: text in one form, so that "José" written with U+0301 is the same
  // name as "José" with é (exports from macOS decompose their letters).
  if (settings.convert_to_utf8)
    compose_unicode(b);
  reader.version_7 = in.version_7;
  // The last line may have no line end: the NUL past the text ends it.
  b.push_back('\0');
  return in;
}

}  // namespace treeweft
