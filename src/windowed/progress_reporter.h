// The child's side of the progress reports: a thread that writes the run's
// counters to the window ten times a second.
#pragma once

namespace treeweft::windowed {

/// Starts reporting on descriptor `fd`, and once more as the process exits,
/// so that the window sees the last count. A report the pipe cannot take at
/// once is dropped: the next one says more.
void start_progress_reports(int fd);

}  // namespace treeweft::windowed
