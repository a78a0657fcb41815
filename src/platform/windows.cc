// The operating system's services on Windows. Paths are UTF-8 inside the
// program and wide outside it; a path too long for the old limit of 260
// characters is handed over in the long form (\\?\ and the full path).
// Files have no permission bits here and no names of unnamed files, so the
// writer uses temporary names and MoveFileExW to put them in place.
#include "windows_system.h"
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

// What the open handle h, of which info was read, leads to: a device is
// no regular file.
file_status status_of_open(HANDLE h, const BY_HANDLE_FILE_INFORMATION& info) {
  file_status status =
      status_from(info.dwFileAttributes,
                  (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
  if (status.kind == file_kind::regular && GetFileType(h) != FILE_TYPE_DISK)
    status.kind = file_kind::other;
  return status;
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
  status = status_of_open(h, info);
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
  status = status_of_open(h, info);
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

int create_unnamed_file_in(int) {
  errno = EOPNOTSUPP;
  return -1;
}

bool link_unnamed_file_in(int, int, const std::string&, bool) {
  errno = ENOSYS;
  return false;
}

// Folders here are paths kept in a table, so a held one saves nothing.
size_t folders_to_hold_open() {
  return 0;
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

bool file_identity_of(int fd, file_identity& id) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info))
    return false;
  id.volume = info.dwVolumeSerialNumber;
  id.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  return true;
}

namespace {

// What `read` finds in the regular file at path, opened without following
// a link; false for anything else.
template <class Read>
bool read_regular_file(const std::string& path, Read read) {
  file_status status;
  const int fd = open_without_following(path, status);
  if (fd < 0)
    return false;
  const bool known = status.kind == file_kind::regular && read(fd);
  _close(fd);
  return known;
}

}  // namespace

bool file_stamp_of(int fd, file_stamp& stamp) {
  HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info) ||
      status_of_open(h, info).kind != file_kind::regular ||
      !GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
    return false;
  stamp.volume = info.dwVolumeSerialNumber;
  stamp.index = (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  // Counts of 100 ns; only their equality matters.
  stamp.modified = basic.LastWriteTime.QuadPart;
  stamp.changed = basic.ChangeTime.QuadPart;
  return true;
}

bool regular_file_stamp(const std::string& path, file_stamp& stamp) {
  return read_regular_file(path, [&](int fd) { return file_stamp_of(fd, stamp); });
}

bool own_program_stamp(file_stamp& stamp) {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size())
    return false;
  name.resize(length);
  HANDLE h = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE)
    return false;
  const int fd = descriptor_of(h, _O_RDONLY);
  if (fd < 0)
    return false;
  const bool known = file_stamp_of(fd, stamp);
  _close(fd);
  return known;
}

bool regular_file_identity(const std::string& path, file_identity& id) {
  return read_regular_file(path, [&](int fd) { return file_identity_of(fd, id); });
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
