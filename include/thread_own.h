// What each thread has of its own: an object that a thread_local pointer
// leads to, made on the thread's first use and kept until the process ends.
// Not a thread_local object with a destructor: mingw-w64's run-time frees
// such objects before their destructors run at the thread's end, and the
// program then crashes as its threads finish.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

namespace treeweft {

/// Keeps the object until the process ends, and gives it.
template <typename T>
T* keep_until_exit(std::unique_ptr<T> object) {
  static std::mutex lock;
  static std::vector<std::shared_ptr<void>> kept;
  T* given = object.get();
  std::lock_guard<std::mutex> hold(lock);
  kept.emplace_back(std::move(object));
  return given;
}

/// The thread's own object behind mine, made when it has none.
template <typename T>
T& thread_own(T*& mine) {
  if (!mine)
    mine = keep_until_exit(std::make_unique<T>());
  return *mine;
}

}  // namespace treeweft
