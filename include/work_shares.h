// Splitting a loop over many records between threads, for the preparations
// that run once before any page is written.
#pragma once

#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace treeweft {

/// How many shares to split `count` items into with at most `threads`
/// threads: one for small counts, where starting threads costs more than it
/// saves.
inline int share_count(size_t count, int threads) {
  constexpr size_t least_per_share = 4096;
  size_t most = count / least_per_share;
  if (threads <= 1 || most <= 1)
    return 1;
  return most < static_cast<size_t>(threads) ? static_cast<int>(most) : threads;
}

/// Calls work(share, begin, end) for `shares` consecutive shares of
/// [0, count), each on a thread of its own (the calling thread takes share
/// 0), and returns when all are done. A share whose thread cannot be
/// started is worked by the calling thread.
template <typename Work>
void run_in_shares(size_t count, int shares, Work work) {
  if (shares < 1)
    shares = 1;
  auto bound = [count, shares](int share) {
    return count / static_cast<size_t>(shares) * static_cast<size_t>(share) +
           (share == shares ? count % static_cast<size_t>(shares) : 0);
  };
  std::vector<std::thread> helpers;
  for (int share = 1; share < shares; ++share) {
    try {
      helpers.emplace_back(work, share, bound(share), bound(share + 1));
    } catch (const std::system_error&) {
      work(share, bound(share), bound(share + 1));
    }
  }
  work(0, bound(0), bound(1));
  for (std::thread& t : helpers)
    t.join();
}

}  // namespace treeweft
