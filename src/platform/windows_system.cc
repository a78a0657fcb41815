// Paths, texts and errors as the Windows services share them.
#include "windows_system.h"
// After windows.h:
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace treeweft {

namespace {

// Beyond this many characters a path goes in the long form.
constexpr size_t longest_plain_path = 240;

}  // namespace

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

}  // namespace treeweft
