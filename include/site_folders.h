// The folders of the site, as the writer of output files sees them.
#pragma once

#include <string>

namespace treeweft {

/// The folder of a site path, as files are made in it.
struct site_folder {
  bool real = true;   // reached from the output folder without a link
  int fd = -1;        // the folder, held open for the run; -1 when not held
  bool made = false;  // made by this run: no file stood there before the
                      // run, so a name there needs no look first
};

/// The folder of the site path `path`; a link on the way is reported. A
/// file is made relative to a held folder (never closed by the caller:
/// forget_checked_folders closes them), else by its path.
site_folder folder_of_site_path(const std::string& path);
/// Whether the folder of the site path `path` is reached without a link; a
/// link is reported. A folder that is missing, or cannot be looked at, is
/// left to the file's creation to report.
bool folder_is_real(const std::string& path);
/// The reason a file at the site path `path` could not be created, `error`
/// as the system gave it: a folder that is missing because it could not be
/// made (permission denied, say) gives that reason instead.
int reason_of_missing_folder(const std::string& path, int error);

}  // namespace treeweft
