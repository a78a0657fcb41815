// Texts handed to the interpreter, and the number of the run.
#include "page_memory.h"

#include <array>
#include <deque>
#include <utility>

namespace treeweft {

std::atomic<uint64_t> run_number{0};

const char* page_text(std::string text) {
  if (interp.in_page) {
    // A deque never moves what it holds, so each text stays where it is.
    return for_this_page<std::deque<std::string>>().emplace_back(std::move(text)).c_str();
  }
  thread_local constinit std::array<std::string, 16>* own_ring = nullptr;
  std::array<std::string, 16>& ring = thread_own(own_ring);
  thread_local size_t next = 0;
  std::string& slot = ring[next++ % ring.size()];
  slot = std::move(text);
  return slot.c_str();
}

}  // namespace treeweft
