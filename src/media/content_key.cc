// The content key of a file: a 64-bit hash of its bytes. Four lanes of
// eight bytes each take a 32-byte stripe at a time, each lane a multiply,
// add and rotate, so that one thread hashes about 2 GB/s read from the page
// cache: a re-run over unchanged pictures costs little more than reading
// them.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform.h"
#include "thumbnails.h"

namespace treeweft {

namespace {

constexpr uint64_t prime1 = 0x9e3779b185ebca87ull;
constexpr uint64_t prime2 = 0xc2b2ae3d27d4eb4full;
constexpr uint64_t prime3 = 0x165667b19e3779f9ull;
constexpr size_t stripe = 32;

uint64_t mixed_in(uint64_t lane, uint64_t word) {
  return std::rotl(lane + word * prime2, 31) * prime1;
}

uint64_t word_at(const unsigned char* p) {
  uint64_t word = 0;
  for (int i = 7; i >= 0; --i)
    word = word << 8 | p[i];  // little-endian on every system
  return word;
}

struct content_hash {
  uint64_t lanes[4] = {prime1 + prime2, prime2, 0, 0 - prime1};
  unsigned char pending[stripe];
  size_t pending_size = 0;
  unsigned long long length = 0;

  void add_stripe(const unsigned char* p) {
    for (int i = 0; i < 4; ++i)
      lanes[i] = mixed_in(lanes[i], word_at(p + 8 * i));
  }

  void add(const unsigned char* p, size_t n) {
    length += n;
    if (pending_size) {
      size_t taken = std::min(n, stripe - pending_size);
      std::memcpy(pending + pending_size, p, taken);
      pending_size += taken;
      p += taken;
      n -= taken;
      if (pending_size < stripe)
        return;
      add_stripe(pending);
      pending_size = 0;
    }
    for (; n >= stripe; p += stripe, n -= stripe)
      add_stripe(p);
    std::memcpy(pending, p, n);
    pending_size = n;
  }

  // The last, partial stripe is padded with zeros; the length tells such
  // zeros from bytes of the file.
  uint64_t finish() {
    if (pending_size) {
      std::memset(pending + pending_size, 0, stripe - pending_size);
      add_stripe(pending);
    }
    uint64_t h = std::rotl(lanes[0], 1) + std::rotl(lanes[1], 7) + std::rotl(lanes[2], 12) +
                 std::rotl(lanes[3], 18);
    for (uint64_t lane : lanes)
      h = (h ^ mixed_in(0, lane)) * prime1 + prime3;
    h ^= length * prime3;
    h ^= h >> 33;
    h *= prime2;
    h ^= h >> 29;
    h *= prime3;
    h ^= h >> 32;
    return h;
  }
};

}  // namespace

std::string content_key(const std::string& path) {
  file_status status;
  int fd = open_regular_file(path, status);
  if (fd < 0)
    return "";
  content_hash hash;
  std::vector<unsigned char> buffer(1 << 18);
  long got;
  while ((got = read_some(fd, reinterpret_cast<char*>(buffer.data()), buffer.size())) > 0)
    hash.add(buffer.data(), static_cast<size_t>(got));
  close_file(fd);
  if (got < 0)
    return "";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.finish()));
  return hex;
}

std::string thumbnail_name(std::string_view key, int longest_side) {
  return std::string(key) + "-" + std::to_string(longest_side) + ".jpg";
}

}  // namespace treeweft
