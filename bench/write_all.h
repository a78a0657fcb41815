// Writing a whole buffer with plain write calls, for the bench tools.
#pragma once

#include <unistd.h>

#include <cstddef>

inline bool write_all(int fd, const char* p, size_t left) {
  while (left) {
    ssize_t n = write(fd, p, left);
    if (n < 0)
      return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}
