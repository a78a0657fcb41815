// The folders of the site: opened part by part from the output folder and
// never through a link, the folders the run made and could not make, and the
// lock that keeps two runs out of one output folder.
#include "site_folders.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "console.h"
#include "file_writer.h"
#include "page_worker.h"
#include "platform.h"
#include "stale_files.h"

namespace treeweft {

namespace {

// The links already reported.
std::mutex reported_links_lock;
std::set<std::string> reported_links;

// Reports, once a run, that the part `link` of a site path is a link.
void report_link(const std::string& link) {
  {
    std::lock_guard<std::mutex> hold(reported_links_lock);
    if (!reported_links.insert(link).second)
      return;
  }
  console_printf("Can't write into %s: it is a symbolic link\n", link.c_str());
  file_writer.failed = true;
}

// The folders of the site that this run made, by site path: no file stood in
// one of them before the run, so a name there is made without a look at what
// stands under it first (the unnamed file's link still refuses one that
// came to stand there).
std::mutex made_folders_lock;
std::set<std::string> made_folders;

bool is_made_folder(const std::string& folder) {
  std::lock_guard<std::mutex> hold(made_folders_lock);
  return made_folders.count(folder) != 0;
}

// The folders of the site that files are made in, held open for the run by
// site path ("" for the output folder): each was opened part by part from
// the output folder, never through a link, and a file is then made relative
// to it. A file thus costs no walk of its path, and no link that comes to
// stand on the way later leads it anywhere else.
struct held_folders_state {
  std::shared_mutex lock;
  std::unordered_map<std::string, site_folder> folders;
  size_t most = 0;  // how many may be held; known once one is
  bool knows_most = false;
};
held_folders_state held;

// The held folder `folder`, if it is held.
bool find_held(const std::string& folder, site_folder& found) {
  std::shared_lock<std::shared_mutex> hold(held.lock);
  auto it = held.folders.find(folder);
  if (it == held.folders.end())
    return false;
  found = it->second;
  return true;
}

// Holds the open folder fd as the site's folder `folder`, or closes it where
// another thread holds that folder already or no more may be held. What is
// held for the folder then, with fd -1 when nothing is.
site_folder hold_folder(const std::string& folder, int fd) {
  site_folder f;
  f.made = !folder.empty() && is_made_folder(folder);
  {
    std::unique_lock<std::shared_mutex> hold(held.lock);
    if (!held.knows_most) {
      held.most = folders_to_hold_open();
      held.knows_most = true;
    }
    auto it = held.folders.find(folder);
    if (it != held.folders.end()) {
      f = it->second;
    } else if (held.folders.size() < held.most) {
      f.fd = fd;
      held.folders.emplace(folder, f);
      return f;
    }
  }
  close_folder(fd);
  return f;
}

// The last answer of this thread, kept in its worker: a file is mostly in
// the folder of the file before.
struct last_site_folder {
  bool known = false;
  std::string folder;
  site_folder answer;
};

// Why the folders that could not be made were not, by site path: the
// reason a file in one of them cannot be created.
std::mutex unmade_folders_lock;
std::map<std::string, int> unmade_folders;

// Opens the folder `folder` of the site ("" for the output folder itself)
// part by part from the output folder, never through a link; with make,
// the missing parts are made on the way. -1 when it cannot be opened, with
// `link` set to the part that is a link when that is why.
int open_site_folder(const std::string& folder, bool make, std::string& link) {
  int fd = open_folder(output_path("."));
  for (size_t start = 0; fd >= 0 && start < folder.size();) {
    size_t slash = std::min(folder.find('/', start), folder.size());
    const std::string part = folder.substr(start, slash - start);
    const int error = make ? make_folder_in(fd, part) : 0;
    if (make && !error) {
      std::lock_guard<std::mutex> hold(made_folders_lock);
      made_folders.insert(folder.substr(0, slash));
    } else if (error && error != EEXIST) {
      std::lock_guard<std::mutex> hold(unmade_folders_lock);
      unmade_folders[folder.substr(0, slash)] = error;
    }
    int next = open_folder_in(fd, part);
    if (next < 0 && is_link_in(fd, part))
      link = folder.substr(0, slash);
    close_folder(fd);
    fd = next;
    start = slash + 1;
  }
  return fd;
}

}  // namespace

// A folder that is missing, or cannot be looked at, is left to the file's
// creation to report, and looked at again for the next file.
site_folder folder_of_site_path(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t length = slash == path.npos ? 0 : slash;
  last_site_folder& last = for_this_run<last_site_folder>();
  if (last.known && last.folder.size() == length && path.compare(0, length, last.folder) == 0)
    return last.answer;
  std::string folder = path.substr(0, length);
  site_folder found;
  if (!find_held(folder, found)) {
    std::string link;
    int fd = open_site_folder(folder, false, link);
    if (!link.empty()) {
      report_link(link);
      return {false, -1, false};
    }
    if (fd < 0)
      return {true, -1, !folder.empty() && is_made_folder(folder)};
    found = hold_folder(folder, fd);
  }
  last.known = true;
  last.folder = std::move(folder);
  last.answer = found;
  return found;
}

bool folder_is_real(const std::string& path) {
  return folder_of_site_path(path).real;
}

// The reason a file at the site path `path` could not be created, `error`
// as the system gave it: a folder that is missing because it could not be
// made (permission denied, say) gives that reason instead.
int reason_of_missing_folder(const std::string& path, int error) {
  if (error != ENOENT)
    return error;
  std::lock_guard<std::mutex> hold(unmade_folders_lock);
  for (size_t slash = path.find('/'); slash != path.npos; slash = path.find('/', slash + 1)) {
    auto it = unmade_folders.find(path.substr(0, slash));
    if (it != unmade_folders.end())
      return it->second;
  }
  return error;
}

void create_output_directory(const std::string& path) {
  note_produced_folder(path);
  std::string link;
  int fd = open_site_folder(path, true, link);
  if (fd >= 0)
    hold_folder(path, fd);
  if (!link.empty())
    report_link(link);
}

namespace {
struct output_folder_lock {
  int fd = -1;
  std::string path;
  int slot = -1;  // the lock file goes on a stop signal too
} folder_lock;
}  // namespace

bool take_output_folder() {
  folder_lock.path = output_path(lock_file_name);
  folder_lock.fd = take_folder_lock(folder_lock.path);
  if (folder_lock.fd < 0)
    return errno != EWOULDBLOCK;
  folder_lock.slot = keep_name_to_remove(folder_lock.path);
  return true;
}

void release_output_folder() {
  if (folder_lock.fd < 0)
    return;
  release_folder_lock(folder_lock.fd, folder_lock.path);
  forget_name_to_remove(folder_lock.slot);
  folder_lock = {};
}

void forget_checked_folders() {
  {
    std::unique_lock<std::shared_mutex> hold(held.lock);
    for (const auto& [folder, f] : held.folders)
      close_folder(f.fd);
    held.folders.clear();
    held.knows_most = false;  // the next run asks again
  }
  {
    std::lock_guard<std::mutex> hold(unmade_folders_lock);
    unmade_folders.clear();
  }
  {
    std::lock_guard<std::mutex> hold(made_folders_lock);
    made_folders.clear();
  }
  std::lock_guard<std::mutex> hold(reported_links_lock);
  reported_links.clear();
}

}  // namespace treeweft
