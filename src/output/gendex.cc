// GENDEX index file: one "|"-separated line per individual, in name order,
// for automatic genealogy indexers.
#include <algorithm>
#include <cstring>
#include <vector>

#include "include_files.h"
#include "interpret.h"
#include "output.h"
#include "page_stream.h"
#include "progress.h"

namespace treeweft {
namespace {

// Writes the stored name with "/" written back where the NAME text had its
// slashes around the surname: two places, or one for an unclosed slash.
void write_slashed_name(FILE* ofile, const name_structure* name) {
  const char* text = name->name;
  size_t length = std::strlen(text);
  if (!name->has_slash) {
    write_bytes(ofile, text, length);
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
    write_bytes(ofile, text + at, static_cast<size_t>(mark) - at);
    write_char(ofile, '/');
    at = static_cast<size_t>(mark) + 1;
  }
  write_bytes(ofile, text + at, length - at);
}

// Writes the date and place fields of every event of the kind `code`, in
// event-list order, or two empty fields when there is none.
void write_event_fields(FILE* ofile, const event_structure* events, int16_t code) {
  bool found = false;
  for (const event_structure* e = events; e; e = e->next) {
    if (e->tag->value != code)
      continue;
    found = true;
    if (e->date)
      write_string(ofile, e->date);
    write_char(ofile, '|');
    if (e->place && e->place->name)
      write_string(ofile, e->place->name);
    write_char(ofile, '|');
  }
  if (!found)
    write_string(ofile, "||");
}

}  // namespace

void output_gendex(individual_record* rt) {
  const char* path = "GENDEX.txt";
  fprintf(stderr, "Creating %s\n", path);
  FILE* ofile = fopen(path, "w");
  if (!ofile) {
    fprintf(stderr, "Failed to create index file %s\n", path);
    return;
  }
  note_created_file(path);
  // A million lines go out in large writes; the buffer outlives fclose.
  std::vector<char> buffer(1 << 16);
  setvbuf(ofile, buffer.data(), _IOFBF, buffer.size());
  for (individual_record* r = rt; r; r = r->next) {
    if (r->is_private)
      continue;
    const std::string& url = url_of_individual(r, true);
    write_bytes(ofile, url.data(), url.size());
    write_char(ofile, '|');

    const name_structure* name = r->personal_name;
    if (name && name->surname)
      write_string(ofile, name->surname);
    write_char(ofile, '|');
    if (name && name->name)
      write_slashed_name(ofile, name);
    write_char(ofile, '|');

    write_event_fields(ofile, r->events, TAG_BIRT);
    write_event_fields(ofile, r->events, TAG_DEAT);
    write_char(ofile, '\n');
  }
  fclose(ofile);
  count_finished_file();
}

}  // namespace treeweft
