// Writing the files of a run with one thread or several.
#pragma once

namespace treeweft {

/// Writes every file of the kinds the run writes (output_kinds.h) as a
/// single thread would: the pages with `threads` threads (only for runs
/// whose pages are independent, pages_are_independent, when more than
/// one), then the kinds written after the pages. The index tree and the
/// surname list must be built.
void write_output_files(int threads);

}  // namespace treeweft
