// The writer of output files: compare with what is there, else write a
// temporary file beside it and rename it over the name.
#include "file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "progress.h"
#include "settings.h"

namespace treeweft {

file_writer_state file_writer;

namespace {

// What is found under a name before it is written.
struct existing_file {
  bool same = false;       // a regular file holding exactly the new bytes
  bool directory = false;  // a directory is in the way
  bool regular = false;    // a regular file, whose permissions are kept
  mode_t mode = 0;
};

// Reads what the regular file fd holds and compares it with bytes, a piece at
// a time, stopping at the first difference.
bool holds_bytes(int fd, std::string_view bytes) {
  char piece[1 << 16];
  size_t at = 0;
  for (;;) {
    ssize_t n = read(fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      return at == bytes.size();
    auto got = static_cast<size_t>(n);
    if (got > bytes.size() - at || std::memcmp(piece, bytes.data() + at, got) != 0)
      return false;
    at += got;
  }
}

// A link is not followed, and a FIFO or device under the name must not stop
// the run: only a regular file is read. What cannot be read is written anew.
existing_file examine(const std::string& path, std::string_view bytes) {
  existing_file found;
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return found;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    found.directory = S_ISDIR(st.st_mode);
    found.regular = S_ISREG(st.st_mode);
    found.mode = st.st_mode & 0777;
    found.same = found.regular && static_cast<unsigned long long>(st.st_size) == bytes.size() &&
                 holds_bytes(fd, bytes);
  }
  close(fd);
  return found;
}

// A name in the same directory as path that no other file has: hidden, short
// whatever the length of the page's name, and distinct across processes and
// threads.
std::string temporary_beside(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  name += ".treeweft-";
  name += std::to_string(getpid());
  name += '-';
  name += std::to_string(file_writer.temporaries++);
  name += ".tmp";
  return name;
}

// Opens a new temporary file beside path; O_EXCL refuses any existing name,
// a symbolic link included. Gives -1 with errno set when none can be made.
int create_temporary(const std::string& path, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = temporary_beside(path);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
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

write_result report_write_failure(const std::string& path, int error) {
  std::fprintf(stderr, "Failed to write %s: %s\n", path.c_str(), std::strerror(error));
  file_writer.failed = true;
  return write_result::failed;
}

write_result not_created() {
  file_writer.failed = true;
  return write_result::not_created;
}

}  // namespace

std::string output_path(std::string_view path) {
  const char* root = settings.output_directory;
  if (!root || !*root)
    return std::string(path);
  std::string joined = root;
  if (joined.back() != '/')
    joined += '/';
  joined += path;
  return joined;
}

write_result write_output_file(const std::string& path, std::string_view bytes) {
  const finished_file_counter counted;
  const std::string target = output_path(path);
  const existing_file found = examine(target, bytes);
  if (found.same)
    return write_result::unchanged;
  if (found.directory)
    return not_created();

  std::string temporary;
  int fd = create_temporary(target, temporary);
  if (fd < 0)
    return not_created();
  // A replaced file keeps its permissions, as it would if written in place.
  if (found.regular)
    fchmod(fd, found.mode);
  bool wrote = write_all(fd, bytes);
  int error = errno;
  if (close(fd) != 0 && wrote) {
    wrote = false;
    error = errno;
  }
  if (!wrote) {
    unlink(temporary.c_str());
    return report_write_failure(path, error);
  }
  if (rename(temporary.c_str(), target.c_str()) != 0) {
    unlink(temporary.c_str());
    return not_created();
  }
  return write_result::written;
}

void create_output_directory(const std::string& path) {
  mkdir(output_path(path).c_str(), 0777);
}

void finish_standard_output() {
  int error = 0;
  if (std::fflush(stdout) != 0)
    error = errno;
  // An earlier write that failed has left only the stream's error flag; its
  // error number is gone.
  if (!error && std::ferror(stdout))
    error = EIO;
  if (std::fclose(stdout) != 0 && !error)
    error = errno;
  if (error) {
    std::fprintf(stderr, "Failed to write stdout: %s\n", std::strerror(error));
    file_writer.failed = true;
  }
}

}  // namespace treeweft
