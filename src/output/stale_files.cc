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
#include "page_cache.h"
#include "platform.h"
#include "progress.h"
#include "settings.h"

namespace treeweft {

namespace {

struct produced_files_state {
  std::mutex lock;
  std::unordered_set<std::string> paths;
  std::unordered_set<std::string> folders;  // made by this run, listed as "folder/"
  // The list on disk names, before a file is made, every file the run
  // makes: the old list with each new name added as it comes, so that the
  // files of a run that is stopped are still found by the next.
  bool list_read = false;
  std::unordered_set<std::string> listed;  // the names the list on disk holds
  int append = -1;                         // the list, open for appending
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

// Reads the list as the last run left it and opens it for adding names.
void open_list(produced_files_state& state) {
  state.list_read = true;
  page_stream old_list;
  read_output_file(file_list_name, old_list);
  for (std::string& entry : read_file_list(old_list.bytes()))
    state.listed.insert(std::move(entry));
  state.append = open_to_append(output_path(file_list_name));
  // A run stopped while it added a name may have left half a line.
  if (state.append >= 0 && old_list.size && old_list.bytes().back() != '\n')
    write_all(state.append, "\n");
}

void close_list(produced_files_state& state) {
  if (state.append >= 0)
    close_file(state.append);
  state.append = -1;
  state.list_read = false;
  state.listed.clear();
}

// Whether name is that of a temporary file of the writer: ".treeweft-",
// a process number, "-", a count and ".tmp".
bool is_temporary_name(std::string_view name, std::string_view own_process) {
  constexpr std::string_view head = ".treeweft-", tail = ".tmp";
  if (!name.starts_with(head) || !name.ends_with(tail))
    return false;
  name = name.substr(head.size(), name.size() - head.size() - tail.size());
  const size_t dash = name.find('-');
  if (dash == 0 || dash == name.npos || dash + 1 == name.size() ||
      name.find_first_not_of("0123456789-") != name.npos || name.rfind('-') != dash)
    return false;
  return name.substr(0, dash) != own_process;
}

// Removes the temporary files that runs stopped before they could rename
// them left in the folder `folder` (a listable path, or "" for the output
// folder itself). The output folder is this run's alone, so a temporary of
// any other process is one that no running process will rename.
void remove_temporaries(int root, const std::string& folder) {
  std::vector<int> folders{root};
  if (!folder.empty()) {
    for (const std::string& part : parts_of(folder)) {
      int fd = open_folder_in(folders.back(), part);
      if (fd < 0)
        break;
      folders.push_back(fd);
    }
  }
  std::vector<std::string> names;
  const std::string own_process = std::to_string(process_number());
  if (folders.size() == (folder.empty() ? 1 : parts_of(folder).size() + 1) &&
      list_folder_in(folders.back(), names)) {
    for (const std::string& name : names) {
      if (!is_temporary_name(name, own_process) ||
          status_in(folders.back(), name).kind != file_kind::regular)
        continue;
      const std::string path = folder.empty() ? name : folder + "/" + name;
      std::fprintf(stderr, "Removing %s\n", path.c_str());
      if (!remove_file_in(folders.back(), name))
        std::fprintf(stderr, "Failed to remove %s: %s\n", path.c_str(), std::strerror(errno));
    }
  }
  for (size_t i = 1; i < folders.size(); ++i)
    close_folder(folders[i]);
}

// The folders that hold the entries, each once, the output folder first.
std::vector<std::string> folders_of(const std::vector<std::string>& entries) {
  std::vector<std::string> folders{""};
  for (const std::string& entry : entries) {
    const size_t slash = entry.rfind('/');
    if (slash != entry.npos)
      folders.push_back(entry.substr(0, slash));
  }
  std::sort(folders.begin() + 1, folders.end());
  folders.erase(std::unique(folders.begin() + 1, folders.end()), folders.end());
  return folders;
}

// Adds an entry of the list to the list on disk, if it is not there yet.
void add_to_list(produced_files_state& state, const std::string& entry) {
  if (!state.list_read)
    open_list(state);
  if (state.append >= 0 && state.listed.insert(entry).second)
    write_all(state.append, entry + "\n");
}

// Removes the folder of the entry "folder/" when it is empty, never
// through a link.
void remove_empty_folder(int root, const std::string& folder) {
  std::vector<std::string> parts = parts_of(folder);
  std::vector<int> folders{root};
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int fd = open_folder_in(folders.back(), parts[i]);
    if (fd < 0)
      break;
    folders.push_back(fd);
  }
  if (folders.size() == parts.size() &&
      status_in(folders.back(), parts.back()).kind == file_kind::directory)
    remove_folder_in(folders.back(), parts.back());
  for (size_t i = 1; i < folders.size(); ++i)
    close_folder(folders[i]);
}

}  // namespace

void note_produced_file(const std::string& path) {
  if (!settings.remove_stale)
    return;
  produced_files_state& state = produced();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.paths.insert(path).second && is_listable_path(path))
    add_to_list(state, path);
}

void note_produced_folder(const std::string& path) {
  if (!settings.remove_stale || !is_listable_path(path))
    return;
  produced_files_state& state = produced();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.folders.insert(path).second)
    add_to_list(state, path + "/");
}

bool is_listable_path(std::string_view path) {
  if (path.empty() || path.find_first_of("\n\r") != path.npos || path == file_list_name ||
      path == page_cache_name)
    return false;
  for (const std::string& part : parts_of(path)) {
    if (part.empty() || part == "." || part == "..")
      return false;
  }
  return true;
}

std::vector<std::string> read_folder_list(std::string_view text) {
  std::vector<std::string> folders;
  while (!text.empty()) {
    size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    if (line.ends_with('/') && is_listable_path(line.substr(0, line.size() - 1)))
      folders.emplace_back(line.substr(0, line.size() - 1));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return folders;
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
  produced_files_state& state = produced();
  {
    std::lock_guard<std::mutex> hold(state.lock);
    close_list(state);
  }
  if (reader.input_failed) {
    // The people of an input that was not read would lose their pages; the
    // list keeps naming every file, for a later run.
    std::fputs("No file removed, as an input could not be read\n", stderr);
    file_writer.failed = true;
    count_finished_file();  // the list is done with
    count_finished_file();  // and the page cache, which is not written
    return;
  }
  std::vector<std::string> listed;
  {
    std::lock_guard<std::mutex> hold(state.lock);
    for (const std::string& path : state.paths) {
      if (is_listable_path(path))
        listed.push_back(path);
    }
  }

  int root = open_folder(output_path("."));
  if (root >= 0) {
    // Every name this run added to the list it has written, so what the
    // list names beyond this run's files is what the last run left.
    page_stream old_list;
    read_output_file(file_list_name, old_list);
    const std::vector<std::string> old_entries = read_file_list(old_list.bytes());
    // Temporaries first, so that a folder they alone kept can go.
    std::vector<std::string> all_entries = old_entries;
    all_entries.insert(all_entries.end(), listed.begin(), listed.end());
    for (const std::string& folder : folders_of(all_entries))
      remove_temporaries(root, folder);
    for (const std::string& entry : old_entries) {
      if (!state.paths.count(entry))
        remove_entry(root, entry);
    }
    // The folders an earlier run made and this one did not, deepest
    // first, when nothing is left in them (a run killed before it wrote
    // into a folder it made).
    std::vector<std::string> old_folders = read_folder_list(old_list.bytes());
    std::sort(old_folders.rbegin(), old_folders.rend());
    for (const std::string& folder : old_folders) {
      if (!state.folders.count(folder))
        remove_empty_folder(root, folder);
    }
    close_folder(root);
  }
  for (const std::string& folder : state.folders)
    listed.push_back(folder + "/");
  std::sort(listed.begin(), listed.end());

  // Sorted, so that an unchanged run leaves the list unchanged too.
  std::string text;
  for (const std::string& path : listed) {
    text += path;
    text += '\n';
  }
  write_output_file(file_list_name, text);
  write_page_cache();
}

void forget_produced_files() {
  produced_files_state& state = produced();
  std::lock_guard<std::mutex> hold(state.lock);
  state.paths.clear();
  state.folders.clear();
  close_list(state);
}

}  // namespace treeweft
