// The window's argument line: split into arguments as a shell would, and
// file names quoted so that they come back whole.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treeweft::windowed {

/// Splits `line` at blanks, tabs and line ends into `arguments`. Single quotes keep
/// everything up to the next one; double quotes keep everything but a
/// backslash before '"' or '\'; elsewhere a backslash keeps the next
/// character. Returns false, with the reason in `err`, on an open quote.
bool split_arguments(std::string_view line, std::vector<std::string>* arguments, std::string* err);

/// `text` as one argument for split_arguments: unchanged when it holds only
/// characters that need no quoting, else in single quotes.
std::string quote_argument(std::string_view text);

}  // namespace treeweft::windowed
