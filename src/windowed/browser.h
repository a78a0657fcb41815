// Opening a written site in the user's web browser.
#pragma once

#include <string>

namespace treeweft::windowed {

/// Starts the program named by $BROWSER (when set and not empty), else
/// xdg-open, with `path` as its one argument, and does not wait for it. The
/// program is executed directly, never through a shell, so nothing in the
/// path or the variable is read as a command. Returns false, with the
/// reason in `err`, when it cannot be started.
bool open_in_browser(const std::string& path, std::string* err);

}  // namespace treeweft::windowed
