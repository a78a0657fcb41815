#include "support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "driver.h"
#include "file_writer.h"
#include "include_files.h"
#include "output.h"
#include "person_cache.h"
#include "platform.h"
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

namespace {

// A fresh folder of its own under the system's temporary folder, or "".
std::string new_temp_folder(const char* prefix) {
  namespace fs = std::filesystem;
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int tries = 0; tries < 100; ++tries) {
    fs::path candidate = fs::temp_directory_path() / (prefix + std::to_string(random()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec))
      return candidate.string();
  }
  return "";
}

// The files behind stream_of, in a folder of this process removed at its
// end (not at the end of a death test's child, which shares it). std::tmpfile
// will not do: the Windows C library names its files so that two test
// programs running side by side can open the same one.
struct stream_files {
  std::string folder;
  unsigned long owner = 0;  // the process that made the folder
  unsigned long next = 0;
  ~stream_files() {
    std::error_code ec;
    if (!folder.empty() && owner == process_number())
      std::filesystem::remove_all(folder, ec);
  }
} streams;

}  // namespace

FILE* stream_of(const std::string& text) {
  if (streams.folder.empty()) {
    streams.folder = new_temp_folder("treeweft-streams-");
    streams.owner = process_number();
  }
  if (streams.folder.empty())
    return nullptr;
  const std::string path =
      (std::filesystem::path(streams.folder) / std::to_string(streams.next++)).string();
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out)
    return nullptr;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written)
    return nullptr;
  FILE* f = std::fopen(path.c_str(), "rb");
  // Gone at once where an open file can lose its name, else with the folder.
  std::remove(path.c_str());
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
  // Only these four registers are set, so other interpreter state carries over between pages.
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
  path_ = new_temp_folder("treeweft-test-");
  if (path_.empty())
    throw std::runtime_error("no temporary folder can be made");
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

scoped_temp_dir::~scoped_temp_dir() {
  // The directory is left before it is removed, and the error_code form keeps a failed removal
  // from throwing in a destructor.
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
