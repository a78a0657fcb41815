// treeweftw: treeweft in a window of its own. The window starts this same
// program again as its child, which runs the driver on pipes the window reads.
#include <cstdio>
#include <cstdlib>

#include "console_window.h"
#include "driver.h"
#include "progress_reporter.h"
#include "run_status.h"

int main(int argc, char** argv) {
  using treeweft::windowed::child_run_variable;
  if (getenv(child_run_variable)) {
    unsetenv(child_run_variable);
    // Unbuffered, so that the banner and the messages on standard error reach
    // the shared pipe in the order they were written.
    setvbuf(stdout, nullptr, _IONBF, 0);
    if (const char* fd = getenv(treeweft::windowed::progress_variable)) {
      treeweft::windowed::start_progress_reports(atoi(fd));
      unsetenv(treeweft::windowed::progress_variable);
    }
    treeweft::run(argc, argv);
  }
  return treeweft::windowed::run_console_window(argc, argv);
}
