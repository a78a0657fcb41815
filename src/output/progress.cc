// The number of files a run writes, known before it writes any.
#include "progress.h"

#include "database.h"
#include "settings.h"

namespace treeweft {

progress_counters progress;

namespace {

// An index page is written for every node of the person index that has
// children: at each level above the leaves, one node per index_width**level
// individuals, up to the one root.
long count_index_pages(long individuals) {
  if (individuals == 0)
    return 0;
  long pages = 0;
  long nodes = individuals;
  for (int level = 1; level <= settings.index_depth; ++level) {
    if (settings.index_width >= 2)
      nodes = (nodes + settings.index_width - 1) / settings.index_width;
    else
      nodes = 1;
    pages += nodes;
  }
  return pages;
}

// Individuals with a page share a file by runs of indivs_per_file serials.
long count_individual_files() {
  long files = 0;
  long last_file = -1;
  for (const individual_record* r : db.all_individuals) {
    if (!r->serial)
      continue;
    long file = settings.indivs_per_file ? (r->serial - 1) / settings.indivs_per_file : r->serial;
    files += file != last_file;
    last_file = file;
  }
  return files;
}

}  // namespace

long count_output_files() {
  long files = count_individual_files();
  if (settings.generate_index)
    files += count_index_pages(static_cast<long>(db.all_individuals.size())) + 1;  // + surnames
  if (settings.generate_index || settings.generate_gendex)
    files += 1;  // GENDEX.txt
  if (settings.remove_stale)
    files += 1;  // the list of files for -r
  return files;
}

}  // namespace treeweft
