// Showing and saving the log of the window.
#include "console_text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace treeweft::windowed {

std::string make_displayable(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (char c : bytes) {
    // Compared as unsigned, since bytes from 0x80 up are negative where char is signed and would
    // pass for control characters.
    unsigned char u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n') || u == 0x7f) {
      shown += '^';
      // Toggling bit 0x40 turns CR, 0x0d, into 0x4d, 'M'.
      shown += static_cast<char>(u ^ 0x40);  // 0 gives '@', 0x7f gives '?'
    } else {
      shown += c;
    }
  }
  return shown;
}

bool write_text_file(const std::string& path, std::string_view bytes, std::string* err) {
  FILE* f = fopen(path.c_str(), "wb");
  bool written = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int error = errno;
  // Buffered bytes may reach the disk just here, so a failing fclose counts too; an earlier error
  // keeps its own errno.
  if (f && fclose(f) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written)
    *err = "Can't write '" + path + "': " + strerror(error);
  return written;
}

}  // namespace treeweft::windowed
