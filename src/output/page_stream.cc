// The page stream's storage.
#include "page_stream.h"

#include <algorithm>
#include <cstdlib>

#include "file_writer.h"
#include "gedcom.h"

namespace treeweft {

// Swapping leaves this stream's old buffer with other, whose destructor frees it, so each buffer
// keeps a single owner.
page_stream& page_stream::operator=(page_stream&& other) noexcept {
  std::swap(data, other.data);
  std::swap(size, other.size);
  std::swap(capacity, other.capacity);
  std::swap(file, other.file);
  std::swap(left_behind, other.left_behind);
  std::swap(passed, other.passed);
  std::swap(cut, other.cut);
  return *this;
}

namespace {

// Passes what out holds on to its file, up to largest_page, and drops the
// rest.
void pass_on(page_stream& out) {
  if (!out.cut) {
    // passed never exceeds largest_page, so this subtraction cannot wrap.
    const size_t n = std::min(out.size, largest_page - out.passed);
    if (n)
      write_output_part(*out.file, {out.data, n});
    out.passed += n;
    out.cut = n < out.size;
  }
  // Bytes dropped after the cut are counted here too, not only those written.
  out.left_behind += out.size;
  out.size = 0;
}

}  // namespace

void begin_page(page_stream& out, output_file& file) {
  out.clear();
  out.file = &file;
  out.left_behind = 0;
  out.passed = 0;
  out.cut = false;
}

// The returned view points into out's buffer, so it must be used before out is written to again or
// destroyed.
std::string_view end_page(page_stream& out, bool& cut) {
  std::string_view rest = out.bytes();
  if (out.file) {
    const size_t room = largest_page - out.passed;
    if (out.cut) {
      rest = {};  // written after the cut
    } else if (rest.size() > room) {
      rest = rest.substr(0, room);
      out.cut = true;
    }
  }
  cut = out.cut;
  out.file = nullptr;
  return rest;
}

page_stream::~page_stream() {
  std::free(data);
}

void reserve_page_stream(page_stream& out, size_t n) {
  // Passing on empties the buffer but keeps its capacity, so it grows only when n alone does not
  // fit.
  if (out.file && (out.cut || out.size + n > page_spill_size)) {
    pass_on(out);
    if (out.capacity - out.size >= n)
      return;
  }
  // A first request for 100000 bytes doubles 65536 once, to 131072. The check before doubling
  // keeps capacity from wrapping to a small value.
  size_t capacity = out.capacity ? out.capacity : size_t{1} << 16;
  while (capacity - out.size < n) {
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
