// Writing the pages of a run with several threads.
#pragma once

namespace treeweft {

/// The number of threads that -j asks for: one per processor for 0.
int page_threads();

/// Writes the index pages, the surname page, GENDEX.txt and the individual
/// files, as a single thread would, with `threads` threads. Only for runs
/// whose pages are independent (pages_are_independent); the index tree and
/// the surname list must be built.
void write_pages_in_parallel(int threads);

}  // namespace treeweft
