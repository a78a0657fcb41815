// The program's own run on arbitrary GEDCOM input, with options that the
// input's first and last bytes pick, into a folder of its own: every run
// must end, and nothing may be written outside that folder, whatever the
// identifiers, names and structure hold.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "database.h"
#include "driver.h"
#include "fuzz_support.h"
#include "gedcom.h"
#include "settings.h"

using namespace treeweft;
namespace fs = std::filesystem;

namespace {

// The run writes in root/a/b/work, two levels below root, so that a path
// that climbs out of the folder lands where the check below sees it.
fs::path root;
fs::path work;

// The option sets, picked by the first byte of the input; the last byte
// adds to them (options_of).
const std::vector<std::vector<std::string>> option_sets = {
    {},
    {"-d", "0", "-n", "0", "-p", "5"},
    {"-g", "-p", "6", "-w", "2"},
    {"-n", "0", "-d", "2", "-w", "3"},
    {"-l", "omit", "-y", "2000", "-p", "3", "-w", "2"},
    {"-l", "surname", "-y", "1", "-A", "1", "-n", "0"},
};
const char* const charsets[] = {"ANSEL", "LATIN1", "UTF-8", "ANSI"};

// The words of a command line: the set that `first` picks, with what each
// bit of `last` adds (-r is the caller's).
std::vector<std::string> options_of(uint8_t first, uint8_t last) {
  std::vector<std::string> words{"treeweft"};
  const std::vector<std::string>& set = option_sets[first % option_sets.size()];
  words.insert(words.end(), set.begin(), set.end());
  auto add = [&](std::initializer_list<const char*> more) {
    words.insert(words.end(), more.begin(), more.end());
  };
  if (last & 0x01)
    add({"-m"});
  if (last & 0x02)
    add({"-k"});
  if (last & 0x08)
    add({"-u"});
  if (last & 0x10)
    add({"-e", charsets[first / option_sets.size() % std::size(charsets)]});
  if (last & 0x20)
    add({"-x"});
  if (last & 0x80)
    add({"-l", "living", "-y", "1990", "-L"});
  add({"-j", last & 0x40 ? "4" : "1"});
  return words;
}

void set_options(const std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (const std::string& word : words)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  scan_options(static_cast<int>(words.size()), argv.data(), "treeweft");
  derive_settings();
}

// One run of the program over the input, as the driver runs it, from a
// fresh state (the folder keeps what earlier runs wrote).
void run_once(const uint8_t* data, size_t size, const std::vector<std::string>& words) {
  reset_run_state();
  set_options(words);
  // With four threads the input is read in shares of a few lines, so that
  // the cuts between shares meet every kind of line.
  if (settings.threads > 1)
    reader.least_share_bytes = 64;
  std::string storage;
  if (FILE* f = fuzz::open_bytes(data, size, storage)) {
    read_input(f, "fuzz.ged");
    std::fclose(f);
  }
  end_of_input();
  // The driver stops a run that read no level-0 line.
  if (reader.records_read) {
    prepare_records();
    write_output();
  }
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
  const uint8_t first = data[0], last = data[size - 1];
  std::vector<std::string> words = options_of(first, last);
  if (last & 0x04) {
    // -r over a previous run of other options: what that one wrote and this
    // one does not is removed.
    std::vector<std::string> before = options_of(static_cast<uint8_t>(first + 1), last);
    before.push_back("-r");
    run_once(data, size, before);
    check_confined();
    words.push_back("-r");
  }
  run_once(data, size, words);
  check_confined();
  empty_work_folder();
  return 0;
}
