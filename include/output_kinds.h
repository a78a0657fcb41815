// The kinds of file a run writes, each declared once in the table of
// src/output/output_kinds.cc. Whatever needs to know what a run writes reads
// that table: the count of files before writing, the thread analysis (the
// templates and the names a page's include could read), and the writer,
// with one thread or several.
//
// Adding a kind of file is one entry in that table plus its writer:
//   - the writer renders one file (or a stretch of consecutive files) into a
//     page_stream and hands it to publish_page, printing "Creating" first;
//   - `plan` cuts the kind's files, in the order a single thread writes
//     them, into page_batch entries (one_batch for a single file); batches
//     run in that order on one thread, or on several when the templates
//     allow, with the console kept in that order;
//   - `files` counts them before anything is written (0 when only the
//     writer can know: it then adds to progress.files_to_write itself);
//   - `names` gives every name the kind may write, relative to the output
//     folder, and `template_text` the template its pages run, if any;
//   - the entry's place in the table is its place in the console's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "page_stream.h"
#include "template_analysis.h"

namespace treeweft {

/// Consecutive output files of one kind that one thread writes in one go.
struct page_batch {
  enum placement : char {
    large_single,  // one large file, taken before any other batch
    top_folder,    // files in the output folder
    own_folder,    // files in a subfolder, apart from the other batches' files
  } where = top_folder;
  /// The folder its files lie in, for an own_folder batch, as folder_key
  /// gives it: the threads take the batches of one folder spread among
  /// those of the others, so that few of them make files in one folder at
  /// once. (A key, not the name, keeps a batch small.)
  uint32_t lies_in = 0;
  /// The folders (relative to the output folder) that the batch's files go
  /// into, made in this order before it is written; none when nothing is to
  /// be made.
  std::vector<std::string> folders;
  /// Writes the batch's files, rendering each in out.
  std::function<void(page_stream& out)> write;
  /// Of a kind written after the pages: may be written by several threads
  /// at once with the neighbouring batches so marked.
  bool alongside = false;
};

/// The key of the folder `folder` for page_batch::lies_in; two folders may
/// share one, which only lets their batches be taken nearer each other.
inline uint32_t folder_key(std::string_view folder) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(folder));
}

/// The batches of a run, in the order one thread writes them.
struct output_plan {
  std::vector<page_batch> batches;
  size_t files_per_batch = 100;  // at most, where a kind has many files
};

/// One kind of file that a run may write.
struct output_kind {
  const char* label;  // what the files are, for a reader of the table
  /// Whether a run with these settings writes files of this kind.
  bool (*wanted)();
  /// The files of this kind the run writes, as known before any is written.
  long (*files)();
  /// Adds every name of this kind that a run with these settings may
  /// write, relative to the output folder (whether it is wanted or not).
  void (*names)(std::vector<name_pattern>& out);
  /// The template that each of its pages runs; null when none.
  const char* (*template_text)();
  /// Adds the kind's files as batches, in the order one thread writes them.
  void (*plan)(output_plan& out);
  /// Written once every page is out, in table order: a kind that reads or
  /// lists the pages. The main thread writes its batches, except for a run
  /// of batches marked `alongside`, which the threads share.
  bool after_pages;
};

/// The table, in the order in which a single thread writes the kinds.
std::span<const output_kind> output_kinds();

/// Adds a single batch that runs write.
void one_batch(output_plan& out, page_batch::placement where,
               std::function<void(page_stream&)> write);

}  // namespace treeweft
