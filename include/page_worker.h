// What each thread that makes pages has of its own, in one place: its
// interpreter, its listings of include folders, where its messages go, the
// texts it hands to the interpreter and the lists and tables that selectors
// keep for a page or a run. The main thread's worker is made with the
// program and made afresh by the reset between runs; a thread that writes
// files beside it makes its own when it starts and drops it when it ends.
// The one thread_local is a plain pointer: mingw-w64's run-time frees
// thread_local objects with destructors before those run at a thread's
// end, and the program then crashes as its threads finish.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "arena.h"
#include "include_files.h"
#include "interpreter_state.h"
#include "page_cache.h"

namespace treeweft {

/// Something a worker keeps for selectors (for_this_page, for_this_run).
struct worker_store {
  virtual ~worker_store() = default;
};

template <typename T, bool per_page>
struct kept_in_worker final : worker_store {
  uint64_t page = ~uint64_t{0};  // per_page: the page it was made for
  T value{};
};

/// The state of one thread that makes pages.
struct page_worker {
  interpreter_state interpreter;
  include_files_state include_files;
  std::string* console = nullptr;  // where messages go; standard error when null
  text_arena page_texts;           // page_text's, for the page texts_page
  uint64_t texts_page = ~uint64_t{0};
  std::vector<std::unique_ptr<worker_store>> stores;  // by store_slot
  unsigned long messages = 0;                         // printed by the thread so far
  page_watch watch;                                   // of the page being rendered
};

/// The main thread's worker.
extern page_worker main_worker;
/// The calling thread's worker: the main thread's until a thread installs
/// its own (own_page_worker). Threads that only prepare records before any
/// page is written use none of it.
extern thread_local constinit page_worker* this_worker;

// The registers of the calling thread's interpreter: a name for what
// this_worker points at, with no check on each access that it was made.
#define interp (::treeweft::this_worker->interpreter)

/// A worker of the calling thread's own while this lives.
class own_page_worker {
 public:
  own_page_worker() : mine_(std::make_unique<page_worker>()), before_(this_worker) {
    this_worker = mine_.get();
  }
  ~own_page_worker() { this_worker = before_; }
  own_page_worker(const own_page_worker&) = delete;
  own_page_worker& operator=(const own_page_worker&) = delete;

 private:
  std::unique_ptr<page_worker> mine_;
  page_worker* before_;
};

/// Makes the calling thread's worker afresh, as for a new run.
void reset_page_worker();

/// Begins the next page of the calling thread: what was kept for the page
/// before (texts, for_this_page stores) is let go when next asked for.
/// interpret begins each page; a caller that makes texts for many records
/// outside any page begins one for each record, so that they do not pile up.
inline void begin_page_work() {
  ++interp.pages;
}

/// text, kept where the interpreter can read it until the calling thread
/// begins its next page (or its worker is reset).
const char* page_text(const std::string& text);

/// A number for each kind of store, the same in every worker.
size_t new_store_slot();
template <typename Store>
size_t store_slot() {
  static const size_t slot = new_store_slot();
  return slot;
}

/// The calling thread's store of type Store, made when it has none.
template <typename Store>
Store& worker_store_of() {
  std::vector<std::unique_ptr<worker_store>>& stores = this_worker->stores;
  const size_t slot = store_slot<Store>();
  if (slot >= stores.size())
    stores.resize(slot + 1);
  if (!stores[slot])
    stores[slot] = std::make_unique<Store>();
  return static_cast<Store&>(*stores[slot]);
}

/// The calling thread's T for the page being made, made afresh when a page
/// begins.
template <typename T>
T& for_this_page() {
  kept_in_worker<T, true>& store = worker_store_of<kept_in_worker<T, true>>();
  if (store.page != interp.pages) {
    store.value = T{};
    store.page = interp.pages;
  }
  return store.value;
}

/// The calling thread's T for the run, made afresh with its worker.
template <typename T>
T& for_this_run() {
  return worker_store_of<kept_in_worker<T, false>>().value;
}

}  // namespace treeweft
