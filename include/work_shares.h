// Splitting a loop over many records between threads, for the preparations
// that run once before any page is written.
#pragma once

#include <algorithm>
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

// A stable sort of v: consecutive shares sorted each on a thread of its
// own, then neighbouring runs merged, the earlier one first, round by
// round until one run is left. Equal entries keep their order throughout.
template <typename T, typename Less>
void stable_sort_in_shares(std::vector<T>& v, int threads, Less less) {
  const int shares = share_count(v.size(), threads);
  if (shares <= 1) {
    std::stable_sort(v.begin(), v.end(), less);
    return;
  }
  std::vector<size_t> bounds;
  for (int i = 0; i <= shares; ++i)
    bounds.push_back(v.size() * static_cast<size_t>(i) / static_cast<size_t>(shares));
  auto at = [&](size_t share) { return v.begin() + static_cast<std::ptrdiff_t>(bounds[share]); };
  const auto n = static_cast<size_t>(shares);
  run_in_shares(n, shares, [&](int share, size_t, size_t) {
    auto s = static_cast<size_t>(share);
    std::stable_sort(at(s), at(s + 1), less);
  });
  for (size_t width = 1; width < n; width *= 2) {
    const size_t pairs = (n + 2 * width - 1) / (2 * width);
    run_in_shares(pairs, static_cast<int>(pairs), [&](int pair, size_t, size_t) {
      const size_t left = 2 * width * static_cast<size_t>(pair);
      const size_t middle = std::min(left + width, n);
      const size_t right = std::min(left + 2 * width, n);
      if (middle < right)
        std::inplace_merge(at(left), at(middle), at(right), less);
    });
  }
}

}  // namespace treeweft
