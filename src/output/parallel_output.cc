// Writing the files of a run, by one thread or several. The kinds of file
// (output_kinds.h) cut their files into batches of work, each a stretch of
// consecutive files of a single-threaded run that lie in one folder: some
// index pages, the surname page, GENDEX.txt, or the individual files of one
// folder. Threads take whole batches, each with an interpreter of its own,
// in an order that keeps them in different folders (the folder's lock is
// what threads making files at once would queue on). The messages of each
// batch are printed when every batch before it in the single-threaded order
// has printed its own, so that the console shows what one thread would have
// shown.
#include "parallel_output.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "awaited.h"
#include "console.h"
#include "interpret.h"
#include "output.h"
#include "output_kinds.h"
#include "page_worker.h"
#include "progress.h"
#include "settings.h"

namespace treeweft {

namespace {

// Kinds with many files are cut into batches of at most this many.
constexpr long most_files_per_batch = 100;

// Fewer files a batch in a small run, so that every thread gets several
// batches and none is left with a long tail alone.
size_t files_per_batch(int threads) {
  const long share = progress.files_to_write.load(std::memory_order_relaxed) / (4L * threads);
  return static_cast<size_t>(std::clamp(share, 1L, most_files_per_batch));
}

// A batch being written by the threads.
struct batch_in_work {
  page_batch* batch = nullptr;
  std::string console;  // its messages, in order
  awaited<bool> done;
};

struct run_of_work {
  std::vector<batch_in_work> batches;  // in the single-threaded order
  std::vector<batch_in_work*> take_order;
  std::atomic<size_t> next{0};
};

// The batches of their own folders with each run of batches of one folder
// taken in turns with the other runs, one batch of each run a turn, so that
// the batches of one folder (a hash folder's hundreds of family pages, say)
// are not all taken at once: making a file holds its folder's lock, which
// threads in one folder queue on. Batches whose folders already change from
// one to the next (the -m pages in name order) keep their order, and with
// it what consecutive pages share in the caches.
std::vector<batch_in_work*> in_turns_of_folders(const std::vector<batch_in_work*>& batches) {
  std::vector<std::vector<batch_in_work*>> runs;
  for (batch_in_work* b : batches) {
    if (runs.empty() || runs.back().back()->batch->lies_in != b->batch->lies_in)
      runs.emplace_back();
    runs.back().push_back(b);
  }
  std::vector<batch_in_work*> order;
  order.reserve(batches.size());
  for (size_t turn = 0; !runs.empty(); ++turn) {
    for (const std::vector<batch_in_work*>& run : runs)
      order.push_back(run[turn]);
    // A run whose batches are all taken has no more turns.
    std::erase_if(runs, [turn](const auto& run) { return run.size() == turn + 1; });
  }
  return order;
}

// The order in which threads take the batches: the large single files
// first, then the batches of the output folder spread evenly among those of
// their own folders, so that few threads make files in one folder at once.
// An index page waits only for pages in its own batch or in batches taken
// before it, so no thread waits for a batch that none has taken (the
// batches of the output folder keep their order).
void set_take_order(run_of_work& run) {
  std::vector<batch_in_work*> top, own;
  for (batch_in_work& b : run.batches) {
    if (b.batch->where == page_batch::large_single)
      run.take_order.push_back(&b);
    else if (b.batch->where == page_batch::own_folder)
      own.push_back(&b);
    else
      top.push_back(&b);
  }
  const std::vector<batch_in_work*> folders = in_turns_of_folders(own);
  const size_t total = top.size() + folders.size();
  size_t taken_top = 0, taken_folders = 0;
  for (size_t k = 0; k < total; ++k) {
    // The next top batch goes where the top batches' share of the order so
    // far falls behind their share of the whole.
    const bool top_turn = taken_folders == folders.size() ||
                          (taken_top < top.size() && taken_top * total <= k * top.size());
    run.take_order.push_back(top_turn ? top[taken_top++] : folders[taken_folders++]);
  }
}

void work(run_of_work& run) {
  own_page_worker own;
  page_stream out;
  for (size_t i; (i = run.next.fetch_add(1)) < run.take_order.size();) {
    batch_in_work& b = *run.take_order[i];
    this_worker->console = &b.console;
    b.batch->write(out);
    this_worker->console = nullptr;
    announce(b.done, true);
  }
}

void write_in_parallel(std::span<page_batch> batches, int threads) {
  // The folders are made now, before any thread runs.
  for (const page_batch& b : batches) {
    for (const std::string& folder : b.folders)
      make_page_folder(folder);
  }
  run_of_work run;
  run.batches = std::vector<batch_in_work>(batches.size());
  for (size_t i = 0; i < batches.size(); ++i)
    run.batches[i].batch = &batches[i];
  set_take_order(run);

  std::vector<std::thread> workers;
  threads = static_cast<int>(std::min(run.batches.size(), static_cast<size_t>(threads)));
  for (int i = 0; i < threads; ++i)
    workers.emplace_back(work, std::ref(run));
  for (batch_in_work& b : run.batches) {
    wait_while(b.done, false);
    std::fputs(b.console.c_str(), stderr);
    std::string().swap(b.console);
  }
  for (std::thread& t : workers)
    t.join();
}

// One thread prints each batch's messages when the batch is written, as
// the threads do, rather than one write to standard error a line.
void write_in_sequence(std::span<page_batch> batches) {
  page_stream out;
  std::string console;
  for (page_batch& b : batches) {
    for (const std::string& folder : b.folders)
      make_page_folder(folder);
    this_worker->console = &console;
    b.write(out);
    this_worker->console = nullptr;
    std::fputs(console.c_str(), stderr);
    console.clear();
  }
}

}  // namespace

void write_output_files(int threads) {
  output_plan pages, after;
  pages.files_per_batch = files_per_batch(threads);
  for (const output_kind& k : output_kinds()) {
    if (k.wanted())
      k.plan(k.after_pages ? after : pages);
  }
  if (threads > 1)
    write_in_parallel(pages.batches, threads);
  else
    write_in_sequence(pages.batches);
  // After the pages, in order: a run of batches that may go alongside each
  // other to the threads, any other batch on this thread.
  std::span<page_batch> rest(after.batches);
  while (!rest.empty()) {
    size_t n = 1;
    if (threads > 1 && rest.front().alongside) {
      while (n < rest.size() && rest[n].alongside)
        ++n;
    }
    if (n > 1)
      write_in_parallel(rest.first(n), threads);
    else
      write_in_sequence(rest.first(n));
    rest = rest.subspan(n);
  }
}

}  // namespace treeweft
