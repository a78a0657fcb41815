// Stale files (-r): what the last run with -r wrote and this one did not is
// removed. Only names from the program's own list are touched, only inside
// the output folder, and a folder only when it is left empty.
#include "stale_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "file_writer.h"
#include "gedcom.h"
#include "platform.h"
#include "settings.h"

namespace treeweft {

namespace {

struct produced_files_state {
  std::mutex lock;
  std::unordered_set<std::string> paths;
};

produced_files_state& produced() {
  static produced_files_state state;
  return state;
}

// The parts of a listable path between its slashes.
std::vector<std::string> parts_of(std::string_view path) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t slash; (slash = path.find('/', from)) != path.npos; from = slash + 1)
    parts.emplace_back(path.substr(from, slash - from));
  parts.emplace_back(path.substr(from));
  return parts;
}

// Folders are opened one at a time from the output folder without following
// a symbolic link, so that nothing outside the folder can be reached even if
// the tree changes while the run looks at it.
void remove_entry(int root, const std::string& entry) {
  std::vector<std::string> parts = parts_of(entry);
  std::vector<int> folders{root};
  bool reached = true;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int fd = open_folder_in(folders.back(), parts[i]);
    if (fd < 0) {
      reached = false;
      break;
    }
    folders.push_back(fd);
  }
  bool removed = false;
  if (reached && status_in(folders.back(), parts.back()).kind == file_kind::regular) {
    std::fprintf(stderr, "Removing %s\n", entry.c_str());
    removed = remove_file_in(folders.back(), parts.back());
    if (!removed)
      std::fprintf(stderr, "Failed to remove %s: %s\n", entry.c_str(), std::strerror(errno));
  }
  // The folders that held only this file go too; one that holds anything
  // else stays. Each is closed before it is removed.
  for (size_t i = folders.size() - 1; i > 0; --i) {
    close_folder(folders[i]);
    if (removed && !remove_folder_in(folders[i - 1], parts[i - 1]))
      removed = false;
  }
}

}  // namespace

void note_produced_file(const std::string& path) {
  if (!settings.remove_stale)
    return;
  produced_files_state& state = produced();
  std::lock_guard<std::mutex> hold(state.lock);
  state.paths.insert(path);
}

bool is_listable_path(std::string_view path) {
  if (path.empty() || path.find_first_of("\n\r") != path.npos || path == file_list_name)
    return false;
  for (const std::string& part : parts_of(path)) {
    if (part.empty() || part == "." || part == "..")
      return false;
  }
  return true;
}

std::vector<std::string> read_file_list(std::string_view text) {
  std::vector<std::string> entries;
  while (!text.empty()) {
    size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (is_listable_path(line))
      entries.emplace_back(line);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return entries;
}

void remove_stale_files() {
  if (reader.input_failed) {
    // The people of an input that was not read would lose their pages.
    std::fputs("No file removed, as an input could not be read\n", stderr);
    file_writer.failed = true;
    return;
  }
  produced_files_state& state = produced();
  std::vector<std::string> listed;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    for (const std::string& path : state.paths) {
      if (is_listable_path(path))
        listed.push_back(path);
    }
  }
  std::sort(listed.begin(), listed.end());

  int root = open_folder(output_path("."));
  if (root >= 0) {
    page_stream old_list;
    read_output_file(file_list_name, old_list);
    for (const std::string& entry : read_file_list(old_list.bytes())) {
      if (!state.paths.count(entry))
        remove_entry(root, entry);
    }
    close_folder(root);
  }

  // Sorted, so that an unchanged run leaves the list unchanged too.
  std::string text;
  for (const std::string& path : listed) {
    text += path;
    text += '\n';
  }
  write_output_file(file_list_name, text);
}

void forget_produced_files() {
  produced_files_state& state = produced();
  std::lock_guard<std::mutex> hold(state.lock);
  state.paths.clear();
}

}  // namespace treeweft
