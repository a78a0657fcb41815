// The page stream: the few writes through which every page is written. An
// output file is rendered whole into memory and then handed to the writer.
#pragma once

#include <cstring>
#include <string_view>
#include <utility>

namespace treeweft {

/// The bytes of one output file as they are rendered; grows as needed.
struct page_stream {
  page_stream() = default;
  page_stream(const page_stream&) = delete;
  page_stream& operator=(const page_stream&) = delete;
  page_stream(page_stream&& other) noexcept { *this = std::move(other); }
  page_stream& operator=(page_stream&& other) noexcept;
  ~page_stream();

  std::string_view bytes() const { return {data, size}; }
  void clear() { size = 0; }

  char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
};

/// Makes room in out for n more bytes; ends the run when memory is exhausted.
void reserve_page_stream(page_stream& out, size_t n);

/// Appends the n bytes at text to out. A page is written in thousands of
/// pieces of a few bytes, so the common case is a copy and nothing else.
inline void write_bytes(page_stream& out, const char* text, size_t n) {
  if (out.capacity - out.size < n)
    reserve_page_stream(out, n);
  if (n)
    std::memcpy(out.data + out.size, text, n);
  out.size += n;
}
inline void write_string(page_stream& out, const char* text) {
  write_bytes(out, text, std::strlen(text));
}
inline void write_char(page_stream& out, char c) {
  if (out.size == out.capacity)
    reserve_page_stream(out, 1);
  out.data[out.size++] = c;
}

}  // namespace treeweft
