// The writer of output files. Every page, index page, surname page and
// GENDEX.txt is handed over whole, by its path in the site; the writer
// alone joins that path to the output root.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

#include "page_stream.h"
#include "platform.h"

namespace treeweft {

enum class write_result {
  unchanged,    // the file already held these bytes and was left alone
  written,      // the file now holds them
  not_created,  // no file could be made under that name (the caller reports)
  failed,       // a write or close failed ("Failed to write" was reported)
};

/// What the writer keeps across files. Safe to use from several threads.
struct file_writer_state {
  std::atomic<bool> failed{false};            // some file was not created or not written
  std::atomic<unsigned long> temporaries{0};  // temporary names used so far
  // New files are made without a name (O_TMPFILE) and linked under it,
  // until the system shows it cannot; then they get temporary names.
  std::atomic<bool> unnamed_files{true};
  std::atomic<bool> link_by_descriptor{true};  // linkat(AT_EMPTY_PATH), else through /proc
  std::mutex failed_lock;
  std::set<std::string> failed_paths;  // the files not created or not written, by site path
};

extern file_writer_state file_writer;

/// Where the file at the site path `path` lies: under the output root, or
/// in the working directory when no root is set.
std::string output_path(std::string_view path);

/// An output file between the check that it can be made and its writing.
struct output_file {
  std::string path;    // in the site, as messages name it
  std::string target;  // on disk
  int folder = -1;     // its folder, held open for the run; -1: reached by path
  int existing = -1;   // the regular file already there, open for comparing
  unsigned long long existing_size = 0;
  unsigned mode = 0;              // that file's permissions, which its replacement keeps (0: none)
  int temporary = -1;             // the new file the bytes go to, once made
  std::string temporary_path;     // its temporary name; empty while it has none
  int temporary_slot = -1;        // where a stop signal finds that name
  unsigned long long handed = 0;  // bytes handed over so far
  int error = 0;                  // why the file was not made, or the first write that failed
  bool lost = false;              // no new file could be made for it
  bool in_linked_folder = false;  // its folder is reached through a link, not followed
  bool want_stamp = false;        // the stamp of the file as closed is wanted
  bool stamped = false;           // stamp holds it
  file_stamp stamp;
};

/// Checks, before a page is rendered, that a file can be made under the site
/// path `path`: false when a directory stands there or no file can be created
/// in its folder. False also marks the run as failed; the caller reports it.
bool open_output_file(output_file& f, const std::string& path);

/// Makes f's file hold exactly `bytes`. A regular file that already holds
/// them is not touched, so it keeps its modification time; otherwise the
/// bytes go to a new file that gets the name only once it holds them all:
/// linked under a free name, else renamed over what stands there (a
/// symbolic link there is replaced, never followed, and an interrupted run
/// leaves the old file or the new one, not half of one). A
/// failed write or close is reported as "Failed to write <path>: <error>";
/// both failures mark the run as failed.
write_result close_output_file(output_file& f, std::string_view bytes);

/// Hands over the next bytes of f's file ahead of the rest, which follow in
/// further parts and close_output_file, so that a large file need not be
/// held whole in memory. They are compared or written at once; a failure
/// is reported on closing, as if the file had been handed over whole.
void write_output_part(output_file& f, std::string_view bytes);

/// A name in the same folder as `path` that no other file has: hidden,
/// short whatever the length of the page's name, and distinct across
/// processes and threads.
std::string temporary_beside(const std::string& path);

/// open_output_file and close_output_file in one.
write_result write_output_file(const std::string& path, std::string_view bytes);
write_result write_output_file(output_file& f, const std::string& path, std::string_view bytes);

/// Makes the file at the site path `path` the file `name` of the open
/// folder `folder`, a hard link to it (given under a temporary name and
/// renamed over what stands there, as close_output_file does): unchanged
/// when it is that file already. not_created, nothing reported and the run
/// not failed, when no such link can be made (another file system, say):
/// the caller then copies the bytes.
write_result link_output_file(const std::string& path, int folder, const std::string& name);

/// Reports that f's file could not be made: "Failed to create <what>
/// <path>: <reason>".
void print_not_created(const char* what, const output_file& f);

/// Counts f's file among those not written whole, and fails the run.
void note_incomplete_file(const output_file& f);

/// The files of the site that the run failed to make or to write so far.
long failed_file_count();

/// Appends to out what the regular file at the site path `path` holds; a
/// link or anything else under the name counts as no file.
void read_output_file(const std::string& path, page_stream& out);

/// Announces a file the run is about to write: "Creating <path>" on standard
/// error, unless -q asked for quiet.
void print_creating(const std::string& path);

/// Creates the directory at the site path `path`, each part from the output
/// folder and never through a link: a link there is reported as "Can't
/// write into <part>: it is a symbolic link" (once a run) and fails the
/// run, and no file is written through it. An existing folder is fine and
/// another failure is not reported: the pages that then cannot be created
/// are.
void create_output_directory(const std::string& path);

/// Forgets the folders made or found unmakeable and the links reported, for
/// a new run (the folder each thread checked last goes with its worker).
void forget_checked_folders();

/// The lock file of the output folder, held while a run writes into it.
inline constexpr const char* lock_file_name = ".treeweft-lock";

/// Takes the output folder for this run: false when another run holds it.
/// Where the folder cannot be locked at all, the run goes on without.
bool take_output_folder();

/// Gives the output folder up, removing its lock file.
void release_output_folder();

/// Flushes and closes standard output; on failure reports
/// "Failed to write stdout: <error>" and marks the run as failed.
void finish_standard_output();

/// The exit status the run has earned so far: 1 once a file or standard
/// output failed, else 0.
inline int output_status() {
  return file_writer.failed ? 1 : 0;
}

}  // namespace treeweft
