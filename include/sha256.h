// SHA-256, for the run fingerprint that decides whether a re-run may keep a
// page without rendering it: a collision there would serve a stale page, so
// the hash must be one that nobody can make collide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace treeweft {

using sha256_digest = std::array<uint8_t, 32>;

struct sha256 {
  uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                       0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  uint8_t pending[64] = {};
  size_t pending_size = 0;
  uint64_t length = 0;  // bytes taken so far

  void add(std::string_view bytes);
  /// Adds the length of text, then text, so that the pieces of a sequence
  /// cannot be regrouped into another with the same bytes.
  void add_field(std::string_view text);
  void add_number(uint64_t n);
  sha256_digest finish();
};

sha256_digest sha256_of(std::string_view bytes);

/// The digest of a text of any size, hashed in pieces of `piece` bytes by
/// up to `threads` threads: the digest of the pieces' digests and the
/// text's length. The same text and piece size give the same digest.
sha256_digest sha256_in_pieces(std::string_view bytes, size_t piece, int threads);

}  // namespace treeweft
