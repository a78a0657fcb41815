// The operating system's services on Windows. Paths are UTF-8 inside the
// program and wide outside it; a path too long for the old limit of 260
// characters is handed over in the long form (\\?\ and the full path).
// Files have no permission bits here and no names of unnamed files, so the
// writer uses temporary names and MoveFileExW to put them in place.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h:
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "kept_names.h"
#include "platform.h"

namespace treeweft {

namespace {

// Beyond this many characters a path goes in the long form.
constexpr size_t longest_plain_path = 240;

std::wstring wide_of(std::string_view text) {
  if (text.empty())
    return {};
  const int size = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
  int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

std::string utf8_of(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1)
    return {};
  std::string text(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
  text.pop_back();  // the terminator
  return text;
}

// The path as Windows takes it: back slashes, and the long form when long.
std::wstring system_path(std::string_view path) {
  std::wstring wide = wide_of(path);
  for (wchar_t& c : wide) {
    if (c == L'/')
      c = L'\\';
  }
  if (wide.size() <= longest_plain_path || wide.starts_with(L"\\\\?\\"))
    return wide;
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0)
    return wide;
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.starts_with(L"\\\\"))  // a share: \\server\share\...
    return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// errno for the last Windows error.
int set_errno_from_system() {
  switch (GetLastError()) {
  case ERROR_FILE_NOT_FOUND:
  case ERROR_PATH_NOT_FOUND:
  case ERROR_INVALID_DRIVE:
  case ERROR_BAD_NETPATH:
  case ERROR_BAD_NET_NAME:
    errno = ENOENT;
    break;
  case ERROR_FILE_EXISTS:
  case ERROR_ALREADY_EXISTS:
    errno = EEXIST;
    break;
  case ERROR_ACCESS_DENIED:
  case ERROR_SHARING_VIOLATION:
  case ERROR_LOCK_VIOLATION:
  case ERROR_WRITE_PROTECT:
    errno = EACCES;
    break;
  case ERROR_DIR_NOT_EMPTY:
    errno = ENOTEMPTY;
    break;
  case ERROR_DIRECTORY:
    errno = ENOTDIR;
    break;
  case ERROR_DISK_FULL:
  case ERROR_HANDLE_DISK_FULL:
    errno = ENOSPC;
    break;
  case ERROR_FILENAME_EXCED_RANGE:
    errno = ENAMETOOLONG;
    break;
  case ERROR_NOT_ENOUGH_MEMORY:
  case ERROR_OUTOFMEMORY:
    errno = ENOMEM;
    break;
  default:
    errno = EIO;
    break;
  }
  return errno;
}

// Windows says "path not found" where a file stands in place of a folder
// of the path; POSIX says "not a directory", and so does this.
int name_missing_folder(const std::string& path) {
  if (errno != ENOENT)
    return errno;
  for (size_t slash = path.find_last_of("/\\"); slash != 0 && slash != path.npos;
       slash = path.find_last_of("/\\", slash - 1)) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExW(system_path(path.substr(0, slash)).c_str(), GetFileExInfoStandard,
                             &data)) {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        errno = ENOTDIR;
      break;
    }
  }
  return errno;
}

file_status status_from(DWORD attributes, unsigned long long size) {
  file_status s;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
    s.kind = file_kind::other;  // a link or junction, never followed
  else if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    s.kind = file_kind::directory;
  else
    s.kind = file_kind::regular;
  s.size = s.kind == file_kind::regular ? size : 0;
  return s;
}

// A descriptor for the handle; the handle is closed when that fails.
int descriptor_of(HANDLE h, int flags) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), flags | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) {
    CloseHandle(h);
    errno = EMFILE;
  }
  return fd;
}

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

// CreateFileW, when what it opens is of the kind wanted; else no handle,
// with errno from the system or, for another kind, wrong_kind.
HANDLE open_of_kind(const std::string& path, DWORD access, DWORD share, DWORD disposition,
                    DWORD flags, file_kind wanted, int wrong_kind) {
  HANDLE h =
      CreateFileW(system_path(path).c_str(), access, share, nullptr, disposition, flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    return h;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info) ||
      status_from(info.dwFileAttributes, 0).kind != wanted) {
    CloseHandle(h);
    errno = wrong_kind;
    return INVALID_HANDLE_VALUE;
  }
  return h;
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

UINT console_code_page = 0;

void restore_console_code_page() {
  SetConsoleOutputCP(console_code_page);
}

}  // namespace

char** utf8_arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide || count != argc)
    return argv;
  // Kept for the life of the process, as argv is.
  auto** args = new char*[static_cast<size_t>(count) + 1];
  for (int i = 0; i < count; ++i) {
    std::string text = utf8_of(wide[i]);
    args[i] = new char[text.size() + 1];
    std::copy(text.c_str(), text.c_str() + text.size() + 1, args[i]);
  }
  args[count] = nullptr;
  LocalFree(wide);
  // The program's name as a person types it, as messages show it: the
  // name without its folder and ".exe".
  if (count > 0) {
    std::string_view name = args[0];
    name = name.substr(name.find_last_of("\\/:") + 1);  // npos + 1 is 0
    if (name.size() > 4 && _stricmp(name.data() + name.size() - 4, ".exe") == 0)
      name.remove_suffix(4);
    args[0] = const_cast<char*>(name.data());
    args[0][name.size()] = '\0';
  }
  return args;
}

void use_binary_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  // Messages name files in UTF-8; a console shows them as such.
  if (is_console(2)) {
    console_code_page = GetConsoleOutputCP();
    if (console_code_page != CP_UTF8 && SetConsoleOutputCP(CP_UTF8))
      std::atexit(restore_console_code_page);
  }
}

bool is_console(int stream) {
  const DWORD which = stream == 0   ? STD_INPUT_HANDLE
                      : stream == 1 ? STD_OUTPUT_HANDLE
                                    : STD_ERROR_HANDLE;
  HANDLE h = GetStdHandle(which);
  DWORD mode;
  // The NUL device passes the C library's test; only a console has a mode.
  return h != INVALID_HANDLE_VALUE && h != nullptr && GetConsoleMode(h, &mode) != 0;
}

const char* end_of_input_keys() {
  return "Ctrl+Z and Enter";
}

unsigned long process_number() {
  return GetCurrentProcessId();
}

void give_back_free_memory() {}

int processors_in_cpu_mask() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
    return 0;
  int count = 0;
  for (; process; process &= process - 1)
    ++count;
  return count;
}

std::vector<std::string> cpu_quotas() {
  return {};
}

std::string absolute_folder(const std::string& path) {
  std::wstring wide = system_path(path);
  DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0)
    return {};
  std::wstring full(n, L'\0');
  n = GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
  full.resize(n);
  if (full.starts_with(L"\\\\?\\"))
    full.erase(0, 4);
  while (full.size() > 3 && full.back() == L'\\')  // C:\ keeps its own
    full.pop_back();
  return utf8_of(full.c_str());
}

std::string path_in_folder(const std::string& folder, const std::string& name) {
  const bool ends = folder.empty() || folder.back() == '\\' || folder.back() == '/';
  return ends ? folder + name : folder + "\\" + name;
}

std::filesystem::path filesystem_path(const std::string& path) {
  return std::filesystem::path(wide_of(path));
}

std::string utf8_path(const std::filesystem::path& path) {
  return utf8_of(path.generic_wstring().c_str());
}

bool utc_time(std::time_t t, std::tm& parts) {
  return gmtime_s(&parts, &t) == 0;
}

FILE* open_stream(const char* path, const char* mode) {
  std::wstring wide_mode = wide_of(mode);
  wide_mode += L'b';
  return _wfopen(system_path(path).c_str(), wide_mode.c_str());
}

bool regular_file_size(FILE* f, unsigned long long& size) {
  struct _stat64 st;
  if (_fstat64(_fileno(f), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
    return false;
  size = static_cast<unsigned long long>(st.st_size);
  return true;
}

int open_without_following(const std::string& path, file_status& status) {
  HANDLE h =
      CreateFileW(system_path(path).c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    set_errno_from_system();
    CloseHandle(h);
    return -1;
  }
  status =
      status_from(info.dwFileAttributes,
                  (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (status.kind == file_kind::regular && GetFileType(h) != FILE_TYPE_DISK)
    status.kind = file_kind::other;  // a device
  return descriptor_of(h, _O_RDONLY);
}

int open_regular_file(const std::string& path, file_status& status) {
  status = {};
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    return -1;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) {
    status.kind = file_kind::other;  // a pipe or a device
    CloseHandle(h);
    return -1;
  }
  status =
      status_from(info.dwFileAttributes,
                  (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (status.kind == file_kind::regular && GetFileType(h) != FILE_TYPE_DISK)
    status.kind = file_kind::other;
  if (status.kind != file_kind::regular) {
    CloseHandle(h);
    return -1;
  }
  return descriptor_of(h, _O_RDONLY);
}

int create_new_file(const std::string& path, unsigned) {
  HANDLE h = CreateFileW(system_path(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    set_errno_from_system();
    name_missing_folder(path);
    return -1;
  }
  return descriptor_of(h, _O_RDWR);
}

int create_unnamed_file(const std::string&) {
  errno = EOPNOTSUPP;
  return -1;
}

bool link_unnamed_file(int, const std::string&, bool) {
  errno = ENOSYS;
  return false;
}

long read_some(int fd, char* buffer, size_t n) {
  return _read(fd, buffer, static_cast<unsigned>(std::min<size_t>(n, INT_MAX)));
}

long read_at(int fd, char* buffer, size_t n, unsigned long long offset) {
  if (_lseeki64(fd, static_cast<long long>(offset), SEEK_SET) < 0)
    return -1;
  return read_some(fd, buffer, n);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    int n =
        _write(fd, bytes.data(), static_cast<unsigned>(std::min<size_t>(bytes.size(), 1 << 30)));
    if (n < 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int close_file(int fd) {
  return _close(fd);
}

void set_permissions(int, unsigned) {}

file_status status_of(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(system_path(path).c_str(), GetFileExInfoStandard, &data))
    return {};
  return status_from(
      data.dwFileAttributes,
      (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
}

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

bool replace_file(const std::string& from, const std::string& to) {
  if (MoveFileExW(system_path(from).c_str(), system_path(to).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  set_errno_from_system();
  return false;
}

bool remove_file(const std::string& path) {
  if (DeleteFileW(system_path(path).c_str()))
    return true;
  set_errno_from_system();
  return false;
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

bool file_identity_of(int fd, file_identity& id) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info))
    return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

bool regular_file_identity(const std::string& path, file_identity& id) {
  file_status status;
  int fd = open_without_following(path, status);
  if (fd < 0)
    return false;
  const bool known = status.kind == file_kind::regular && file_identity_of(fd, id);
  _close(fd);
  return known;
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

int open_to_append(const std::string& path) {
  // ELOOP: a link or folder stands there.
  HANDLE h =
      open_of_kind(path, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES,
                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_ALWAYS,
                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, file_kind::regular, ELOOP);
  if (h == INVALID_HANDLE_VALUE)
    return -1;
  return descriptor_of(h, _O_WRONLY | _O_APPEND);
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

namespace {

// The names to remove when the console stops the process.
kept_names<wchar_t> names_to_remove;

BOOL WINAPI remove_kept_names(DWORD) {
  remove_kept(names_to_remove, [](const wchar_t* path) { DeleteFileW(path); });
  return FALSE;  // the process then ends as it would have
}

}  // namespace

int keep_name_to_remove(const std::string& path) {
  return keep_name(names_to_remove, system_path(path));
}

void forget_name_to_remove(int slot) {
  forget_name(names_to_remove, slot);
}

void remove_kept_names_on_stop_signals() {
  SetConsoleCtrlHandler(remove_kept_names, TRUE);
}

void report_file_size_limit_as_error() {}  // Windows has no file-size limit signal

}  // namespace treeweft
