// What the program asks of the operating system, in one place: files and
// folders made, replaced, linked and removed without following a link,
// files read and written in binary, the command line in UTF-8 and the
// console test. posix.cc and windows.cc give the two forms; no other file
// needs to know which one it runs on.
//
// Paths are UTF-8 with "/" between their parts on every system. Calls that
// fail leave the reason in errno, as the POSIX calls do.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace treeweft {

/// What stands under a name, the name itself looked at (a link is `other`).
enum class file_kind : uint8_t { none, regular, directory, other };

struct file_status {
  file_kind kind = file_kind::none;
  unsigned long long size = 0;  // of a regular file
  unsigned permissions = 0;     // the POSIX permission bits; 0 where there are none
  long long modified = 0;       // the last change, in nanoseconds since 1970; 0 where not known
};

/// Which file or folder a name leads to, whatever the path: device and
/// inode, or volume serial number and file index.
struct file_identity {
  uint64_t volume = 0;
  uint64_t index = 0;
  friend auto operator<=>(const file_identity&, const file_identity&) = default;
};

// The process and its console.

/// The program's arguments in UTF-8, whatever the system hands to main; the
/// first is the program's name as messages show it. The strings live until
/// the process ends.
char** utf8_arguments(int argc, char** argv);

/// Makes standard input and output carry bytes unchanged (no line-end
/// translation, no end at a Ctrl+Z byte).
void use_binary_standard_streams();

/// Whether the standard stream with this number (0, 1 or 2) is a console
/// a person types in or reads.
bool is_console(int stream);

/// The keys that end typed input on this system's console.
const char* end_of_input_keys();

/// A number that no other running process has.
unsigned long process_number();

/// Gives the memory that the process has freed back to the system where the
/// allocator keeps it: memory freed by other threads stays with them.
void give_back_free_memory();

/// The processors in this process's CPU mask (sched_getaffinity), or the
/// online ones where there is no mask; 0 when not known.
int processors_in_cpu_mask();
/// The CPU quotas of this process's control group and of each group above
/// it, each as a cpu.max text: "QUOTA PERIOD" in microseconds, or "max
/// PERIOD" for none. Empty where there are none to read.
std::vector<std::string> cpu_quotas();

/// The absolute form of the folder path, as the system writes paths (with
/// "\\" on Windows), in UTF-8; empty when it cannot be had.
std::string absolute_folder(const std::string& path);

/// name in the folder, joined as the system writes paths.
std::string path_in_folder(const std::string& folder, const std::string& name);

/// The standard library's path of a UTF-8 path (a narrow string would go
/// through the ANSI code page on Windows), and a path back in UTF-8 with "/".
std::filesystem::path filesystem_path(const std::string& path);
std::string utf8_path(const std::filesystem::path& path);

/// The calendar time t in UTC; false when it cannot be had.
bool utc_time(std::time_t t, std::tm& parts);

// Streams.

/// Opens the file at path as a binary stream; mode is "r", "w" or "a".
FILE* open_stream(const char* path, const char* mode);

/// The size of the open stream's file when it is a regular file.
bool regular_file_size(FILE* f, unsigned long long& size);

// Files by descriptor, in binary, never inherited by other programs.

/// Opens for reading what stands under path, without following a link and
/// without waiting on a FIFO; -1 when nothing can be opened.
int open_without_following(const std::string& path, file_status& status);

/// Opens for reading the file at path, a link followed, when it is a
/// regular file; -1 otherwise. Anything else (a FIFO, a device, a folder)
/// is never opened, so nothing waits on it; its kind is in status.
int open_regular_file(const std::string& path, file_status& status);

/// Creates the file path for writing, with the permission bits; fails when
/// anything, a link included, stands there.
int create_new_file(const std::string& path, unsigned permissions);

/// Creates a file without a name in the folder, to be linked under its
/// name once written; -1 where the system or file system cannot.
int create_unnamed_file(const std::string& folder);

/// Gives the unnamed file fd the name path, which must be free (EEXIST
/// otherwise): through the descriptor itself or, with by_descriptor false,
/// through the system's view of open files.
bool link_unnamed_file(int fd, const std::string& path, bool by_descriptor);

/// create_unnamed_file in the open folder `folder`.
int create_unnamed_file_in(int folder);

/// link_unnamed_file under the name `name` of the open folder `folder`.
bool link_unnamed_file_in(int fd, int folder, const std::string& name, bool by_descriptor);

/// How many folders a run may hold open for the files it makes in them, beside
/// the files and folders it opens for a moment; 0 where none are held.
size_t folders_to_hold_open();

/// Reads at most n bytes; the count, 0 at the end, -1 on an error.
long read_some(int fd, char* buffer, size_t n);

/// Reads at most n bytes from the offset; the file's position may move.
long read_at(int fd, char* buffer, size_t n, unsigned long long offset);

/// Writes all of bytes; false, with errno, when a write fails.
bool write_all(int fd, std::string_view bytes);

/// Closes the descriptor; nonzero when the last writes failed.
int close_file(int fd);

/// Gives the open file the permission bits, where the system has them.
void set_permissions(int fd, unsigned permissions);

// Names.

/// The status of what stands under path, a link not followed.
file_status status_of(const std::string& path);

/// The identity of the folder at path (links followed); false with errno
/// when there is none or it cannot be examined.
bool folder_identity(const std::string& path, file_identity& id);

/// Renames from to to, replacing a file that stands under to.
bool replace_file(const std::string& from, const std::string& to);

/// Removes the file (or link) at path, never what a link leads to.
bool remove_file(const std::string& path);

/// Creates one folder; an error number (EEXIST when something stands there)
/// or 0.
int make_folder(const std::string& path);

/// Removes the folder at path when it is empty.
bool remove_empty_folder(const std::string& path);

/// The names in the folder at path, "." and ".." among them or not; false
/// when it cannot be read whole.
bool list_folder(const std::string& path, std::vector<std::string>& names);

// Folders held open, so that what is reached through them stays inside them
// even if the tree changes meanwhile.

/// The folder at path; -1 when it cannot be opened.
int open_folder(const std::string& path);

/// The folder name in the open folder, opened without following a link;
/// -1 when it is anything else.
int open_folder_in(int folder, const std::string& name);

/// The status of name in the open folder, a link not followed.
file_status status_in(int folder, const std::string& name);

/// Opens for reading what stands under name in the open folder, without
/// following a link and without waiting on a FIFO; -1 when nothing can be
/// opened.
int open_file_in(int folder, const std::string& name, file_status& status);

/// Gives the file name of the open folder a further name, path (a hard
/// link; a link under name is not followed). False with errno when it
/// cannot be made, EXDEV when the two lie on different file systems or the
/// system makes no such links.
bool link_file_in(int folder, const std::string& name, const std::string& path);

/// The identity of the open file fd.
bool file_identity_of(int fd, file_identity& id);

/// The identity of the regular file at path, a link not followed; false
/// when there is none.
bool regular_file_identity(const std::string& path, file_identity& id);

/// What shows that a file has not been touched since it was looked at:
/// which file it is, its size, and when its bytes and anything about it
/// (its names, its times) last changed, in nanoseconds. Only the system
/// sets the second time, so nobody can put it back.
struct file_stamp {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint64_t size = 0;
  int64_t modified = 0;
  int64_t changed = 0;
  friend bool operator==(const file_stamp&, const file_stamp&) = default;
};

/// The stamp of the open regular file fd.
bool file_stamp_of(int fd, file_stamp& stamp);

/// The stamp of the regular file at path, a link not followed; false when
/// there is none.
bool regular_file_stamp(const std::string& path, file_stamp& stamp);

/// The stamp of the running program's own file, for telling one build from
/// another: a rebuilt or replaced program is another file, or a changed one.
bool own_program_stamp(file_stamp& stamp);

/// Removes the file name from the open folder.
bool remove_file_in(int folder, const std::string& name);

/// Removes the folder name from the open folder when it is empty.
bool remove_folder_in(int folder, const std::string& name);

/// Closes a folder from open_folder or open_folder_in.
void close_folder(int folder);

/// Creates the folder name in the open folder; an error number (EEXIST
/// when something stands there) or 0.
int make_folder_in(int folder, const std::string& name);

/// Whether name in the open folder is a symbolic link (or, on Windows, a
/// junction or another reparse point).
bool is_link_in(int folder, const std::string& name);

/// The names in the open folder, "." and ".." among them or not; false when
/// it cannot be read whole. The folder stays open.
bool list_folder_in(int folder, std::vector<std::string>& names);

// Runs that share an output folder.

/// Opens the file at path for appending, made when missing; never through
/// a link. -1 when it cannot be opened.
int open_to_append(const std::string& path);

/// Takes the lock that says this process writes into a folder: the file at
/// path, made when missing and never through a link, locked for this
/// process alone. The descriptor, or -1: with errno EWOULDBLOCK when another
/// process holds the lock, with another error where the file or the lock
/// cannot be had.
int take_folder_lock(const std::string& path);

/// Removes the lock file and gives the lock up.
void release_folder_lock(int lock, const std::string& path);

// Signals that end the process.

/// Notes a file to be removed should the process be stopped by SIGINT,
/// SIGTERM, SIGHUP or SIGPIPE before it forgets the name again: a slot for
/// forget_name_to_remove, or -1 when the name cannot be kept (too many, or
/// too long).
int keep_name_to_remove(const std::string& path);
void forget_name_to_remove(int slot);

/// From now on SIGINT, SIGTERM, SIGHUP and SIGPIPE remove the names kept
/// before the process ends as the signal would end it (one that was ignored
/// when the process started stays ignored).
void remove_kept_names_on_stop_signals();

/// A write beyond the file-size limit fails with EFBIG instead of ending the
/// process (SIGXFSZ ignored).
void report_file_size_limit_as_error();

}  // namespace treeweft
