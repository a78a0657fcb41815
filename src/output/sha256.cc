// SHA-256 as FIPS 180-4 describes it, one 64-byte block at a time.
#include "sha256.h"

#include <bit>
#include <cstring>
#include <vector>

#include "work_shares.h"

namespace treeweft {

namespace {

constexpr uint32_t round_constants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Mixes one 64-byte block into the eight words of state. Both add and finish come through here,
// and the caller must give 64 readable bytes, as nothing checks the size.
void compress(uint32_t state[8], const uint8_t* block) {
  uint32_t w[64];
  // The bytes are read highest first whatever the machine's own order, so 80 00 00 01 gives
  // 0x80000001. Each byte is widened to uint32_t before its shift, as a plain int would overflow
  // when the top bit is set.
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t{block[4 * i]} << 24 | uint32_t{block[4 * i + 1]} << 16 |
           uint32_t{block[4 * i + 2]} << 8 | uint32_t{block[4 * i + 3]};
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
  for (int i = 0; i < 64; ++i) {
    const uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) +
                        ((e & f) ^ (~e & g)) + round_constants[i] + w[i];
    const uint32_t t2 =
        (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
  state[4] += e;
  state[5] += f;
  state[6] += g;
  state[7] += h;
}

}  // namespace

void sha256::add(std::string_view bytes) {
  length += bytes.size();
  auto p = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t left = bytes.size();
  // A part block left by an earlier call is filled first. With 60 bytes pending and 10 new ones, 4
  // complete the block and the other 6 become the new pending bytes.
  if (pending_size) {
    const size_t take = std::min(left, sizeof pending - pending_size);
    std::memcpy(pending + pending_size, p, take);
    pending_size += take;
    p += take;
    left -= take;
    // The return is needed: left is 0 here, and the last line of the method would set pending_size
    // to it and lose the bytes just kept.
    if (pending_size < sizeof pending)
      return;
    compress(state, pending);
    pending_size = 0;
  }
  for (; left >= 64; p += 64, left -= 64)
    compress(state, p);
  if (left)
    std::memcpy(pending, p, left);
  pending_size = left;
}

void sha256::add_number(uint64_t n) {
  char bytes[8];
  for (int i = 0; i < 8; ++i)
    bytes[i] = static_cast<char>(n >> (8 * i));
  add({bytes, sizeof bytes});
}

// The size goes in ahead of the text, so the fields "ab", "c" and the fields "a", "bc" give
// different digests.
void sha256::add_field(std::string_view text) {
  add_number(text.size());
  add(text);
}

sha256_digest sha256::finish() {
  // Taken before the padding is added, as add counts the padding in length too.
  const uint64_t bits = length * 8;
  uint8_t tail[72] = {0x80};
  // The padding brings the data to 56 bytes past a block's start, leaving room for the 8 length
  // bytes. With 55 pending, pad is 1; with 56 it is 64, and pad + 8 fills all 72 bytes of tail.
  const size_t pad = (pending_size < 56 ? 56 : 120) - pending_size;
  for (int i = 0; i < 8; ++i)
    tail[pad + static_cast<size_t>(i)] = static_cast<uint8_t>(bits >> (56 - 8 * i));
  add({reinterpret_cast<const char*>(tail), pad + 8});
  sha256_digest digest;
  for (int i = 0; i < 8; ++i) {
    for (int k = 0; k < 4; ++k)
      digest[static_cast<size_t>(4 * i + k)] = static_cast<uint8_t>(state[i] >> (24 - 8 * k));
  }
  return digest;
}

sha256_digest sha256_of(std::string_view bytes) {
  sha256 h;
  h.add(bytes);
  return h.finish();
}

sha256_digest sha256_in_pieces(std::string_view bytes, size_t piece, int threads) {
  // Rounds up: 130 bytes in pieces of 64 give 129 / 64 + 1 = 3. For bytes that are not empty,
  // piece must not be 0.
  const size_t pieces = bytes.empty() ? 0 : (bytes.size() - 1) / piece + 1;
  std::vector<sha256_digest> digests(pieces);
  run_in_shares(pieces, std::min<int>(threads, static_cast<int>(std::max<size_t>(pieces, 1))),
                [&](int, size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i)
                    digests[i] = sha256_of(bytes.substr(i * piece, piece));
                });
  sha256 whole;
  // The digest covers both sizes and then the piece digests in order, so it depends on piece but
  // not on threads, and is not the plain SHA-256 of the bytes.
  whole.add_number(bytes.size());
  whole.add_number(piece);
  for (const sha256_digest& d : digests)
    whole.add({reinterpret_cast<const char*>(d.data()), d.size()});
  return whole.finish();
}

}  // namespace treeweft
