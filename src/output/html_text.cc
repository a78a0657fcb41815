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

void write_data_text(FILE* ofile, std::string_view text) {
  if (!settings.escape_text) {
    write_bytes(ofile, text.data(), text.size());
    return;
  }
  // Runs without a special character are written whole.
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (const char* entity = html_entity(text[i])) {
      write_bytes(ofile, text.data() + start, i - start);
      write_string(ofile, entity);
      start = i + 1;
    }
  }
  write_bytes(ofile, text.data() + start, text.size() - start);
}

}  // namespace treeweft
