// GEDCOM input bytes: block reading, byte-order marks and UTF-16 decoding,
// so that the line reader always sees UTF-8 (or the file's own bytes).
#include <cerrno>
#include <cstdio>

#include "gedcom.h"

namespace treeweft {

namespace {

constexpr size_t block_size = 1 << 16;

// Writes code point c as UTF-8 at out; returns the number of bytes written.
size_t put_utf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Decodes the n bytes at the start of in.raw into in.data. A high surrogate
// or an odd byte at the end waits for the next block; at the end of the
// stream a lone high surrogate becomes U+FFFD and an odd byte is dropped.
void decode_utf16(input_buffer& in, size_t n, bool at_end) {
  constexpr char32_t replacement = 0xFFFD;
  // Three bytes a unit at most, and one more U+FFFD for a surrogate that
  // waited from the block before.
  in.data.resize(n / 2 * 3 + 3);
  char* out = in.data.data();
  size_t w = 0;
  const unsigned char* raw = in.raw.data();
  const bool big_endian = in.encoding == input_buffer::UTF16_BE;
  size_t i = 0;
  for (; i + 1 < n; i += 2) {
    unsigned u = big_endian ? (raw[i] << 8 | raw[i + 1]) : (raw[i + 1] << 8 | raw[i]);
    bool high = u >= 0xD800 && u <= 0xDBFF;
    bool low = u >= 0xDC00 && u <= 0xDFFF;
    if (in.pending) {
      if (low) {
        w += put_utf8(0x10000 + ((in.pending - 0xD800) << 10) + (u - 0xDC00), out + w);
        in.pending = 0;
        continue;
      }
      w += put_utf8(replacement, out + w);
      in.pending = 0;
    }
    if (high) {
      in.pending = u;
    } else {
      w += put_utf8(low ? replacement : u, out + w);
    }
  }
  in.raw_kept = n - i;
  if (in.raw_kept)
    in.raw[0] = raw[i];
  if (at_end) {
    if (in.pending)
      w += put_utf8(replacement, out + w);
    in.pending = 0;
    in.raw_kept = 0;
  }
  in.pos = 0;
  in.end = w;
}

// Reads up to n bytes of the stream to dst; notes a read error's errno.
size_t read_block(input_buffer& in, void* dst, size_t n) {
  errno = 0;
  size_t got = fread(dst, 1, n, in.file);
  if (got < n && ferror(in.file))
    in.read_errno = errno;
  return got;
}

// Switches to UTF-16 decoding; the buffered bytes after the first `skip`
// become the first raw block.
void switch_to_utf16(input_buffer::encoding_type encoding, size_t skip) {
  input_buffer& in = reader.input;
  in.encoding = encoding;
  const char* b = in.data.data();
  in.raw.assign(b + in.pos + skip, b + in.end);
  decode_utf16(in, in.raw.size(), feof(in.file) || ferror(in.file));
}

}  // namespace

void begin_input(FILE* f) {
  input_buffer& in = reader.input;
  in.file = f;
  in.encoding = input_buffer::BYTES;
  in.pos = in.end = 0;
  in.read_errno = 0;
  in.raw_kept = 0;
  in.pending = 0;
}

void detect_encoding() {
  input_buffer& in = reader.input;
  if (!fill_input())
    return;
  const unsigned char* b = reinterpret_cast<const unsigned char*>(in.data.data());
  size_t n = in.end;
  if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    in.pos = 3;
  } else if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
    switch_to_utf16(input_buffer::UTF16_LE, 2);
  } else if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
    switch_to_utf16(input_buffer::UTF16_BE, 2);
  } else if (n >= 2 && b[0] == '0' && b[1] == 0) {
    switch_to_utf16(input_buffer::UTF16_LE, 0);
  } else if (n >= 2 && b[0] == 0 && b[1] == '0') {
    switch_to_utf16(input_buffer::UTF16_BE, 0);
  }
}

bool fill_input() {
  input_buffer& in = reader.input;
  in.pos = in.end = 0;
  // Never read past an end already seen: a terminal would wait for more.
  while (!feof(in.file) && !ferror(in.file)) {
    if (in.encoding == input_buffer::BYTES) {
      in.data.resize(block_size);
      in.end = read_block(in, in.data.data(), block_size);
    } else {
      in.raw.resize(block_size);
      size_t got = read_block(in, in.raw.data() + in.raw_kept, block_size - in.raw_kept);
      decode_utf16(in, in.raw_kept + got, feof(in.file) || ferror(in.file));
    }
    if (in.end)
      return true;
  }
  return false;
}

}  // namespace treeweft
