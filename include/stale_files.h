// Stale files (-r): the run lists the files it writes in .treeweft-files in
// the output folder; the next run with -r removes those of the old list that
// it did not write again, and nothing else.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treeweft {

/// The name of the list, in the output folder.
inline constexpr const char* file_list_name = ".treeweft-files";

/// Notes that the run writes the file at the site path `path`. Safe to call
/// from several threads; does nothing without -r.
void note_produced_file(const std::string& path);

/// Notes that the run makes the folder at the site path `path`; the list
/// names it as "path/", and a later run with -r removes it once it is empty
/// and that run does not make it.
void note_produced_folder(const std::string& path);

/// Whether `path` may stand in the list: relative, without empty, "." or
/// ".." parts, and on one line.
bool is_listable_path(std::string_view path);

/// The entries of a list's text that may stand in it, in order.
std::vector<std::string> read_file_list(std::string_view text);
/// The folders the list's text names ("folder/" lines), in order.
std::vector<std::string> read_folder_list(std::string_view text);

/// Removes, with a "Removing" line each, the regular files that the old list
/// names and this run did not write, and the folders that this leaves empty;
/// an entry that leads through a symbolic link or anything but a folder is
/// left alone. Then writes the new list.
void remove_stale_files();

/// Forgets the files noted so far, for a new run.
void forget_produced_files();

}  // namespace treeweft
