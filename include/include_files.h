// Include files: the listings of the directories that include names lie in,
// and the files the run creates, noted in them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform.h"

namespace treeweft {

/// The names of one form that a directory holds: those that begin with
/// `head`, end with `tail` and have at least `least` characters (all folded
/// as the names are). An include line names files of one such form.
struct name_form {
  std::string head;
  std::string tail;
  size_t least = 0;
  size_t matches = 0;  // the names of the listing that have the form
};

/// The names of one directory, A to Z folded to a to z.
struct directory_listing {
  bool read = false;    // names holds what the directory held when read
  bool usable = false;  // the listing decides; false: every name is tried
  std::unordered_set<std::string> names;
  std::vector<name_form> forms;  // kept up to date as names are added
};

/// A number never given before, for include_files_state::epoch.
uint64_t new_include_epoch();

/// What is known of the directories that include names lie in. The working
/// directory does not change during a run, and only the run adds files.
struct include_files_state {
  // By identity, so that two paths of one directory share a listing.
  std::map<file_identity, directory_listing> listings;
  // Directories named by includes, "" the working one; null: no directory there.
  std::unordered_map<std::string, directory_listing*> directories;
  std::vector<std::string> missing;                // the paths held as null
  directory_listing unknown{true, false, {}, {}};  // a directory that could not be examined
  bool any_read = false;                           // some listing has been read
  bool disabled = false;                           // a file was created by a path not followed
  // The directory of the file created last and its listing, when it has one.
  std::string noted_directory;
  directory_listing* noted_listing = nullptr;
  bool noted_known = false;
  // Changes, to a value no state had before, whenever what was found of a
  // form may no longer hold: a directory was created, or listings disabled.
  uint64_t epoch = new_include_epoch();
};

/// The calling thread's own (page_worker.h).
include_files_state& include_files();

/// Opens the file an include names for reading: its descriptor, or -1 when
/// it cannot be opened or is not a regular file (`not_regular` then says
/// which). A plain relative name that the listing of its directory lacks
/// gives -1 without an attempt.
struct include_file {
  int fd = -1;
  unsigned long long size = 0;
  bool not_regular = false;
};
include_file open_include_file(const std::string& name);
/// What an include line found of the files its name can give, valid while
/// `epoch` is that of the thread's include_files.
struct include_memo {
  uint64_t epoch = 0;  // 0: nothing found yet
  enum outcome_type : uint8_t { undecided, no_directory, listed } outcome = undecided;
  directory_listing* listing = nullptr;  // listed: where the form is kept
  size_t form = 0;
};
/// True only when no file can exist of a name made of `pieces` with an
/// identifier's base name (or nothing) between each two: what the listings
/// tell, found once per line and kept up to date as the run creates files.
bool no_include_file_can_exist(const std::vector<std::string>& pieces, include_memo& memo);

/// Notes that the run created the file at path, for the listings read before.
void note_created_file(const std::string& path);
/// The same for a directory, whose own listing may have been missing.
void note_created_directory(const std::string& path);

}  // namespace treeweft
