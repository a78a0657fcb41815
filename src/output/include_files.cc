// Include files: a listing of each directory that an include names, read
// once, tells which names can exist, so that the built-in template's two
// includes per page cost no failed open when, as usual, the file is missing.
// The files the run creates are added to the listings read before.
#include "include_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>

#include "ascii.h"

namespace treeweft {

thread_local include_files_state include_files;

namespace {

include_files_state& state() {
  return include_files;
}

// A relative path of real names: no empty, "." or ".." component.
bool is_plain_path(std::string_view path) {
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == path.npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    if (slash == path.npos)
      return true;
    start = slash + 1;
  }
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

// The directory path of a plain path ("" for the working directory) and the
// name in it.
std::pair<std::string, std::string_view> split(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == path.npos)
    return {"", path};
  return {std::string(path.substr(0, slash)), path.substr(slash + 1)};
}

// The listing of the directory at dir, found by its device and inode; null
// when there is no directory there, `unknown` when it cannot be examined.
// With add, a directory that has no listing yet is given one, not yet read.
directory_listing* listing_of(const std::string& dir, bool add) {
  struct stat st;
  if (stat(dir.empty() ? "." : dir.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? nullptr : &state().unknown;
  if (!S_ISDIR(st.st_mode))
    return nullptr;
  std::pair<uint64_t, uint64_t> id{st.st_dev, st.st_ino};
  if (add)
    return &state().listings[id];
  auto it = state().listings.find(id);
  return it == state().listings.end() ? nullptr : &it->second;
}

// The listing of a directory that an include names; each path is examined
// once, until the run creates a directory.
directory_listing* find_directory(const std::string& dir) {
  auto [it, added] = state().directories.try_emplace(dir, nullptr);
  if (added) {
    it->second = listing_of(dir, true);
    if (!it->second)
      state().missing.push_back(dir);
  }
  return it->second;
}

// A listing is of use only when every name could be read. Names beyond ASCII
// may fold to ASCII ones where the file system ignores case, so a directory
// holding one is not decided by its listing.
void read_listing(directory_listing& listing, const std::string& dir) {
  listing.read = true;
  state().any_read = true;
  state().noted_known = false;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d)
    return;
  bool usable = true;
  errno = 0;
  while (const dirent* e = readdir(d)) {
    if (!is_ascii(e->d_name)) {
      usable = false;
      break;
    }
    // Names that differ only in the case of A to Z may be one file where the
    // file system ignores case; a listing holds them alike, and the open decides.
    listing.names.insert(ascii_lowered(e->d_name));
  }
  listing.usable = usable && errno == 0;
  closedir(d);
  if (!listing.usable)
    listing.names.clear();
}

// False only when the file at path is known not to exist.
bool may_exist(const std::string& path) {
  if (state().disabled || !is_plain_path(path) || !is_ascii(path))
    return true;
  auto [dir, name] = split(path);
  directory_listing* listing = find_directory(dir);
  if (!listing)
    return false;
  if (!listing->read)
    read_listing(*listing, dir);
  return !listing->usable || listing->names.contains(ascii_lowered(name));
}

}  // namespace

FILE* open_include_file(const std::string& name) {
  return may_exist(name) ? std::fopen(name.c_str(), "r") : nullptr;
}

void note_created_file(const std::string& path) {
  include_files_state& s = state();
  // Until a listing is read, the file system itself answers.
  if (!s.any_read || s.disabled)
    return;
  if (!is_plain_path(path)) {
    s.disabled = true;
    return;
  }
  auto [dir, name] = split(path);
  // Pages are made directory by directory: one look per directory.
  if (!s.noted_known || dir != s.noted_directory) {
    auto it = s.directories.find(dir);
    s.noted_listing = it != s.directories.end() ? it->second : listing_of(dir, false);
    s.noted_directory = dir;
    s.noted_known = true;
  }
  directory_listing* listing = s.noted_listing;
  if (listing && listing->read && listing->usable)
    listing->names.insert(ascii_lowered(name));
}

void note_created_directory(const std::string& path) {
  // A directory found missing may be this one, or be reached through it.
  for (const std::string& dir : state().missing)
    state().directories.erase(dir);
  state().missing.clear();
  state().noted_known = false;
  note_created_file(path);
}

}  // namespace treeweft
