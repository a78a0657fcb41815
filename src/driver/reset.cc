// A fresh state of every subsystem, for runs that share one process.
#include "driver.h"
#include "file_writer.h"
#include "gedcom.h"
#include "gedzip.h"
#include "include_files.h"
#include "interpret.h"
#include "media.h"
#include "output.h"
#include "page_cache.h"
#include "page_worker.h"
#include "person_cache.h"
#include "progress.h"
#include "settings.h"
#include "site_pages.h"
#include "sitemap.h"
#include "stable_names.h"
#include "stale_files.h"

namespace treeweft {

// State structs are replaced whole, while state held inside a module is cleared through its own
// reset or forget function. settings and driver are renewed together because
// settings.individual_template can point into the buffer of driver.individual_template.
void reset_run_state() {
  settings = settings_state{};
  driver = driver_state{};
  reader = reader_state{};
  db = database_state{};
  reset_page_worker();
  output = output_state{};
  forget_identifier_names();
  forget_produced_files();
  forget_page_cache();
  forget_person_cache();
  forget_gedzip_media();
  forget_stable_names();
  forget_site_pages();
  forget_media();
  forget_sitemap();
  // Cleared field by field, so these two lines leave the other members of file_writer alone.
  file_writer.failed = false;
  file_writer.failed_paths.clear();
  forget_checked_folders();
  progress.files_to_write = 0;
  progress.files_finished = 0;
}

}  // namespace treeweft
