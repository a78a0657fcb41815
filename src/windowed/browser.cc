// Starting the browser apart from the window: in a process of its own that
// the window neither waits for nor has to collect.
#include "browser.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace treeweft::windowed {

bool open_in_browser(const std::string& path, std::string* err) {
  const char* browser = getenv("BROWSER");
  std::string program = browser && *browser ? browser : "xdg-open";
  std::string argument = path;
  char* argv[] = {program.data(), argument.data(), nullptr};

  // The exec failure of the grandchild comes back over a close-on-exec pipe,
  // which a successful exec closes unwritten.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    *err = "Can't start '" + program + "': " + strerror(errno);
    return false;
  }
  pid_t middle = fork();
  if (middle == 0) {
    // The browser's own process leaves at once, so that the browser is
    // handed to the system and never waits to be collected by the window.
    if (fork() == 0) {
      setsid();
      int null = open("/dev/null", O_RDONLY);
      if (null >= 0)
        dup2(null, 0);
      execvp(argv[0], argv);
      int error = errno;
      (void)!write(report[1], &error, sizeof error);
      _exit(127);
    }
    _exit(0);
  }
  int fork_error = errno;
  close(report[1]);
  int error = 0;
  if (middle < 0) {
    error = fork_error;
  } else {
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
    ssize_t n;
    do
      n = read(report[0], &error, sizeof error);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
      error = 0;
  }
  close(report[0]);
  if (error)
    *err = "Can't start '" + program + "': " + strerror(error);
  return error == 0;
}

}  // namespace treeweft::windowed
