// The whole run on arbitrary GEDCOM input with fixed options, into a folder
// of its own: every run must end, and nothing may be written outside that
// folder, whatever the identifiers, names and structure hold.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "database.h"
#include "driver.h"
#include "fuzz_support.h"
#include "gedcom.h"
#include "output.h"
#include "privacy.h"
#include "settings.h"

using namespace treeweft;
namespace fs = std::filesystem;

namespace {

// The run writes in root/a/b/work, two levels below root, so that a path
// that climbs out of the folder lands where the check below sees it.
fs::path root;
fs::path work;

// The option sets, picked by the first byte of the input.
std::vector<std::vector<std::string>> option_sets = {
    {"treeweft"},
    {"treeweft", "-d", "0", "-n", "0", "-p", "5"},
    {"treeweft", "-g", "-p", "6", "-w", "2"},
    {"treeweft", "-n", "0", "-d", "2", "-w", "3"},
    {"treeweft", "-l", "omit", "-y", "2000", "-p", "3", "-w", "2"},
    {"treeweft", "-l", "surname", "-y", "1", "-A", "1", "-n", "0"},
};

void set_options(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  settings.index_template = builtin_index_template;
  settings.surname_template = builtin_surname_template;
  scan_options(static_cast<int>(words.size()), argv.data(), "treeweft");
  derive_settings();
}

// The steps of a run after reading, as the driver takes them.
void translate() {
  link_references();
  forget_identifiers();
  keep_texts_only();
  if (settings.privacy != privacy_mode::off)
    apply_privacy();
  order_individuals();
  number_individuals();
  settings.index_depth =
      compute_index_depth(static_cast<int>(db.all_individuals.size()), settings.index_width);
  if (settings.generate_index) {
    index_individuals();
    index_surnames(db.index_root);
    output_index(db.index_root);
    output_surnames(db.surname_head);
  }
  if (settings.generate_index || settings.generate_gendex)
    output_gendex(db.all_individuals.empty() ? nullptr : db.all_individuals.front());
  for (individual_record* r : db.all_individuals) {
    if (r->serial)
      output_individual(r);
  }
  finish_individual_output();
}

// Everything under root must be the chain down to work or lie inside work
// as a plain file or folder.
void check_confined() {
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
    const fs::path& p = e.path();
    if (p == root / "a" || p == root / "a" / "b" || p == work)
      continue;
    auto [w, q] = std::mismatch(work.begin(), work.end(), p.begin(), p.end());
    if (w != work.end() || e.is_symlink())
      std::abort();
  }
}

void empty_work_folder() {
  for (const fs::directory_entry& e : fs::directory_iterator(work))
    fs::remove_all(e.path());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_messages();
  // A memory file system keeps the many small pages cheap.
  std::string base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  std::string pattern = base + "/treeweft-run-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()))
    std::abort();
  root = pattern;
  work = root / "a" / "b" / "work";
  fs::create_directories(work);
  fs::current_path(work);
  std::atexit([] {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  fuzz::reset_state();
  set_options(option_sets[data[0] % option_sets.size()]);
  // Records are built as they are read, as the driver builds them.
  reader.on_record = process_record;
  fuzz::read_bytes(data, size);
  // The driver stops a run that read no level-0 line.
  if (reader.records_read)
    translate();
  check_confined();
  empty_work_folder();
  return 0;
}
