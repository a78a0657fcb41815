// The names of files to remove should the process be stopped, in a table
// that a signal or console handler may read while other threads fill it: a
// slot is free (0), being filled (1) or holds a name (2), and the handler
// reads only slots that hold a name. Char is the system's path character.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <iterator>
#include <string>

namespace treeweft {

template <typename Char>
struct kept_names {
  struct slot {
    std::atomic<int> state{0};
    Char path[1024];
  };
  slot slots[256];
};

/// A slot that holds path, or -1 when the table is full or path too long.
template <typename Char>
int keep_name(kept_names<Char>& names, const std::basic_string<Char>& path) {
  if (path.size() >= std::size(names.slots[0].path))
    return -1;
  for (size_t i = 0; i < std::size(names.slots); ++i) {
    int free = 0;
    if (names.slots[i].state.compare_exchange_strong(free, 1)) {
      std::copy(path.c_str(), path.c_str() + path.size() + 1, names.slots[i].path);
      names.slots[i].state.store(2);
      return static_cast<int>(i);
    }
  }
  return -1;
}

template <typename Char>
void forget_name(kept_names<Char>& names, int slot) {
  if (slot >= 0)
    names.slots[slot].state.store(0);
}

/// Calls remove with each name held; safe in a signal handler when remove is.
template <typename Char, typename Remove>
void remove_kept(kept_names<Char>& names, Remove remove) {
  for (auto& s : names.slots) {
    if (s.state.load() == 2)
      remove(s.path);
  }
}

}  // namespace treeweft
