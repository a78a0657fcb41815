// Storage for what lives until the run ends: line nodes, records, texts.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

namespace treeweft {

/// Hands out default-constructed objects of one type that stay at their
/// address until the pool is destroyed or reused. Chunks grow geometrically,
/// so a million records cost a few dozen allocations. A chunk's storage is
/// touched only as objects are made in it, so the unused end of the last
/// chunk takes no memory: an input read in shares has a pool per share.
template <typename T>
class pool {
  static_assert(std::is_trivially_destructible_v<T>, "objects of a pool are never destroyed");

 public:
  T* make() {
    if (used_ == capacity_)
      next_chunk();
    return new (&chunks_[current_][used_++]) T{};
  }

  /// Hands out the storage of every object made so far again, from the
  /// first: none of them may be used after this.
  void reuse() {
    if (chunks_.empty())
      return;
    current_ = 0;
    used_ = 0;
    capacity_ = chunk_size(0);
  }

 private:
  struct alignas(T) slot {
    unsigned char bytes[sizeof(T)];
  };

  static size_t chunk_size(size_t index) { return index >= 12 ? 65536 : size_t{16} << index; }

  void next_chunk() {
    if (!chunks_.empty() && current_ + 1 < chunks_.size()) {
      ++current_;
    } else {
      current_ = chunks_.size();
      chunks_.emplace_back(new slot[chunk_size(current_)]);
    }
    capacity_ = chunk_size(current_);
    used_ = 0;
  }

  std::vector<std::unique_ptr<slot[]>> chunks_;
  size_t current_ = 0;  // the chunk objects are made in
  size_t used_ = 0;
  size_t capacity_ = 0;
};

/// Hands out byte buffers that stay valid until the arena is destroyed.
class text_arena {
 public:
  /// Returns n bytes of uninitialised storage.
  char* allocate(size_t n) {
    if (n > left_) {
      if (n >= block_size / 4) {
        blocks_.emplace_back(new char[n]);
        return blocks_.back().get();
      }
      blocks_.emplace_back(new char[block_size]);
      current_ = blocks_.size() - 1;
      next_ = blocks_.back().get();
      left_ = block_size;
    }
    char* p = next_;
    next_ += n;
    left_ -= n;
    return p;
  }

  /// Returns a NUL-terminated copy of the n bytes at s.
  char* copy(const char* s, size_t n) {
    char* p = allocate(n + 1);
    if (n)
      std::memcpy(p, s, n);
    p[n] = '\0';
    return p;
  }
  char* copy(const char* s) { return copy(s, std::strlen(s)); }

  /// Hands out the storage of every text made so far again: none of them
  /// may be used after this. One block is kept for what comes next.
  void reuse() {
    if (blocks_.empty())
      return;
    std::unique_ptr<char[]> kept = next_ ? std::move(blocks_[current_]) : nullptr;
    blocks_.clear();
    next_ = nullptr;
    left_ = 0;
    if (kept) {
      next_ = kept.get();
      left_ = block_size;
      blocks_.push_back(std::move(kept));
      current_ = 0;
    }
  }

 private:
  static constexpr size_t block_size = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t current_ = 0;  // the block of next_, when there is one
  char* next_ = nullptr;
  size_t left_ = 0;
};

}  // namespace treeweft
