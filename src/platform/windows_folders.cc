// Folders on Windows: a folder is held open by a handle, which keeps it from
// being moved or removed, and what lies in it is named by its path; the
// lock of an output folder is a file the system removes when it is closed.
#include "windows_system.h"
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "platform.h"

namespace treeweft {

namespace {

// Folders held open: the handle keeps the folder from being moved or
// removed while it is held, and its path names what lies in it.
struct held_folder {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string path;
};

struct held_folders_state {
  std::mutex lock;
  std::vector<held_folder> folders;  // by number; a closed one has no handle
};

held_folders_state& held() {
  static held_folders_state state;
  return state;
}

std::string held_path(int folder, const std::string& name) {
  held_folders_state& h = held();
  std::lock_guard<std::mutex> hold(h.lock);
  if (folder < 0 || static_cast<size_t>(folder) >= h.folders.size())
    return name;
  return h.folders[static_cast<size_t>(folder)].path + "/" + name;
}

// Opens the folder at path, a link or junction there followed or, without
// follow, refused; -1 when there is no such folder.
int hold_folder(const std::string& path, bool follow) {
  const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (follow ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
  HANDLE h = open_of_kind(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, flags,
                          file_kind::directory, ENOTDIR);
  if (h == INVALID_HANDLE_VALUE)
    return -1;
  held_folders_state& state = held();
  std::lock_guard<std::mutex> hold(state.lock);
  size_t slot = 0;
  while (slot < state.folders.size() && state.folders[slot].handle != INVALID_HANDLE_VALUE)
    ++slot;
  if (slot == state.folders.size())
    state.folders.emplace_back();
  state.folders[slot] = {h, path};
  return static_cast<int>(slot);
}

}  // namespace

bool folder_identity(const std::string& path, file_identity& id) {
  HANDLE h = CreateFileW(system_path(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    return false;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool known = GetFileInformationByHandle(h, &info) != 0;
  if (!known)
    set_errno_from_system();
  CloseHandle(h);
  if (!known)
    return false;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    errno = ENOTDIR;
    return false;
  }
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

int make_folder(const std::string& path) {
  if (CreateDirectoryW(system_path(path).c_str(), nullptr))
    return 0;
  set_errno_from_system();
  return name_missing_folder(path);
}

bool remove_empty_folder(const std::string& path) {
  if (RemoveDirectoryW(system_path(path).c_str()))
    return true;
  set_errno_from_system();
  return false;
}

bool list_folder(const std::string& path, std::vector<std::string>& names) {
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileExW(system_path(path + "/*").c_str(), FindExInfoBasic, &found,
                              FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    return false;
  }
  do {
    names.push_back(utf8_of(found.cFileName));
  } while (FindNextFileW(h, &found));
  const bool whole = GetLastError() == ERROR_NO_MORE_FILES;
  FindClose(h);
  return whole;
}

int open_folder(const std::string& path) {
  return hold_folder(path, true);
}

int open_folder_in(int folder, const std::string& name) {
  return hold_folder(held_path(folder, name), false);
}

file_status status_in(int folder, const std::string& name) {
  return status_of(held_path(folder, name));
}

int open_file_in(int folder, const std::string& name, file_status& status) {
  return open_without_following(held_path(folder, name), status);
}

// Windows gets copies: a hard link there would keep the file in use.
bool link_file_in(int, const std::string&, const std::string&) {
  errno = EXDEV;
  return false;
}

bool remove_file_in(int folder, const std::string& name) {
  return remove_file(held_path(folder, name));
}

bool remove_folder_in(int folder, const std::string& name) {
  return remove_empty_folder(held_path(folder, name));
}

void close_folder(int folder) {
  held_folders_state& state = held();
  std::lock_guard<std::mutex> hold(state.lock);
  if (folder < 0 || static_cast<size_t>(folder) >= state.folders.size())
    return;
  held_folder& f = state.folders[static_cast<size_t>(folder)];
  if (f.handle != INVALID_HANDLE_VALUE)
    CloseHandle(f.handle);
  f = held_folder{};
}

int make_folder_in(int folder, const std::string& name) {
  return make_folder(held_path(folder, name));
}

bool is_link_in(int folder, const std::string& name) {
  const DWORD attributes = GetFileAttributesW(system_path(held_path(folder, name)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool list_folder_in(int folder, std::vector<std::string>& names) {
  std::string path;
  {
    held_folders_state& state = held();
    std::lock_guard<std::mutex> hold(state.lock);
    if (folder < 0 || static_cast<size_t>(folder) >= state.folders.size())
      return false;
    path = state.folders[static_cast<size_t>(folder)].path;
  }
  return list_folder(path, names);
}

// The lock is the file itself, opened for this process alone and removed
// by the system when it is closed, however the process ends.
int take_folder_lock(const std::string& path) {
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0,
                         nullptr, OPEN_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    set_errno_from_system();
    if (error == ERROR_SHARING_VIOLATION)
      errno = EWOULDBLOCK;
    return -1;
  }
  return descriptor_of(h, _O_RDWR);
}

void release_folder_lock(int lock, const std::string&) {
  _close(lock);  // which removes the file
}

}  // namespace treeweft
