// How far a run's output has got: the files it is to write and those it has
// finished. Updated by the driver and the page writer, read from any thread
// (the window's child reports them to the window while the run goes on).
#pragma once

#include <atomic>

namespace treeweft {

struct progress_counters {
  std::atomic<long> files_to_write{0};  // known once the individuals are numbered
  std::atomic<long> files_finished{0};  // stepped as each output file is done
};

extern progress_counters progress;

/// The number of files the run writes, from the numbered database and the
/// settings: those that each kind of output (output_kinds.h) counts before
/// writing. The files of the modern site are added once they are made.
long count_output_files();

/// Counts one output file as finished.
inline void count_finished_file() {
  progress.files_finished.fetch_add(1, std::memory_order_relaxed);
}

/// Counts one output file as finished when it goes out of scope: one line at
/// the top of a writer counts the file on every way out of it.
struct finished_file_counter {
  ~finished_file_counter() { count_finished_file(); }
};

}  // namespace treeweft
