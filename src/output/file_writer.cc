// The writer of output files: compare with what is there, else write the
// bytes to a file that has no name yet and link it under the name (or, where
// that cannot be done or a file stands there, to a temporary file beside it
// that is renamed over the name).
#include "file_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "console.h"
#include "page_worker.h"
#include "platform.h"
#include "progress.h"
#include "settings.h"
#include "site_folders.h"
#include "stale_files.h"

namespace treeweft {

file_writer_state file_writer;

namespace {

// Reads the next bytes.size() bytes of the regular file fd and compares
// them with bytes, a piece at a time, stopping at the first difference.
bool next_bytes_match(int fd, std::string_view bytes) {
  char piece[1 << 16];
  while (!bytes.empty()) {
    long n = read_some(fd, piece, std::min(sizeof piece, bytes.size()));
    if (n <= 0)
      return false;
    auto got = static_cast<size_t>(n);
    if (std::memcmp(piece, bytes.data(), got) != 0)
      return false;
    bytes.remove_prefix(got);
  }
  return true;
}

// Whether fd has been read to its end.
bool at_end(int fd) {
  char c;
  return read_some(fd, &c, 1) == 0;
}

// Gives f's new file the temporary name `name`, which a stop signal
// removes until the name is given up.
void keep_temporary_name(output_file& f, std::string name) {
  f.temporary_path = std::move(name);
  f.temporary_slot = keep_name_to_remove(f.temporary_path);
}

// The temporary name is gone: renamed over the page, or removed.
void forget_temporary_name(output_file& f) {
  forget_name_to_remove(f.temporary_slot);
  f.temporary_slot = -1;
}

void remove_temporary(output_file& f) {
  if (f.temporary_path.empty())
    return;
  remove_file(f.temporary_path);
  forget_temporary_name(f);
}

// Makes f's temporary file; O_EXCL refuses any existing name, a symbolic
// link included. False, with errno set, when none can be made.
bool create_temporary(output_file& f) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = temporary_beside(f.target);
    // Kept before the file exists, so that no moment is left uncovered.
    keep_temporary_name(f, name);
    f.temporary = create_new_file(f.temporary_path, f.mode);
    if (f.temporary >= 0)
      return true;
    const int error = errno;
    forget_temporary_name(f);
    f.temporary_path.clear();
    if (error != EEXIST) {
      errno = error;
      return false;
    }
  }
  return false;
}

// The folder that holds path, for creating a file in it.
std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Whether an error from O_TMPFILE or linkat says that the system or file
// system cannot do it at all, rather than that this one file cannot be made.
bool is_unsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS ||
         error == EPERM || error == ENOENT;
}

// Makes f's file without a name in the folder where it goes (O_TMPFILE): a
// new file then costs no temporary name and no rename. False when the system
// cannot; the caller then makes a temporary file, which also reports the
// errors that would stop any file (a folder that cannot be written, say).
bool create_unnamed(output_file& f) {
  if (!file_writer.unnamed_files.load(std::memory_order_relaxed))
    return false;
  f.temporary =
      f.folder >= 0 ? create_unnamed_file_in(f.folder) : create_unnamed_file(folder_of(f.target));
  if (f.temporary >= 0)
    return true;
  if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
    file_writer.unnamed_files = false;
  return false;
}

// Gives the unnamed file fd the name path, which must be free: linkat never
// follows or replaces what stands there (EEXIST). The file is named through
// its descriptor, else through /proc when the system allows only that; when
// neither works, unnamed files are given up for the rest of the run.
// With a held folder (folder >= 0) the name is path's last part in it.
bool link_unnamed(int fd, int folder, const std::string& path) {
  auto link = [&](bool by_descriptor) {
    if (folder < 0)
      return link_unnamed_file(fd, path, by_descriptor);
    return link_unnamed_file_in(fd, folder, path.substr(path.rfind('/') + 1), by_descriptor);
  };
  if (file_writer.link_by_descriptor.load(std::memory_order_relaxed)) {
    if (link(true))
      return true;
    if (errno == EEXIST || !is_unsupported(errno))
      return false;
    file_writer.link_by_descriptor = false;
  }
  if (link(false))
    return true;
  int error = errno;
  if (error != EEXIST && is_unsupported(error))
    file_writer.unnamed_files = false;
  errno = error;
  return false;
}

// Appends the first `count` bytes of the file `from` to the file `to`;
// false, with errno set, when a read or write fails.
bool copy_start(int from, int to, size_t count) {
  char piece[1 << 16];
  for (size_t at = 0; at < count;) {
    long n = read_at(from, piece, std::min(sizeof piece, count - at), at);
    if (n == 0)
      errno = EIO;  // the file has become shorter
    if (n <= 0 || !write_all(to, {piece, static_cast<size_t>(n)}))
      return false;
    at += static_cast<size_t>(n);
  }
  return true;
}

void close_existing(output_file& f) {
  if (f.existing >= 0)
    close_file(f.existing);
  f.existing = -1;
}

// Takes the stamp of fd, the file that is to stand under f's name, just
// before it is closed, when the caller wants it.
void take_stamp(output_file& f, int fd) {
  if (f.want_stamp)
    f.stamped = file_stamp_of(fd, f.stamp);
}

// Notes that f's file is one the run failed to write.
void note_failed_file(const output_file& f) {
  std::lock_guard<std::mutex> hold(file_writer.failed_lock);
  file_writer.failed_paths.insert(f.path);
  file_writer.failed = true;
}

// No file could be made under f's name, for the reason `error`.
write_result not_created(output_file& f, int error) {
  f.error = error;
  close_existing(f);
  if (f.temporary >= 0) {
    close_file(f.temporary);
    remove_temporary(f);
    f.temporary = -1;
  }
  note_failed_file(f);
  return write_result::not_created;
}

// Reports that writing or closing f's file failed with `error`; the file,
// under whatever name it has, goes.
write_result failed_write(output_file& f, int error) {
  if (f.temporary >= 0)
    close_file(f.temporary);
  f.temporary = -1;
  remove_temporary(f);
  console_printf("Failed to write %s: %s\n", f.path.c_str(), std::strerror(error));
  note_failed_file(f);
  return write_result::failed;
}

// Closes f's temporary file, which holds the page, and renames it over the
// name.
write_result rename_temporary(output_file& f) {
  const int fd = f.temporary;
  f.temporary = -1;
  take_stamp(f, fd);
  if (close_file(fd) != 0)
    return failed_write(f, errno);
  if (!replace_file(f.temporary_path, f.target)) {
    const int error = errno;
    remove_temporary(f);
    return not_created(f, error);
  }
  forget_temporary_name(f);
  return write_result::written;
}

// Names f's unnamed file, which holds the page. Where something came to
// stand under the name since it was opened (a link, say), the file is named
// with a temporary name and renamed over it, as a temporary file would be;
// where it cannot be named at all, its bytes are copied to a temporary file.
write_result name_unnamed(output_file& f) {
  if (link_unnamed(f.temporary, f.folder, f.target)) {
    const int fd = f.temporary;
    f.temporary = -1;
    take_stamp(f, fd);
    if (close_file(fd) == 0)
      return write_result::written;
    const int error = errno;
    remove_file(f.target);  // nothing stood there before
    return failed_write(f, error);
  }
  // Each temporary name that is taken fails with EEXIST too.
  for (int attempt = 0; errno == EEXIST && attempt < 100; ++attempt) {
    keep_temporary_name(f, temporary_beside(f.target));
    // By path, as the temporary name is renamed and removed.
    if (link_unnamed(f.temporary, -1, f.temporary_path))
      return rename_temporary(f);
    const int error = errno;
    forget_temporary_name(f);
    f.temporary_path.clear();
    errno = error;
  }
  const int unnamed = f.temporary;
  f.temporary = -1;
  const bool made = create_temporary(f);
  const bool copied = made && copy_start(unnamed, f.temporary, f.handed);
  const int error = errno;
  close_file(unnamed);
  if (!made)
    return not_created(f, error);
  if (!copied)
    return failed_write(f, error);
  return rename_temporary(f);
}

// The bytes handed over so far differ from the existing file's: from now on
// they go to a new file, which starts with the part that was equal. It has
// no name until it is whole, where the system allows (else a temporary one).
void start_replacing(output_file& f) {
  if (create_unnamed(f)) {
    if (f.mode)
      set_permissions(f.temporary, f.mode);
    if (!copy_start(f.existing, f.temporary, f.handed))
      f.error = errno;
  } else if (!create_temporary(f)) {
    f.lost = true;
    f.error = errno;
  } else if (!copy_start(f.existing, f.temporary, f.handed))
    f.error = errno;
  close_existing(f);
}

}  // namespace

std::string temporary_beside(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  name += ".treeweft-";
  static const std::string pid = std::to_string(process_number());
  name += pid;
  name += '-';
  name += std::to_string(file_writer.temporaries++);
  name += ".tmp";
  return name;
}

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

// A regular file already there is kept open for the comparison, and its
// folder is not checked: if the bytes do not change, nothing is written.
// Otherwise the file the bytes go to is made now, which shows that one can be.
bool open_output_file(output_file& f, const std::string& path) {
  note_produced_file(path);  // even if it fails: a file still there is not stale
  f = output_file{};
  f.path = path;
  f.target = output_path(path);
  const site_folder folder = folder_of_site_path(path);
  if (!folder.real) {
    f.in_linked_folder = true;
    not_created(f, ELOOP);
    count_finished_file();
    return false;
  }
  f.folder = folder.fd;
  file_status st;
  int fd = folder.made     ? -1
           : f.folder >= 0 ? open_file_in(f.folder, path.substr(path.rfind('/') + 1), st)
                           : open_without_following(f.target, st);
  if (fd >= 0 && st.kind == file_kind::regular) {
    f.existing = fd;
    f.existing_size = st.size;
    f.mode = st.permissions & 0777;
    return true;
  }
  if (fd >= 0)
    close_file(fd);
  const bool directory = fd >= 0 && st.kind == file_kind::directory;
  if (directory || !(create_unnamed(f) || create_temporary(f))) {
    not_created(f, directory ? EISDIR : reason_of_missing_folder(path, errno));
    count_finished_file();  // a file that cannot be made is done with too
    return false;
  }
  return true;
}

// The bytes are compared with the existing file while they match it, else
// written.
void write_output_part(output_file& f, std::string_view bytes) {
  if (f.existing >= 0 &&
      (f.handed + bytes.size() > f.existing_size || !next_bytes_match(f.existing, bytes)))
    start_replacing(f);
  if (f.existing < 0 && !f.lost && !f.error && f.temporary >= 0 && !write_all(f.temporary, bytes))
    f.error = errno;
  f.handed += bytes.size();
}

write_result close_output_file(output_file& f, std::string_view bytes) {
  const finished_file_counter counted;
  if (f.existing >= 0 && f.handed + bytes.size() == f.existing_size &&
      next_bytes_match(f.existing, bytes) && at_end(f.existing)) {
    take_stamp(f, f.existing);
    close_existing(f);
    return write_result::unchanged;
  }
  if (f.existing >= 0)
    start_replacing(f);
  write_output_part(f, bytes);
  if (f.lost || f.temporary < 0)
    return not_created(f, f.error ? f.error : EIO);
  if (f.error)
    return failed_write(f, f.error);
  return f.temporary_path.empty() ? name_unnamed(f) : rename_temporary(f);
}

write_result write_output_file(output_file& f, const std::string& path, std::string_view bytes) {
  if (!open_output_file(f, path))
    return write_result::not_created;
  return close_output_file(f, bytes);
}

write_result link_output_file(const std::string& path, int folder, const std::string& name) {
  note_produced_file(path);
  if (!folder_is_real(path))
    return write_result::not_created;
  const std::string target = output_path(path);
  file_status status;
  int source = open_file_in(folder, name, status);
  file_identity wanted, there;
  const bool known =
      source >= 0 && status.kind == file_kind::regular && file_identity_of(source, wanted);
  if (source >= 0)
    close_file(source);
  if (!known)
    return write_result::not_created;
  if (regular_file_identity(target, there) && there == wanted) {
    count_finished_file();
    return write_result::unchanged;
  }
  output_file f;
  f.path = path;
  f.target = target;
  keep_temporary_name(f, temporary_beside(target));
  if (!link_file_in(folder, name, f.temporary_path)) {
    forget_temporary_name(f);
    return write_result::not_created;
  }
  // What was linked must still be the file looked at.
  if (!regular_file_identity(f.temporary_path, there) || there != wanted ||
      !replace_file(f.temporary_path, target)) {
    remove_temporary(f);
    return write_result::not_created;
  }
  forget_temporary_name(f);
  count_finished_file();
  return write_result::written;
}

write_result write_output_file(const std::string& path, std::string_view bytes) {
  output_file f;
  return write_output_file(f, path, bytes);
}

void print_not_created(const char* what, const output_file& f) {
  if (f.in_linked_folder)
    return;  // the link was reported, once for all its files
  console_printf("Failed to create %s %s: %s\n", what, f.path.c_str(),
                 std::strerror(f.error ? f.error : EIO));
}

void note_incomplete_file(const output_file& f) {
  note_failed_file(f);
}

long failed_file_count() {
  std::lock_guard<std::mutex> hold(file_writer.failed_lock);
  return static_cast<long>(file_writer.failed_paths.size());
}

void read_output_file(const std::string& path, page_stream& out) {
  file_status st;
  int fd = open_without_following(output_path(path), st);
  if (fd < 0)
    return;
  while (st.kind == file_kind::regular) {
    reserve_page_stream(out, 1 << 16);
    long n = read_some(fd, out.data + out.size, out.capacity - out.size);
    if (n <= 0)
      break;
    out.size += static_cast<size_t>(n);
  }
  close_file(fd);
}

void print_creating(const std::string& path) {
  if (!settings.quiet)
    console_printf("Creating %s\n", path.c_str());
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
    console_printf("Failed to write stdout: %s\n", std::strerror(error));
    file_writer.failed = true;
  }
}

}  // namespace treeweft
