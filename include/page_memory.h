// What a thread that makes pages keeps for the page it is making and for
// the run: texts handed to the interpreter and the lists and tables that
// selectors make. Each store belongs to one thread, as pages may be made
// side by side, and is made afresh when its thread's interpreter begins a
// page (or, for a run's store, when a run begins): none outlives the
// records whose addresses it may hold.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "interpret.h"
#include "thread_own.h"

namespace treeweft {

/// The number of the run; start_new_run (called by reset_run_state) moves
/// to the next, which drops every thread's stores of the one before.
extern std::atomic<uint64_t> run_number;
inline void start_new_run() {
  run_number.fetch_add(1, std::memory_order_relaxed);
}

/// text, kept where the interpreter can read it: until the page being made
/// ends, or outside a page (a caller that copies it at once) until a few
/// more such texts are made.
const char* page_text(std::string text);

/// What for_this_page and for_this_run keep: T and when it was made.
/// Each thread's own (thread_own.h).
template <typename T>
struct page_store {
  uint64_t run = ~uint64_t{0};
  uint64_t page = ~uint64_t{0};
  T value;
};

/// This thread's T for the page being made, made afresh when a page or a
/// run begins.
template <typename T>
T& for_this_page() {
  thread_local constinit page_store<T>* own = nullptr;
  page_store<T>& store = thread_own(own);
  const uint64_t run = run_number.load(std::memory_order_relaxed);
  if (store.run != run || store.page != interp.pages) {
    store.value = T{};
    store.run = run;
    store.page = interp.pages;
  }
  return store.value;
}

/// This thread's T for the run, made afresh when a run begins.
template <typename T>
T& for_this_run() {
  thread_local constinit page_store<T>* own = nullptr;
  page_store<T>& store = thread_own(own);
  const uint64_t run = run_number.load(std::memory_order_relaxed);
  if (store.run != run) {
    store.value = T{};
    store.run = run;
  }
  return store.value;
}

}  // namespace treeweft
