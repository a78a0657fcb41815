// The operating system's services on POSIX systems (Linux first: unnamed
// files need O_TMPFILE and linkat, and fail cleanly where they are missing).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform.h"

namespace treeweft {

namespace {

file_status status_from(const struct stat& st) {
  file_status s;
  s.kind = S_ISREG(st.st_mode)   ? file_kind::regular
           : S_ISDIR(st.st_mode) ? file_kind::directory
                                 : file_kind::other;
  s.size = S_ISREG(st.st_mode) ? static_cast<unsigned long long>(st.st_size) : 0;
  s.permissions = st.st_mode & 07777;
  return s;
}

}  // namespace

char** utf8_arguments(int, char** argv) {
  return argv;  // the names are bytes, and the pages keep them as given
}

void use_binary_standard_streams() {}

bool is_console(int stream) {
  return isatty(stream) == 1;
}

const char* end_of_input_keys() {
  return "Ctrl+D";
}

unsigned long process_number() {
  return static_cast<unsigned long>(getpid());
}

bool utc_time(std::time_t t, std::tm& parts) {
  return gmtime_r(&t, &parts) != nullptr;
}

FILE* open_stream(const char* path, const char* mode) {
  return std::fopen(path, mode);  // binary and text are one here
}

bool regular_file_size(FILE* f, unsigned long long& size) {
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  size = static_cast<unsigned long long>(st.st_size);
  return true;
}

int open_without_following(const std::string& path, file_status& status) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  if (fd >= 0)
    status = status_from(st);
  return fd;
}

int create_new_file(const std::string& path, unsigned permissions) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 && permissions)
    fchmod(fd, permissions);
  return fd;
}

int create_unnamed_file(const std::string& folder) {
  return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool link_unnamed_file(int fd, const std::string& path, bool by_descriptor) {
  if (by_descriptor)
    return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
  std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

long read_some(int fd, char* buffer, size_t n) {
  ssize_t got;
  while ((got = read(fd, buffer, n)) < 0 && errno == EINTR) {
  }
  return static_cast<long>(got);
}

long read_at(int fd, char* buffer, size_t n, unsigned long long offset) {
  ssize_t got;
  while ((got = pread(fd, buffer, n, static_cast<off_t>(offset))) < 0 && errno == EINTR) {
  }
  return static_cast<long>(got);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

int close_file(int fd) {
  return close(fd);
}

void set_permissions(int fd, unsigned permissions) {
  fchmod(fd, permissions);
}

file_status status_of(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0)
    return {};
  return status_from(st);
}

bool folder_identity(const std::string& path, file_identity& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool replace_file(const std::string& from, const std::string& to) {
  return rename(from.c_str(), to.c_str()) == 0;
}

bool remove_file(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

int make_folder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

bool remove_empty_folder(const std::string& path) {
  return rmdir(path.c_str()) == 0;
}

bool list_folder(const std::string& path, std::vector<std::string>& names) {
  DIR* d = opendir(path.c_str());
  if (!d)
    return false;
  errno = 0;
  while (const dirent* e = readdir(d))
    names.emplace_back(e->d_name);
  const bool whole = errno == 0;
  closedir(d);
  return whole;
}

int open_folder(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int open_folder_in(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

file_status status_in(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return {};
  return status_from(st);
}

bool remove_file_in(int folder, const std::string& name) {
  return unlinkat(folder, name.c_str(), 0) == 0;
}

bool remove_folder_in(int folder, const std::string& name) {
  return unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0;
}

void close_folder(int folder) {
  close(folder);
}

}  // namespace treeweft
