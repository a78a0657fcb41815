// Messages on standard error, printed or kept for their turn.
#include "console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "page_worker.h"

namespace treeweft {

// Each message is counted for the current worker, then printed to stderr or appended to the
// worker's capture string if it has one.
void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  ++this_worker->messages;
  std::string* capture = this_worker->console;
  if (!capture) {
    std::vfprintf(stderr, format, args);
    va_end(args);
    return;
  }
  va_list again;
  // Measuring the length uses up args, so the formatting pass needs its own copy.
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  if (n > 0) {
    size_t at = capture->size();
    capture->resize(at + static_cast<size_t>(n) + 1);
    std::vsnprintf(capture->data() + at, static_cast<size_t>(n) + 1, format, again);
    capture->resize(at + static_cast<size_t>(n));
  }
  va_end(again);
  va_end(args);
}

}  // namespace treeweft
