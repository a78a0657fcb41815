// Child process, pipes and exit status of one run.
#include "child_run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

extern char** environ;

namespace treeweft::windowed {
namespace {

// Why a child could not get as far as running its program, sent back to the
// parent over a close-on-exec pipe that an exec closes unwritten.
struct start_failure {
  int step;  // 1: entering the directory, 2: executing the program
  int error;
};

// The inherited environment with `extra` added; an entry of `extra`
// replaces an inherited one of the same name.
std::vector<std::string> make_environment(const std::vector<std::string>& extra) {
  std::vector<std::string> entries;
  for (char** e = environ; e && *e; ++e) {
    std::string_view entry = *e;
    std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& x : extra)
      replaced = replaced || std::string_view(x).substr(0, x.find('=')) == name;
    if (!replaced)
      entries.emplace_back(entry);
  }
  entries.insert(entries.end(), extra.begin(), extra.end());
  return entries;
}

std::vector<char*> make_pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& t : texts)
    pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

void close_descriptor(int* fd) {
  if (*fd >= 0)
    close(*fd);
  *fd = -1;
}

void set_nonblocking(int fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Tells the parent why the child could not run its program, and ends it.
[[noreturn]] void fail_start(int report, int step) {
  start_failure f = {step, errno};
  (void)!write(report, &f, sizeof f);
  _exit(127);
}

// In the child between fork and exec: only async-signal-safe calls.
[[noreturn]] void become_child(int in, int out, int reports, int report, const char* directory,
                               const char* program, char* const* argv, char* const* envp) {
  setpgid(0, 0);
  // Move the pipe ends above 3 first, so that placing one cannot overwrite
  // another when this process was started with a standard stream closed.
  in = fcntl(in, F_DUPFD_CLOEXEC, 4);
  out = fcntl(out, F_DUPFD_CLOEXEC, 4);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0)
    fail_start(report, 2);
  if (reports >= 0) {
    reports = fcntl(reports, F_DUPFD_CLOEXEC, 4);
    if (reports < 0 || dup2(reports, 3) < 0)
      fail_start(report, 2);
  }
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigaction(SIGPIPE, &default_action, nullptr);
  if (*directory && chdir(directory) != 0)
    fail_start(report, 1);
  execve(program, argv, envp);
  fail_start(report, 2);
}

}  // namespace

bool start_child_run(child_run* run, const child_command& command, std::string* err) {
  *run = child_run{};
  struct sigaction action = {};
  action.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &action, nullptr);
  // An ignored SIGCHLD, inherited from whoever started us, would make the
  // system reap the child and leave no exit status to collect.
  action.sa_handler = SIG_DFL;
  sigaction(SIGCHLD, &action, nullptr);

  std::vector<std::string> arguments = command.arguments;
  std::vector<std::string> environment = make_environment(command.environment);
  std::vector<char*> argv = make_pointers(arguments);
  std::vector<char*> envp = make_pointers(environment);

  int in[2] = {-1, -1}, out[2] = {-1, -1}, report[2] = {-1, -1}, reports[2] = {-1, -1};
  pid_t pid = -1;
  if (pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(report, O_CLOEXEC) == 0 &&
      (!command.report_pipe || pipe2(reports, O_CLOEXEC) == 0))
    pid = fork();
  if (pid == 0)
    become_child(in[0], out[1], reports[1], report[1], command.directory.c_str(),
                 command.program.c_str(), argv.data(), envp.data());
  int fork_error = errno;
  // Here too, so that the group exists before the parent may signal it.
  if (pid > 0)
    setpgid(pid, pid);
  close_descriptor(&in[0]);
  close_descriptor(&out[1]);
  close_descriptor(&report[1]);
  close_descriptor(&reports[1]);
  if (pid < 0) {
    for (int* fd : {&in[1], &out[0], &report[0], &reports[0]})
      close_descriptor(fd);
    *err = "Can't start '" + command.program + "': " + strerror(fork_error);
    return false;
  }

  start_failure failure = {};
  ssize_t n;
  do
    n = read(report[0], &failure, sizeof failure);
  while (n < 0 && errno == EINTR);
  close_descriptor(&report[0]);
  if (n > 0) {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    close_descriptor(&in[1]);
    close_descriptor(&out[0]);
    close_descriptor(&reports[0]);
    if (failure.step == 1)
      *err = "Can't enter the folder '" + command.directory + "': " + strerror(failure.error);
    else
      *err = "Can't start '" + command.program + "': " + strerror(failure.error);
    return false;
  }

  set_nonblocking(in[1]);
  set_nonblocking(out[0]);
  if (reports[0] >= 0)
    set_nonblocking(reports[0]);
  run->pid = pid;
  run->input = in[1];
  run->output = out[0];
  run->reports = reports[0];
  return true;
}

namespace {

// Reads what the pipe `*fd` holds now into `text`; closes it at its end.
bool read_pipe(int* fd, std::string* text) {
  // Enough per call to keep up with a fast writer, little enough to leave
  // the window time to draw.
  const size_t chunk = 64 * 1024, limit = 1024 * 1024;
  size_t taken = 0;
  while (*fd >= 0 && taken < limit) {
    size_t old = text->size();
    text->resize(old + chunk);
    ssize_t n = read(*fd, text->data() + old, chunk);
    text->resize(old + (n > 0 ? n : 0));
    if (n > 0) {
      taken += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      return true;
    } else {
      close_descriptor(fd);
    }
  }
  return *fd >= 0;
}

}  // namespace

bool read_child_output(child_run* run, std::string* text) {
  return read_pipe(&run->output, text);
}

bool read_child_reports(child_run* run, std::string* text) {
  return read_pipe(&run->reports, text);
}

bool send_child_input(child_run* run, std::string_view bytes) {
  if (run->input >= 0)
    run->pending_input.append(bytes);
  return flush_child_input(run);
}

bool end_child_input(child_run* run) {
  run->end_input = true;
  return flush_child_input(run);
}

bool flush_child_input(child_run* run) {
  while (run->input >= 0 && !run->pending_input.empty()) {
    ssize_t n = write(run->input, run->pending_input.data(), run->pending_input.size());
    if (n > 0) {
      run->pending_input.erase(0, n);
    } else if (n < 0 && errno == EAGAIN) {
      return true;
    } else if (!(n < 0 && errno == EINTR)) {
      run->pending_input.clear();
      close_descriptor(&run->input);
    }
  }
  if (run->end_input)
    close_descriptor(&run->input);
  return false;
}

bool reap_child_run(child_run* run, bool wait) {
  if (run->status >= 0)
    return true;
  int ws = 0;
  pid_t got;
  do
    got = waitpid(run->pid, &ws, wait ? 0 : WNOHANG);
  while (got < 0 && errno == EINTR);
  if (got == 0)
    return false;
  // A child that is not ours to collect after all counts as a failed run.
  if (got > 0 && WIFSIGNALED(ws))
    run->signal = WTERMSIG(ws);
  run->status = got < 0 ? 1 : run->signal ? 128 + run->signal : WEXITSTATUS(ws);
  run->pending_input.clear();
  close_descriptor(&run->input);
  return true;
}

void stop_child_run(child_run* run) {
  if (run->status < 0 && kill(-run->pid, SIGKILL) != 0)
    kill(run->pid, SIGKILL);
  reap_child_run(run, true);
  close_descriptor(&run->output);
  close_descriptor(&run->reports);
}

}  // namespace treeweft::windowed
