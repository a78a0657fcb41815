// Messages on standard error while pages are written. A worker thread keeps
// the messages of the piece of work it renders, and they are printed in the
// order of the run when that piece's turn comes.
#pragma once

#include <string>

namespace treeweft {

/// Prints a message for standard error, or keeps it where the calling
/// thread's worker collects its messages (page_worker::console).
[[gnu::format(printf, 1, 2)]] void console_printf(const char* format, ...);

}  // namespace treeweft
