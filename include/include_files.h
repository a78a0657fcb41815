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

namespace treeweft {

/// The names of one directory, A to Z folded to a to z.
struct directory_listing {
  bool read = false;    // names holds what the directory held when read
  bool usable = false;  // the listing decides; false: every name is tried
  std::unordered_set<std::string> names;
};

/// What is known of the directories that include names lie in. The working
/// directory does not change during a run, and only the run adds files.
struct include_files_state {
  // By device and inode, so that two paths of one directory share a listing.
  std::map<std::pair<uint64_t, uint64_t>, directory_listing> listings;
  // Directories named by includes, "" the working one; null: no directory there.
  std::unordered_map<std::string, directory_listing*> directories;
  std::vector<std::string> missing;            // the paths held as null
  directory_listing unknown{true, false, {}};  // a directory that could not be examined
  bool any_read = false;                       // some listing has been read
  bool disabled = false;                       // a file was created by a path not followed
  // The directory of the file created last and its listing, when it has one.
  std::string noted_directory;
  directory_listing* noted_listing = nullptr;
  bool noted_known = false;
};

extern thread_local include_files_state include_files;

/// Opens the file an include names for reading, or gives null when it cannot
/// be opened. A plain relative name that the listing of its directory lacks
/// gives null without an attempt.
FILE* open_include_file(const std::string& name);
/// Notes that the run created the file at path, for the listings read before.
void note_created_file(const std::string& path);
/// The same for a directory, whose own listing may have been missing.
void note_created_directory(const std::string& path);

}  // namespace treeweft
