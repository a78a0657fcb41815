// The text of the window's log: what it shows, and saving it.
#pragma once

#include <string>
#include <string_view>

namespace treeweft::windowed {

/// `bytes` as the window shows them: control characters other than tab and
/// line feed in caret notation ("^@" for NUL, "^M" for CR, "^?" for DEL), so
/// that a NUL cannot cut the text short; every other byte unchanged.
std::string make_displayable(std::string_view bytes);

/// Writes `bytes` to the file `path`, replacing it. Returns false, with the
/// reason in `err`, when the file cannot be written whole.
bool write_text_file(const std::string& path, std::string_view bytes, std::string* err);

}  // namespace treeweft::windowed
