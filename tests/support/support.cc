#include "support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "driver.h"
#include "file_writer.h"
#include "include_files.h"
#include "output.h"
#include "person_cache.h"
#include "settings.h"
#include "stale_files.h"

namespace treeweft::testing {

void reset_all() {
  reset_run_state();
}

individual_record* make_individual(const char* xref, int serial) {
  individual_record* r = db.individuals.make();
  r->xref = xref;
  r->serial = serial;
  return r;
}

FILE* stream_of(const std::string& text) {
  FILE* f = std::tmpfile();
  if (f && (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0)) {
    std::fclose(f);
    return nullptr;
  }
  if (f)
    std::rewind(f);
  return f;
}

node* read_text(const std::string& text, const char* name) {
  FILE* f = stream_of(text);
  if (!f)
    return reader.head.siblings;
  reader.current_gedcom = name;
  reader.current_lineno = 0;
  node* tail = &reader.head;
  while (tail->siblings)
    tail = tail->siblings;
  read_gedcom_input(f, tail);
  fclose(f);
  return reader.head.siblings;
}

void load_database(const std::string& text) {
  node* first = read_text(text);
  process_records(first);
  link_records();
}

std::string run_template(const char* text, value root, record_type type) {
  interp.template_ = text;
  interp.template_start = text;
  interp.root = root;
  interp.root_type = type;
  page_stream out;
  interpret(out);
  return std::string(out.bytes());
}

individual_record* find_individual(const char* xref) {
  for (individual_record* r : db.all_individuals) {
    if (r->xref && std::string(r->xref) == xref)
      return r;
  }
  return nullptr;
}

scoped_temp_dir::scoped_temp_dir() {
  namespace fs = std::filesystem;
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (;;) {
    fs::path candidate = fs::temp_directory_path() / ("treeweft-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      break;
    }
  }
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

scoped_temp_dir::~scoped_temp_dir() {
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace treeweft::testing
