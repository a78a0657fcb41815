// The window of treeweftw: it runs the program in a child process and shows
// everything the child writes, in order, as it is written.
#pragma once

namespace treeweft::windowed {

/// Names the environment variable that marks the child started by the
/// window: that process runs the driver on the standard streams it was given.
inline constexpr const char* child_run_variable = "TREEWEFTW_CHILD_RUN";

/// Opens the window and runs the program with the arguments after argv[0];
/// without any, asks for them first. Returns, once the window is closed, the
/// exit status of the last run (0 when none ran).
int run_console_window(int argc, char** argv);

}  // namespace treeweft::windowed
