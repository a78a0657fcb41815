// The state of each thread that makes pages.
#include "page_worker.h"

#include <atomic>

namespace treeweft {

page_worker main_worker;
thread_local constinit page_worker* this_worker = &main_worker;

void reset_page_worker() {
  *this_worker = page_worker{};
}

const char* page_text(const std::string& text) {
  page_worker& w = *this_worker;
  // A returned pointer holds only until the same worker's first call after its page count changes,
  // when the storage is reused.
  if (w.texts_page != w.interpreter.pages) {
    w.page_texts.reuse();
    w.texts_page = w.interpreter.pages;
  }
  return w.page_texts.copy(text.data(), text.size());
}

size_t new_store_slot() {
  // Slots need only be distinct across threads, so relaxed order is enough.
  static std::atomic<size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace treeweft
