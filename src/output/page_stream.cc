// The page stream's storage.
#include "page_stream.h"

#include <cstdlib>

#include "gedcom.h"

namespace treeweft {

// Grows a page's heap buffer by doubling and frees it on destruction; move assignment swaps the
// buffers, so the target's old storage is freed with the other object.
page_stream& page_stream::operator=(page_stream&& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  std::swap(capacity, other.capacity);
  return *this;
}

page_stream::~page_stream() {
  std::free(data);
}

void reserve_page_stream(page_stream& out, size_t n) {
  size_t capacity = out.capacity ? out.capacity : size_t{1} << 16;
  // With 65536 bytes of capacity, 60000 used and n = 10000, only 5536 are free, so one doubling
  // gives 131072.
  while (capacity - out.size < n) {
    // Checked before doubling, which could otherwise wrap around to a small capacity.
    if (capacity > SIZE_MAX / 2)
      out_of_memory();
    capacity *= 2;
  }
  auto* data = static_cast<char*>(std::realloc(out.data, capacity));
  if (!data)
    out_of_memory();
  out.data = data;
  out.capacity = capacity;
}

}  // namespace treeweft
