// Page writers: the page of each individual, the index pages and the surname
// page, each a run of its template into its file.
#include "output.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "include_files.h"
#include "interpret.h"
#include "progress.h"
#include "settings.h"

namespace treeweft {

output_state output;

namespace {

// Pages are written through large stdio buffers. Individual files and the
// other pages have one each, as an individual file may stay open while
// nothing else does. Static, so that a stream still open at exit never
// flushes into freed memory.
constexpr size_t buffer_size = 1 << 16;
char individual_buffer[buffer_size];
char page_buffer[buffer_size];

FILE* open_page(const std::string& path, const char* mode, char* buffer) {
  FILE* f = std::fopen(path.c_str(), mode);
  if (f) {
    std::setvbuf(f, buffer, _IOFBF, buffer_size);
    note_created_file(path);
  }
  return f;
}

void run_page(FILE* f, const char* text, value root, record_type type) {
  interp.template_ = text;
  interp.template_start = text;
  interp.root = root;
  interp.root_type = type;
  interpret(f);
}

// Index and surname pages link to individuals from the working directory.
void run_index_page(FILE* f, const char* text, index_node* root) {
  value v{};
  v.index = root;
  interp.doing_index = 1;
  run_page(f, text, v, T_INDEX);
  interp.doing_index = 0;
}

const char* index_text() {
  return settings.index_template ? settings.index_template : builtin_index_template;
}
const char* surname_text() {
  return settings.surname_template ? settings.surname_template : builtin_surname_template;
}

}  // namespace

void output_individual(individual_record* rt) {
  if (!rt)
    return;
  const int per_file = settings.indivs_per_file;
  std::string path = individual_file(rt);
  if (settings.indivs_per_directory != 0) {
    std::string directory = path.substr(0, path.find('/'));
    if (directory != output.last_directory) {
      std::error_code ignored;  // an existing directory is fine; a failed open reports
      std::filesystem::create_directory(directory, ignored);
      note_created_directory(directory);
      output.last_directory = directory;
    }
  }

  FILE* f = nullptr;
  if (per_file == 0 || (rt->serial - 1) % per_file == 0) {
    finish_individual_output();
    std::fprintf(stderr, "Creating %s\n", path.c_str());
    f = open_page(path, "w", individual_buffer);
  } else if (output.individual_file && output.individual_path == path) {
    f = output.individual_file;  // the next page of the file just written
  } else {
    finish_individual_output();
    f = open_page(path, "a", individual_buffer);
  }
  if (!f) {
    std::fprintf(stderr, "Failed to create individual file %s\n", path.c_str());
    return;
  }
  output.individual_file = f;
  output.individual_path = path;

  value root{};
  root.indiv = rt;
  run_page(f, settings.individual_template, root, T_INDIV);
}

void finish_individual_output() {
  if (output.individual_file) {
    std::fclose(output.individual_file);
    count_finished_file();
  }
  output.individual_file = nullptr;
  output.individual_path.clear();
}

void output_index(index_node* inp) {
  if (!inp || !inp->children)
    return;
  std::string path = index_file(inp->id);
  std::fprintf(stderr, "Creating %s\n", path.c_str());
  FILE* f = open_page(path, "w", page_buffer);
  if (!f) {
    std::fprintf(stderr, "Failed to create index file %s\n", path.c_str());
    return;
  }
  // The template walks the children and reaches inp as their PARENT.
  run_index_page(f, index_text(), inp->children);
  std::fclose(f);
  count_finished_file();
  for (index_node* child = inp->children; child; child = child->next)
    output_index(child);
}

void output_surnames(index_node* inp) {
  std::string path = surname_file();
  std::fprintf(stderr, "Creating %s\n", path.c_str());
  FILE* f = open_page(path, "w", page_buffer);
  if (!f) {
    std::fprintf(stderr, "Failed to create surnames file %s\n", path.c_str());
    return;
  }
  run_index_page(f, surname_text(), inp);
  std::fclose(f);
  count_finished_file();
}

}  // namespace treeweft
