// The operating system's services on POSIX systems (Linux first: unnamed
// files need O_TMPFILE and linkat, and fail cleanly where they are missing).
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "kept_names.h"
#include "platform.h"

namespace treeweft {

namespace {

// The kind follows the call that filled st: after lstat a symbolic link comes out as other, after
// stat it has the kind of its target.
file_status status_from(const struct stat& st) {
  file_status s;
  s.kind = S_ISREG(st.st_mode)   ? file_kind::regular
           : S_ISDIR(st.st_mode) ? file_kind::directory
                                 : file_kind::other;
  // st_size is kept for regular files alone; folders, links and devices report 0.
  s.size = S_ISREG(st.st_mode) ? static_cast<unsigned long long>(st.st_size) : 0;
  // The mask drops the file type and keeps the permission, set-id and sticky bits: mode 0100644
  // gives 0644.
  s.permissions = st.st_mode & 07777;
  // Nanoseconds since the epoch, widened before the multiplication so that a narrower time_t
  // cannot overflow: 2 s and 5 ns give 2000000005.
  s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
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

// glibc keeps freed memory for later allocations; malloc_trim hands unused pages back to the
// system. With other C libraries this does nothing.
void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

// Counts the processors the caller may run on, which can be fewer than are online. The online
// count is the fallback, and 0 means that neither is known.
int processors_in_cpu_mask() {
  // A mask wider than the default set's 1,024 processors is asked for again
  // in a larger set.
  for (int size = 1024; size <= (1 << 16); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set)
      break;
    // The size is rounded up to whole mask words; the kernel call and the count must both be given
    // this same size.
    const size_t bytes = CPU_ALLOC_SIZE(size);
    const bool known = sched_getaffinity(0, bytes, set) == 0;
    const int count = known ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (known)
      return count;
    // EINVAL is the answer to a set smaller than the kernel's own mask, so the size doubles from
    // 1,024 up to 65,536. A larger set would not cure another error.
    if (errno != EINVAL)
      break;
  }
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 && online < INT_MAX ? static_cast<int>(online) : 0;
}

namespace {

// The first line of the file at path, without its newline; false when it
// cannot be read.
bool first_line_of(const std::string& path, std::string& line) {
  FILE* f = std::fopen(path.c_str(), "r");
  if (!f)
    return false;
  // A line longer than 255 bytes is cut there. An empty file counts as unreadable, because fgets
  // then returns null.
  char buffer[256];
  const bool read = std::fgets(buffer, sizeof buffer, f) != nullptr;
  std::fclose(f);
  if (!read)
    return false;
  line = buffer;
  if (!line.empty() && line.back() == '\n')
    line.pop_back();
  return true;
}

// The quota of each group from `group` (a path in the hierarchy mounted at
// root) up to the top, read by `quota_of` from a group's folder.
template <typename quota_reader>
void add_group_quotas(const std::string& root, std::string group, quota_reader quota_of,
                      std::vector<std::string>& quotas) {
  // For "/a/b" this reads root/a/b, then root/a, then root itself with an empty group, so the
  // quotas come innermost first.
  while (true) {
    std::string text;
    // A group whose quota cannot be read is passed over and the climb goes on, since a group
    // higher up may still set a limit.
    if (quota_of(root + group, text))
      quotas.push_back(text);
    const size_t slash = group.rfind('/');
    if (group.empty() || slash == std::string::npos)
      return;
    group.erase(slash);
  }
}

}  // namespace

std::vector<std::string> cpu_quotas() {
  std::vector<std::string> quotas;
  FILE* f = std::fopen("/proc/self/cgroup", "r");
  if (!f)
    return quotas;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, f)) {
    // "ID:CONTROLLERS:PATH": ID 0 and no controllers in the unified
    // hierarchy, a list holding "cpu" in the older one.
    std::string line = buffer;
    if (!line.empty() && line.back() == '\n')
      line.pop_back();
    const size_t first = line.find(':');
    // A missing first colon is passed on as npos, so the one test below rejects a line lacking
    // either colon.
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos)
      continue;
    // "4:cpu,cpuacct:/x" gives the controllers "cpu,cpuacct" and the group "/x".
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string group = line.substr(second + 1);
    // The top group becomes empty so that its folder is read once; "/" would be read as root + "/"
    // and then again as root.
    if (group == "/")
      group.clear();
    if (line.compare(0, first, "0") == 0 && controllers.empty()) {
      add_group_quotas(
          "/sys/fs/cgroup", group,
          [](const std::string& dir, std::string& text) {
            return first_line_of(dir + "/cpu.max", text);
          },
          quotas);
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
      // The commas put around the list make "cpu" match as a whole name: ",cpu,cpuacct," holds
      // ",cpu,", while ",cpuacct," alone does not.
      add_group_quotas(
          "/sys/fs/cgroup/cpu", group,
          [](const std::string& dir, std::string& text) {
            std::string quota, period;
            if (!first_line_of(dir + "/cpu.cfs_quota_us", quota) ||
                !first_line_of(dir + "/cpu.cfs_period_us", period))
              return false;
            // Brings the two older files into the "quota period" form of cpu.max: 50000 and 100000
            // give "50000 100000", and a quota of -1, no limit, gives "max 100000".
            text = (quota == "-1" ? "max" : quota) + " " + period;
            return true;
          },
          quotas);
    }
  }
  std::fclose(f);
  return quotas;
}

// Works on the text of the path: the folder need not exist and links are not resolved. An empty
// string means failure.
std::string absolute_folder(const std::string& path) {
  std::error_code error;
  std::filesystem::path top = std::filesystem::absolute(path, error);
  if (error)
    return {};
  top = top.lexically_normal();
  // Normalizing "/a/b/../c/" leaves "/a/c/", whose file name is empty; its parent is "/a/c". The
  // root stays "/", being its own parent.
  if (!top.has_filename())
    top = top.parent_path();
  return top.string();
}

// An empty folder leaves the name relative to the current folder rather than turning it into a
// path from the root.
std::string path_in_folder(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::filesystem::path filesystem_path(const std::string& path) {
  return std::filesystem::path(path);
}

std::string utf8_path(const std::filesystem::path& path) {
  return path.generic_string();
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

// AT_FDCWD resolves a relative path from the current folder. A link is refused as the last part of
// the path alone; links among the folders before it are followed.
int open_without_following(const std::string& path, file_status& status) {
  return open_file_in(AT_FDCWD, path, status);
}

// Links are followed. On -1 the status can still tell why: it is blank when stat fails, and holds
// the kind found when that is not a regular file.
int open_regular_file(const std::string& path, file_status& status) {
  struct stat st;
  status = {};
  if (stat(path.c_str(), &st) != 0)
    return -1;
  status = status_from(st);
  if (status.kind != file_kind::regular)
    return -1;
  // What stands there may have changed since: O_NONBLOCK keeps a FIFO from
  // holding the open, and fstat tells what was opened.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return -1;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    status.kind = file_kind::other;
    close(fd);
    return -1;
  }
  // Taken again from the descriptor, so that size and time describe the file opened and not one
  // that stood there earlier.
  status = status_from(st);
  return fd;
}

// O_EXCL makes this fail if anything has the name already, even a dangling link. The umask narrows
// 0666, but not fchmod, so nonzero permissions are set exactly; 0 keeps the umask's result.
int create_new_file(const std::string& path, unsigned permissions) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd >= 0 && permissions)
    fchmod(fd, permissions);
  return fd;
}

// The file vanishes when its last descriptor closes unless link_unnamed_file names it first.
int create_unnamed_file(const std::string& folder) {
  return open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

// An existing name is never replaced: linkat fails with EEXIST. Linking by descriptor may need a
// privilege, while the other way needs /proc mounted.
bool link_unnamed_file(int fd, const std::string& path, bool by_descriptor) {
  if (by_descriptor)
    return linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
  std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  // The /proc entry is itself a link, so it must be followed to reach the open file.
  return linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// "." stands for the folder behind the descriptor, so the file lands there even if the folder has
// been renamed since.
int create_unnamed_file_in(int folder) {
  return openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
}

bool link_unnamed_file_in(int fd, int folder, const std::string& name, bool by_descriptor) {
  if (by_descriptor)
    return linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0;
  std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, proc_path.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Half of what the process may open, so that the threads' own files and
// folders, and a program's beside them, always find room.
size_t folders_to_hold_open() {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
    return 512;
  // A limit of 1,024 gives 512, and 1,048,576 is capped at 8,192.
  return static_cast<size_t>(std::min<rlim_t>(limit.rlim_cur / 2, 8192));
}

// Returns 0 at the end of the input and -1 on error, and may return fewer than n bytes before the
// end. A read interrupted by a signal is repeated.
long read_some(int fd, char* buffer, size_t n) {
  ssize_t got;
  while ((got = read(fd, buffer, n)) < 0 && errno == EINTR) {
  }
  return static_cast<long>(got);
}

// pread leaves the descriptor's position alone, so threads can read different places through one
// descriptor.
long read_at(int fd, char* buffer, size_t n, unsigned long long offset) {
  ssize_t got;
  while ((got = pread(fd, buffer, n, static_cast<off_t>(offset))) < 0 && errno == EINTR) {
  }
  return static_cast<long>(got);
}

// One write may take part of the bytes: if 4 of 10 go out, the next turn offers the other 6. On
// false, some bytes may already be written.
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

// Not repeated after EINTR: Linux has released the descriptor by then, and another thread may
// already have been given its number.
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

// Links are followed, so two paths that lead to one folder give the same identity.
bool folder_identity(const std::string& path, file_identity& id) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return false;
  if (!S_ISDIR(st.st_mode)) {
    // stat succeeded and so gave no reason; errno is set for callers that report it.
    errno = ENOTDIR;
    return false;
  }
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

// An existing file at `to` is replaced in one step, with no moment when the name is missing. Both
// paths must be on one file system.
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

namespace {

// Reads the names of the open folder d and closes it.
bool read_names(DIR* d, std::vector<std::string>& names) {
  // readdir returns null both at the end and on an error, and errno alone tells them apart. It is
  // cleared first and read before closedir can change it.
  errno = 0;
  while (const dirent* e = readdir(d))
    names.emplace_back(e->d_name);
  const bool whole = errno == 0;
  closedir(d);
  return whole;
}

}  // namespace

// The names are added to those already given and include "." and "..". After a failure part way,
// the ones read so far remain.
bool list_folder(const std::string& path, std::vector<std::string>& names) {
  DIR* d = opendir(path.c_str());
  return d && read_names(d, names);
}

int open_folder(const std::string& path) {
  return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Unlike open_folder, this refuses a link as the last part, so a walk down through descriptors is
// not led elsewhere.
int open_folder_in(int folder, const std::string& name) {
  return openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

file_status status_in(int folder, const std::string& name) {
  struct stat st;
  if (fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return {};
  return status_from(st);
}

// Folders and FIFOs can open too, so the caller must check status.kind. O_NONBLOCK keeps a FIFO
// without a writer from blocking the open. On failure the status is left untouched.
int open_file_in(int folder, const std::string& name, file_status& status) {
  int fd = openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st;
  if (fd >= 0 && fstat(fd, &st) != 0) {
    close(fd);
    return -1;
  }
  if (fd >= 0)
    status = status_from(st);
  return fd;
}

bool link_file_in(int folder, const std::string& name, const std::string& path) {
  return linkat(folder, name.c_str(), AT_FDCWD, path.c_str(), 0) == 0;
}

bool file_identity_of(int fd, file_identity& id) {
  struct stat st;
  if (fstat(fd, &st) != 0)
    return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

bool regular_file_identity(const std::string& path, file_identity& id) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  return true;
}

namespace {

// The change time is kept beside the modification time because programs can set the latter back,
// while the system moves the former on itself.
file_stamp stamp_from(const struct stat& st) {
  file_stamp s;
  s.volume = static_cast<uint64_t>(st.st_dev);
  s.index = static_cast<uint64_t>(st.st_ino);
  s.size = static_cast<uint64_t>(st.st_size);
  s.modified = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.changed = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

}  // namespace

bool file_stamp_of(int fd, file_stamp& stamp) {
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  stamp = stamp_from(st);
  return true;
}

bool regular_file_stamp(const std::string& path, file_stamp& stamp) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  stamp = stamp_from(st);
  return true;
}

// stat follows the /proc link to the file this process is running.
bool own_program_stamp(file_stamp& stamp) {
  struct stat st;
  if (stat("/proc/self/exe", &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  stamp = stamp_from(st);
  return true;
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

int make_folder_in(int folder, const std::string& name) {
  return mkdirat(folder, name.c_str(), 0777) == 0 ? 0 : errno;
}

// False also when the name cannot be looked up.
bool is_link_in(int folder, const std::string& name) {
  struct stat st;
  return fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool list_folder_in(int folder, std::vector<std::string>& names) {
  // fdopendir takes over its descriptor and closedir closes it, so a copy is given and the
  // caller's folder stays open.
  int copy = dup(folder);
  DIR* d = copy >= 0 ? fdopendir(copy) : nullptr;
  if (!d) {
    if (copy >= 0)
      close(copy);
    return false;
  }
  // The copy shares its position with the original; without the rewind, a second listing would
  // start at the end and find nothing.
  rewinddir(d);
  return read_names(d, names);
}

int open_to_append(const std::string& path) {
  return open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// The lock lasts as long as the returned descriptor. On -1, errno is EWOULDBLOCK when another run
// holds the lock.
int take_folder_lock(const std::string& path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    // O_CLOEXEC matters for the lock as well: a program started from here would otherwise inherit
    // the descriptor and could keep the lock alive.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
      return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      // close may overwrite errno, which the caller needs.
      const int error = errno;
      close(fd);
      errno = error;
      return -1;
    }
    // A run that ends removes the file while it holds the lock, so a lock
    // taken on a file that no longer stands under the name holds nothing:
    // the name is tried again.
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino)
      return fd;
    close(fd);
  }
  errno = EWOULDBLOCK;
  return -1;
}

// The name goes before the lock. The other way round, a new run could lock the file just before
// its name was removed, and a third could then create and lock another.
void release_folder_lock(int lock, const std::string& path) {
  unlink(path.c_str());
  close(lock);
}

namespace {

// The names to remove on a stop signal; unlink is safe to call from the
// handler.
kept_names<char> names_to_remove;

void remove_kept_names(int signal_number) {
  remove_kept(names_to_remove, [](const char* path) { unlink(path); });
  // The handler was reset on entry: the signal now ends the process as it
  // would have without one.
  raise(signal_number);
}

}  // namespace

int keep_name_to_remove(const std::string& path) {
  return keep_name(names_to_remove, path);
}

void forget_name_to_remove(int slot) {
  forget_name(names_to_remove, slot);
}

void remove_kept_names_on_stop_signals() {
  struct sigaction action = {};
  action.sa_handler = remove_kept_names;
  action.sa_flags = SA_RESETHAND;
  // Every signal that can be blocked waits while the handler runs, so a second stop signal cannot
  // cut the removal short. The one raised at its end arrives when the handler returns.
  sigfillset(&action.sa_mask);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    // A signal ignored by whoever started the run stays ignored.
    struct sigaction before = {};
    if (sigaction(signal_number, nullptr, &before) == 0 && before.sa_handler != SIG_IGN)
      sigaction(signal_number, &action, nullptr);
  }
}

// With the signal ignored, a write beyond the limit fails with EFBIG, and write_all returns false
// instead of the process being ended.
void report_file_size_limit_as_error() {
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace treeweft
