// Text from the data as it goes into a page, escaped under -x.
#include "html_text.h"

#include "page_stream.h"
#include "settings.h"

namespace treeweft {

const char* html_entity(char c) {
  switch (c) {
  case '&':
    return "&amp;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '"':
    return "&quot;";
  default:
    return nullptr;
  }
}

std::string html_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (const char* entity = html_entity(c)) {
      out += entity;
    } else {
      out += c;
    }
  }
  return out;
}

void write_data_text(page_stream& out, std::string_view text) {
  if (!settings.escape_text) {
    write_bytes(out, text.data(), text.size());
    return;
  }
  // Runs without a special character are written whole.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (const char* entity = html_entity(text[i])) {
      write_bytes(out, text.data() + start, i - start);
      write_string(out, entity);
      start = i + 1;
    }
  }
  write_bytes(out, text.data() + start, text.size() - start);
}

}  // namespace treeweft
