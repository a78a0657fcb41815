// A program run in a child process, its output collected in the order
// written. Toolkit-free: the window waits on the descriptors, tests poll them.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace treeweft::windowed {

/// What to start: the file to execute, its argument vector (element 0
/// included), the working directory ("" keeps the current one) and
/// NAME=VALUE entries added to the inherited environment.
struct child_command {
  std::string program;
  std::vector<std::string> arguments;
  std::string directory;
  std::vector<std::string> environment;
  bool report_pipe = false;  // give the child a third pipe at descriptor 3
};

/// One running child. Its standard output and standard error are one pipe,
/// so that bytes written to either arrive in the order they were written.
struct child_run {
  pid_t pid = -1;
  int output = -1;            // read end of the output pipe; -1 at its end
  int input = -1;             // write end of the child's standard input; -1 once closed
  int reports = -1;           // read end of the report pipe, when asked for
  std::string pending_input;  // queued bytes the pipe has not taken yet
  bool end_input = false;     // close `input` once `pending_input` is written
  int status = -1;            // exit status, 128 + signal when killed; -1 while running
  int signal = 0;             // the signal that ended the child, or 0
};

/// Starts `command` as `run`. Both descriptors are non-blocking. Returns
/// false, with the reason in `err`, when the child cannot be started or
/// cannot enter its directory. Ignores SIGPIPE in this process from then
/// on, so that a child that stops reading cannot end it.
bool start_child_run(child_run* run, const child_command& command, std::string* err);

/// Appends to `text` what the output pipe holds now. Returns false once the
/// child's output has ended; `output` is then closed and -1.
bool read_child_output(child_run* run, std::string* text);

/// Queues bytes for the child's standard input and writes what the pipe
/// takes now; returns what flush_child_input returns.
bool send_child_input(child_run* run, std::string_view bytes);

/// Gives the child end of file on its standard input once the queued bytes
/// are written; returns what flush_child_input returns.
bool end_child_input(child_run* run);

/// Writes more of the queued input. Returns true while some remains to be
/// written when `input` becomes writable again. A child that no longer reads
/// loses what is queued, and its standard input is closed.
bool flush_child_input(child_run* run);

/// Collects the child's exit status, waiting for it when `wait` is true.
/// Returns true once the child has ended (`status` and `signal` are set).
bool reap_child_run(child_run* run, bool wait);

/// Appends to `text` what the report pipe holds now. Returns false once the
/// child has closed it; `reports` is then closed and -1.
bool read_child_reports(child_run* run, std::string* text);

/// Kills the child, and any process it started, at once and collects its
/// status. The child leads a process group of its own for this.
void stop_child_run(child_run* run);

}  // namespace treeweft::windowed
