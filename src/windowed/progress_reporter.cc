// Reporting the counters of progress.h from the child to the window.
#include "progress_reporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "progress.h"
#include "run_status.h"

namespace treeweft::windowed {
namespace {

int report_fd = -1;

void report_progress() {
  std::string report =
      format_progress_report({treeweft::progress.files_finished.load(std::memory_order_relaxed),
                              treeweft::progress.files_to_write.load(std::memory_order_relaxed)});
  // Shorter than PIPE_BUF, so written whole or not at all.
  (void)!write(report_fd, report.data(), report.size());
}

}  // namespace

void start_progress_reports(int fd) {
  report_fd = fd;
  fcntl(fd, F_SETFD, FD_CLOEXEC);
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  std::atexit(report_progress);
  std::thread([] {
    for (;;) {
      report_progress();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }).detach();
}

}  // namespace treeweft::windowed
