// Writing the pages with several threads. The pages are cut into batches
// of work, each a stretch of consecutive pages of a single-threaded run that
// lie in one folder: some index pages, the surname page, GENDEX.txt, or the
// individual files of one folder. Threads take whole batches, each with an
// interpreter of its own, in an order that keeps them in different folders
// (the folder's lock is what threads making files at once would queue on).
// The messages of each batch are printed when every batch before it in the
// single-threaded order has printed its own, so that the console shows what
// one thread would have shown.
#include "parallel_output.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "include_files.h"
#include "interpret.h"
#include "output.h"
#include "progress.h"
#include "settings.h"

namespace treeweft {

namespace {

// Index pages, and individual files where they share one folder, in batches
// of at most this many files.
constexpr long most_files_per_batch = 100;

// An index page, with what became of it: a page that was not made (or not
// reached) also leaves out the pages below it.
struct index_page {
  index_node* node = nullptr;
  const index_page* parent = nullptr;  // the page of the parent node
  enum outcome : int { pending, made, left_out };
  std::atomic<int> state{pending};
};

// Consecutive output files that one thread writes in one go.
struct batch_of_work {
  enum kind_type { index_pages, surname_page, gendex, individual_files } kind = index_pages;
  // Positions in the run's index pages, or in db.all_individuals (those
  // without a page included) for individual files.
  size_t first = 0, end = 0;
  std::string console;  // its messages, in order
  std::atomic<bool> done{false};
};

struct run_of_work {
  std::deque<index_page> index_pages;  // a deque: pages never move
  std::deque<batch_of_work> batches;   // in the single-threaded order
  std::vector<batch_of_work*> take_order;
  std::atomic<size_t> next{0};
  size_t files_per_batch = most_files_per_batch;
};

// Fewer files a batch in a small run, so that every thread gets several
// batches and none is left with a long tail alone.
size_t files_per_batch(int threads) {
  const long share = progress.files_to_write.load(std::memory_order_relaxed) / (4L * threads);
  return static_cast<size_t>(std::clamp(share, 1L, most_files_per_batch));
}

void add_index_pages(run_of_work& run, index_node* n, const index_page* parent) {
  if (!n || !n->children)
    return;
  index_page& p = run.index_pages.emplace_back();
  p.node = n;
  p.parent = parent;
  for (index_node* child = n->children; child; child = child->next)
    add_index_pages(run, child, &p);
}

batch_of_work& add_batch(run_of_work& run, batch_of_work::kind_type kind, size_t first) {
  batch_of_work& b = run.batches.emplace_back();
  b.kind = kind;
  b.first = b.end = first;
  return b;
}

// The index pages in order, a parent always before its children.
void add_index_batches(run_of_work& run) {
  add_index_pages(run, db.index_root, nullptr);
  for (size_t first = 0; first < run.index_pages.size(); first += run.files_per_batch) {
    add_batch(run, batch_of_work::index_pages, first).end =
        std::min(first + run.files_per_batch, run.index_pages.size());
  }
}

// Whether r's page goes to another file than that of `previous`, the page
// before it. Files of several pages are numbered (under -k each page has a
// file of its own), so the numbers tell without forming the names.
bool starts_file(const individual_record* previous, const individual_record* r) {
  if (!previous || begins_file(r))
    return true;
  const int per_file = settings.indivs_per_file;
  return (previous->serial - 1) / per_file != (r->serial - 1) / per_file;
}

// Whether r's page, which begins a file, lies in another folder than that of
// `previous`, the page before it; a new folder is made. Numbered folders
// hold a run of numbers; under -k the path tells.
bool starts_folder(const individual_record* previous, const individual_record* r,
                   std::string& last_directory) {
  const int per_directory = settings.indivs_per_directory;
  if (per_directory == 0)
    return false;
  if (previous && !settings.stable_names &&
      (previous->serial - 1) / per_directory == (r->serial - 1) / per_directory)
    return false;
  const std::string before = last_directory;
  make_page_directory(individual_file(r), last_directory);
  return before != last_directory;
}

// The individual files, a batch for each folder (or for each so many files
// of one); the folders are made now, before any thread runs. A file
// never spans two batches.
void add_individual_batches(run_of_work& run) {
  std::string last_directory;
  const individual_record* previous = nullptr;
  batch_of_work* current = nullptr;
  size_t files = 0;
  const std::vector<individual_record*>& all = db.all_individuals;
  for (size_t i = 0; i < all.size(); ++i) {
    const individual_record* r = all[i];
    if (!r->serial)
      continue;
    if (starts_file(previous, r)) {
      if (starts_folder(previous, r, last_directory) || !current || files == run.files_per_batch) {
        current = &add_batch(run, batch_of_work::individual_files, i);
        files = 0;
      }
      ++files;
    }
    current->end = i + 1;
    previous = r;
  }
}

// Writes the individual files of the batch b, each as the single-threaded
// run writes it: the consecutive individuals with pages that share a file.
void write_individual_batch(const batch_of_work& b, page_stream& out) {
  thread_local std::vector<individual_record*> people;
  people.clear();
  for (size_t i = b.first; i < b.end; ++i) {
    individual_record* r = db.all_individuals[i];
    if (!r->serial)
      continue;
    if (!people.empty() && starts_file(people.back(), r)) {
      write_individual_file(people, begins_file(people.front()), out);
      people.clear();
    }
    people.push_back(r);
  }
  if (!people.empty())
    write_individual_file(people, begins_file(people.front()), out);
}

// Writes p once its parent page is made; leaves it out when that was not.
void write_after_parent(index_page& p, page_stream& out) {
  int outcome = index_page::made;
  if (p.parent) {
    p.parent->state.wait(index_page::pending);
    if (p.parent->state.load() != index_page::made)
      outcome = index_page::left_out;
  }
  if (outcome == index_page::made && !write_index_page(p.node, out))
    outcome = index_page::left_out;
  p.state.store(outcome);
  p.state.notify_all();
}

void do_batch(run_of_work& run, batch_of_work& b, page_stream& out) {
  switch (b.kind) {
  case batch_of_work::index_pages:
    for (size_t i = b.first; i < b.end; ++i)
      write_after_parent(run.index_pages[i], out);
    break;
  case batch_of_work::surname_page:
    write_surname_page(db.surname_head, out);
    break;
  case batch_of_work::gendex:
    write_gendex(db.all_individuals.empty() ? nullptr : db.all_individuals.front(), out);
    break;
  case batch_of_work::individual_files:
    write_individual_batch(b, out);
    break;
  }
  b.done.store(true);
  b.done.notify_all();
}

// The order in which threads take the batches: GENDEX.txt first, as the
// largest single file, then the batches of the output folder (index pages
// and the surname page) spread evenly among those of the individuals'
// folders, so that few threads make files in one folder at once. An index
// page waits only for pages in its own batch or in batches taken before it,
// so no thread waits for a batch that none has taken.
void set_take_order(run_of_work& run) {
  std::vector<batch_of_work*> top, folders;
  for (batch_of_work& b : run.batches) {
    if (b.kind == batch_of_work::gendex)
      run.take_order.push_back(&b);
    else if (b.kind == batch_of_work::individual_files)
      folders.push_back(&b);
    else
      top.push_back(&b);
  }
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
  auto own = std::make_unique<interpreter_state>();
  current_interpreter = own.get();
  page_stream out;
  for (size_t i; (i = run.next.fetch_add(1)) < run.take_order.size();) {
    batch_of_work& b = *run.take_order[i];
    console_capture = &b.console;
    do_batch(run, b, out);
    console_capture = nullptr;
  }
  current_interpreter = &main_interpreter;
}

}  // namespace

int page_threads() {
  if (settings.jobs != 0)
    return settings.jobs;
  unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : static_cast<int>(n);
}

void write_pages_in_parallel(int threads) {
  run_of_work run;
  run.files_per_batch = files_per_batch(threads);
  if (settings.generate_index) {
    add_index_batches(run);
    add_batch(run, batch_of_work::surname_page, 0);
  }
  if (settings.generate_index || settings.generate_gendex)
    add_batch(run, batch_of_work::gendex, 0);
  add_individual_batches(run);
  set_take_order(run);

  std::vector<std::thread> workers;
  threads = static_cast<int>(std::min(run.batches.size(), static_cast<size_t>(threads)));
  for (int i = 0; i < threads; ++i)
    workers.emplace_back(work, std::ref(run));
  for (batch_of_work& b : run.batches) {
    b.done.wait(false);
    std::fputs(b.console.c_str(), stderr);
    std::string().swap(b.console);
  }
  for (std::thread& t : workers)
    t.join();
}

}  // namespace treeweft
