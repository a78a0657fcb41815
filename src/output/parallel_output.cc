// Writing the pages with several threads. The pages are pieces of work in
// the order of a single-threaded run; threads take them in that order, each
// with an interpreter of its own, and the messages of each piece are printed
// when every piece before it has printed its own, so that the console shows
// what one thread would have shown.
#include "parallel_output.h"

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
#include "settings.h"

namespace treeweft {

namespace {

// One output file to write.
struct piece_of_work {
  enum kind_type { index_page, surname_page, gendex, individual_file } kind = index_page;
  index_node* node = nullptr;             // index_page
  const piece_of_work* parent = nullptr;  // index_page: the page of the parent node
  size_t first = 0, count = 0;            // individual_file: positions in `individuals`
  bool begins_file = true;                // individual_file
  std::string console;                    // its messages, in order
  // Set once the piece is done: an index page that was not made (or not
  // reached) also leaves out the pages below it.
  enum outcome : int { pending, made, left_out };
  std::atomic<int> state{pending};
};

struct run_of_work {
  std::deque<piece_of_work> pieces;             // a deque: pieces never move
  std::vector<individual_record*> individuals;  // with pages, in serial order
  std::atomic<size_t> next{0};
};

void add_index_pages(run_of_work& run, index_node* n, const piece_of_work* parent) {
  if (!n || !n->children)
    return;
  piece_of_work& p = run.pieces.emplace_back();
  p.node = n;
  p.parent = parent;
  for (index_node* child = n->children; child; child = child->next)
    add_index_pages(run, child, &p);
}

// The individual files, grouped as the individuals are written one after
// the other; the folders they lie in are made now, before any thread runs.
void add_individual_files(run_of_work& run) {
  std::string last_directory;
  std::string last_path;
  piece_of_work* current = nullptr;
  const int per_file = settings.indivs_per_file;
  for (individual_record* r : db.all_individuals) {
    if (!r->serial)
      continue;
    std::string path = individual_file(r);
    make_page_directory(path, last_directory);
    const bool first = per_file == 0 || (r->serial - 1) % per_file == 0;
    if (first || !current || path != last_path) {
      current = &run.pieces.emplace_back();
      current->kind = piece_of_work::individual_file;
      current->first = run.individuals.size();
      current->begins_file = first;
      last_path = std::move(path);
    }
    run.individuals.push_back(r);
    ++current->count;
  }
}

void do_piece(run_of_work& run, piece_of_work& p, page_stream& out) {
  int outcome = piece_of_work::made;
  switch (p.kind) {
  case piece_of_work::index_page:
    if (p.parent) {
      p.parent->state.wait(piece_of_work::pending);
      if (p.parent->state.load() != piece_of_work::made) {
        outcome = piece_of_work::left_out;
        break;
      }
    }
    if (!write_index_page(p.node, out))
      outcome = piece_of_work::left_out;
    break;
  case piece_of_work::surname_page:
    write_surname_page(db.surname_head, out);
    break;
  case piece_of_work::gendex:
    write_gendex(db.all_individuals.empty() ? nullptr : db.all_individuals.front(), out);
    break;
  case piece_of_work::individual_file:
    write_individual_file({run.individuals.data() + p.first, p.count}, p.begins_file, out);
    break;
  }
  p.state.store(outcome);
  p.state.notify_all();
}

void work(run_of_work& run) {
  auto own = std::make_unique<interpreter_state>();
  current_interpreter = own.get();
  page_stream out;
  for (size_t i; (i = run.next.fetch_add(1)) < run.pieces.size();) {
    piece_of_work& p = run.pieces[i];
    console_capture = &p.console;
    do_piece(run, p, out);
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
  if (settings.generate_index) {
    add_index_pages(run, db.index_root, nullptr);
    run.pieces.emplace_back().kind = piece_of_work::surname_page;
  }
  if (settings.generate_index || settings.generate_gendex)
    run.pieces.emplace_back().kind = piece_of_work::gendex;
  add_individual_files(run);

  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i)
    workers.emplace_back(work, std::ref(run));
  for (piece_of_work& p : run.pieces) {
    p.state.wait(piece_of_work::pending);
    std::fputs(p.console.c_str(), stderr);
    std::string().swap(p.console);
  }
  for (std::thread& t : workers)
    t.join();
}

}  // namespace treeweft
