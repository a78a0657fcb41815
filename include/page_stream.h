// The page stream: the few writes through which every page is written. An
// output file is rendered into memory and handed to the writer; a large one
// is passed on to its file a few MiB at a time as it is rendered.
#pragma once

#include <cstring>
#include <string_view>
#include <utility>

namespace treeweft {

struct output_file;

/// A page passes this on to its file, at most, and is cut there.
constexpr size_t largest_page = size_t{256} << 20;
/// A page holds at most about this much before passing it on to its file.
constexpr size_t page_spill_size = size_t{4} << 20;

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

  /// The bytes written since the stream began this file, those passed on
  /// or dropped included: where the next byte goes.
  size_t position() const { return left_behind + size; }

  char* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;
  // Set by begin_page while a page is rendered into its file: what the
  // stream holds goes on to that file past page_spill_size, and whatever
  // would take the file past largest_page is dropped.
  output_file* file = nullptr;
  size_t left_behind = 0;  // bytes no longer held: passed on or dropped
  size_t passed = 0;       // bytes passed on to the file
  bool cut = false;        // the page went past largest_page
};

/// Starts the stream afresh for a page of `file`.
void begin_page(page_stream& out, output_file& file);

/// Ends the page: the bytes still to be handed to its file, up to
/// largest_page, and whether the page was cut there.
std::string_view end_page(page_stream& out, bool& cut);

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
