// A value that threads wait for, held with a mutex and condition variable:
// atomic waits can lose a wake-up in some C++ libraries where the system
// has no futex.
#pragma once

#include <condition_variable>
#include <mutex>

namespace treeweft {

template <typename T>
struct awaited {
  T value{};
  mutable std::mutex lock;
  mutable std::condition_variable changed;
};

/// Sets the value and wakes every thread that waits on it.
template <typename T>
void announce(awaited<T>& a, T value) {
  {
    std::lock_guard<std::mutex> hold(a.lock);
    a.value = value;
  }
  a.changed.notify_all();
}

/// Waits until the value is no longer `value`, and gives the new one.
template <typename T>
T wait_while(const awaited<T>& a, T value) {
  std::unique_lock<std::mutex> hold(a.lock);
  a.changed.wait(hold, [&] { return a.value != value; });
  return a.value;
}

}  // namespace treeweft
