// The folders of the site, as the writer of output files sees them.
#pragma once

#include <string>

namespace treeweft {

/// Whether the folder of the site path `path` is one this run made: no file
/// stood there before the run, so a name there needs no look first.
bool in_made_folder(const std::string& path);
/// Whether the folder of the site path `path` is reached without a link; a
/// link is reported. A folder that is missing, or cannot be looked at, is
/// left to the file's creation to report.
bool folder_is_real(const std::string& path);
/// The reason a file at the site path `path` could not be created, `error`
/// as the system gave it: a folder that is missing because it could not be
/// made (permission denied, say) gives that reason instead.
int reason_of_missing_folder(const std::string& path, int error);

}  // namespace treeweft
