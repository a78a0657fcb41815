// GENDEX index file: one "|"-separated line per individual, in name order,
// for automatic genealogy indexers.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "console.h"
#include "include_files.h"
#include "interpret.h"
#include "output.h"
#include "page_stream.h"
#include "privacy.h"

namespace treeweft {
namespace {

// Writes the text of a field. A "|" or a line break in it is written as a
// blank, so that no text adds a field or a line: every line keeps the
// format's fields.
void write_field(page_stream& out, const char* text, size_t n) {
  for (size_t start = 0; start < n;) {
    size_t end = start + std::strcspn(text + start, "|\n\r");
    end = std::min(end, n);
    write_bytes(out, text + start, end - start);
    if (end < n)
      write_char(out, ' ');
    start = end + 1;
  }
}

void write_field(page_stream& out, const char* text) {
  write_field(out, text, std::strlen(text));
}

// The URL of a page, with a "|" or line break that a file-name pattern put
// into it written as its %-escape, so that the link still leads there.
void write_url_field(page_stream& out, const std::string& url) {
  for (char c : url) {
    if (c == '|')
      write_string(out, "%7C");
    else if (c == '\n')
      write_string(out, "%0A");
    else if (c == '\r')
      write_string(out, "%0D");
    else
      write_char(out, c);
  }
}

// Writes the stored name with "/" written back where the NAME text had its
// slashes around the surname: two places, or one for an unclosed slash.
void write_slashed_name(page_stream& out, const name_structure* name) {
  const char* text = name->name;
  size_t length = std::strlen(text);
  if (!name->has_slash) {
    write_field(out, text, length);
    return;
  }
  const int marks[2] = {std::min(name->surname_start, name->surname_end),
                        std::max(name->surname_start, name->surname_end)};
  size_t at = 0;
  for (int mark : marks) {
    // A mark that names no character of the text (or the one just written)
    // writes nothing.
    if (mark < 0 || static_cast<size_t>(mark) < at || static_cast<size_t>(mark) >= length) {
      continue;
    }
    write_field(out, text + at, static_cast<size_t>(mark) - at);
    write_char(out, '/');
    at = static_cast<size_t>(mark) + 1;
  }
  write_field(out, text + at, length - at);
}

// Writes the date and place fields of every event of the kind `code`, in
// event-list order, or two empty fields when there is none.
void write_event_fields(page_stream& out, const event_structure* events, int16_t code) {
  bool found = false;
  for (const event_structure* e = events; e; e = e->next) {
    if (e->tag->value != code)
      continue;
    found = true;
    if (e->date)
      write_field(out, e->date);
    write_char(out, '|');
    if (e->place && e->place->name)
      write_field(out, e->place->name);
    write_char(out, '|');
  }
  if (!found)
    write_string(out, "||");
}

// GENDEX.txt has a line for everyone: it goes to its file in parts of
// about this size rather than being held whole.
constexpr size_t gendex_part_size = size_t{1} << 20;

}  // namespace

void output_gendex(individual_record* rt) {
  write_gendex(rt, output.page);
}

void write_gendex(individual_record* rt, page_stream& out) {
  const char* path = "GENDEX.txt";
  print_creating(path);
  output_file file;
  if (!open_output_file(file, path)) {
    print_not_created("index file", file);
    return;
  }
  out.clear();
  for (individual_record* r = rt; r; r = r->next) {
    if (is_private(r))
      continue;
    write_url_field(out, individual_url(r, true));
    write_char(out, '|');

    const name_structure* name = r->personal_name;
    if (name && name->surname)
      write_field(out, name->surname);
    write_char(out, '|');
    if (name && name->name)
      write_slashed_name(out, name);
    write_char(out, '|');

    write_event_fields(out, r->events, TAG_BIRT);
    write_event_fields(out, r->events, TAG_DEAT);
    write_char(out, '\n');
    if (out.size >= gendex_part_size) {
      write_output_part(file, out.bytes());
      out.clear();
    }
  }
  if (!publish_page(file, out))
    print_not_created("index file", file);
}

}  // namespace treeweft
