// The page stream: the few writes through which every page is written.
#pragma once

#include <cstdio>
#include <cstring>

namespace treeweft {

/// Writes the n bytes at text to ofile. A page is written in thousands of
/// pieces of a few bytes, for which a call of fwrite costs more than copying
/// them one at a time into the stream's buffer.
inline void write_bytes(FILE* ofile, const char* text, size_t n) {
  if (n > 8) {
    fwrite(text, 1, n, ofile);
    return;
  }
  for (size_t i = 0; i < n; ++i)
    putc_unlocked(text[i], ofile);
}
inline void write_string(FILE* ofile, const char* text) {
  write_bytes(ofile, text, std::strlen(text));
}
inline void write_char(FILE* ofile, char c) {
  putc_unlocked(c, ofile);
}

}  // namespace treeweft
