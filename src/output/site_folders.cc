// The folders of the site: opened part by part from the output folder and
// never through a link, the folders the run made and could not make, and the
// lock that keeps two runs out of one output folder.
#include "site_folders.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <set>
#include <string>

#include "console.h"
#include "file_writer.h"
#include "page_worker.h"
#include "platform.h"
#include "stale_files.h"

namespace treeweft {

namespace {

// The folders of the site that are known to be real folders, reached
// from the output folder without a link: the last one this thread
// checked (kept in its worker), and the links already reported.
struct checked_folder {
  std::string folder;
};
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
// came to stand there). Each thread keeps its last answer in its worker.
std::mutex made_folders_lock;
std::set<std::string> made_folders;
struct made_folder_answer {
  bool known = false;
  std::string folder;
  bool made = false;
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

// Whether the folder of the site path `path` is one this run made.
bool in_made_folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == path.npos)
    return false;
  made_folder_answer& last = for_this_run<made_folder_answer>();
  if (!last.known || path.compare(0, slash, last.folder) != 0 || last.folder.size() != slash) {
    last.known = true;
    last.folder.assign(path, 0, slash);
    std::lock_guard<std::mutex> hold(made_folders_lock);
    last.made = made_folders.count(last.folder) != 0;
  }
  return last.made;
}

// Whether the folder of the site path `path` is reached without a link; a
// link is reported. A folder that is missing, or cannot be looked at, is
// left to the file's creation to report.
bool folder_is_real(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == path.npos)
    return true;
  const std::string folder = path.substr(0, slash);
  std::string& checked = for_this_run<checked_folder>().folder;
  if (folder == checked)
    return true;
  std::string link;
  int fd = open_site_folder(folder, false, link);
  if (fd >= 0) {
    close_folder(fd);
    checked = folder;
  }
  if (!link.empty())
    report_link(link);
  return link.empty();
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
    close_folder(fd);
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
