// Writing the pages of places, families and sources: each page a run of its
// template into its file, in batches of one hash folder each.
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console.h"
#include "file_writer.h"
#include "include_files.h"
#include "interpret.h"
#include "output.h"
#include "output_kinds.h"
#include "page_cache.h"
#include "settings.h"
#include "site_pages.h"

namespace treeweft {

// The write functions read these when a page is written, not when it is planned, so the texts must
// stay unchanged while batches run.
site_template_texts site_templates;

namespace {

// The one way by which the pages here reach their files. The type must name the member of root
// that the caller set, and to_top must fit the folder depth of path.
void write_page(const std::string& path, const char* kind, const char* text, value root,
                record_type type, const char* to_top, page_stream& out) {
  print_creating(path);
  // A page that may stay as it is ends here, before its file is opened or the template run.
  if (keep_unchanged_page(path))
    return;
  output_file file;
  if (open_output_file(file, path)) {
    watch_page(file);
    begin_page(out, file);
    interp.template_ = text;
    interp.template_start = text;
    interp.root = root;
    interp.root_type = type;
    interp.page_to_top = to_top;
    interp.page_kind = kind;
    interpret(out);
    // Cleared before the result is looked at, so these do not linger for the next page even when
    // publishing fails.
    interp.page_to_top = nullptr;
    interp.page_kind = nullptr;
    // Success leaves here; a failed opening and a failed publishing both reach the message below.
    if (publish_page(file, out))
      return;
  }
  print_not_created("file", file);
}

void write_place_page(const place_page& page, page_stream& out) {
  // The root holds the page's address, so the page must live until the template has run.
  value root{};
  root.placepage = &page;
  // Only the top place has no parent, and its pages lie at the top of the site; the others lie two
  // folders down.
  write_page(page.file, "place", site_templates.place, root, T_PLACEPAGE,
             page.place->parent ? "../../" : "", out);
}

void write_family_page(const site_family& f, page_stream& out) {
  value root{};
  root.family = f.family;
  write_page(f.file, "family", site_templates.family, root, T_FAMILY, "../../", out);
}

void write_source_page(const source_page& page, page_stream& out) {
  value root{};
  root.sourcepage = &page;
  write_page(page.file, "source", site_templates.source, root, T_SOURCEPAGE, "../../", out);
}

void write_repository_page(const site_repository& r, page_stream& out) {
  value root{};
  root.repository = r.repository;
  write_page(r.file, "repository", site_templates.repository, root, T_REPOSITORY, "../../", out);
}

void write_source_list(page_stream& out) {
  value root{};
  root.site = &site;
  write_page("sources.htm", "sources", site_templates.sources, root, T_SITE, "", out);
}

void write_statistics_page(page_stream& out) {
  value root{};
  root.site = &site;
  write_page("statistics.htm", "statistics", site_templates.statistics, root, T_SITE, "", out);
}

// The folder of a page under places/, families/ or sources/.
std::string_view folder_of(std::string_view file) {
  // "places/3f/a.htm" gives "places/3f". Without a slash rfind returns npos, and the minimum takes
  // the whole name.
  return file.substr(0, std::min(file.rfind('/'), file.size()));
}

// Makes the kind's top folder and the hash folders of files 0 to count - 1,
// file(i) naming file i, then adds a batch for each hash folder, or each so
// many files of one, the folders in name order; write(i, out) writes file
// i. The names are read where they are kept, not copied.
template <typename File, typename Write>
void plan_in_folders(output_plan& plan, const char* top, size_t count, File file, Write write) {
  if (count == 0)
    return;
  // Shared with the batches, which run after this function has returned.
  auto order = std::make_shared<std::vector<size_t>>(count);
  for (size_t i = 0; i < count; ++i)
    (*order)[i] = i;
  // Sorting brings the files of a folder together, which the walk below relies on; being stable,
  // it keeps their given order within the folder. The views compared point into the strings
  // file(i) refers to, so file must return a reference and not a temporary.
  std::ranges::stable_sort(
      *order, [&file](size_t a, size_t b) { return folder_of(file(a)) < folder_of(file(b)); });
  create_output_directory(top);
  note_created_directory(output_path(top));
  for (size_t begin = 0; begin < count;) {
    const std::string_view folder = folder_of(file((*order)[begin]));
    size_t end = begin + 1;
    while (end < count && folder_of(file((*order)[end])) == folder)
      ++end;
    create_output_directory(std::string(folder));
    note_created_directory(output_path(folder));
    // With 100 files to a batch, a folder of 250 gives batches of 100, 100 and 50. The step must
    // be above zero for the loop to advance.
    for (size_t first = begin; first < end; first += plan.files_per_batch) {
      const size_t last = std::min(first + plan.files_per_batch, end);
      one_batch(plan, page_batch::own_folder, [order, first, last, write](page_stream& out) {
        for (size_t k = first; k < last; ++k)
          write((*order)[k], out);
      });
      // Relies on one_batch having put its batch at the end of the list.
      plan.batches.back().lies_in = folder_key(folder);
    }
    begin = end;
  }
}

// Every page of every place but places.htm, in one list.
std::vector<const place_page*> place_pages_below_top() {
  std::vector<const place_page*> pages;
  for (const auto& p : site.places) {
    // The top place is left out, as plan_place_pages gives it a batch of its own.
    if (!p->parent)
      continue;
    for (const place_page& page : p->pages)
      pages.push_back(&page);
  }
  return pages;
}

}  // namespace

bool site_pages_wanted() {
  return settings.modern != 0;
}

// Counts pages, not places: a place whose events are split over three pages adds three.
long count_place_pages() {
  gather_site_pages();
  long n = 0;
  for (const auto& p : site.places)
    n += static_cast<long>(p->pages.size());
  return n;
}

long count_family_pages() {
  gather_site_pages();
  return static_cast<long>(site.families.size());
}

long count_source_pages() {
  gather_site_pages();
  long n = 1 + static_cast<long>(site.repositories.size());  // sources.htm
  for (const auto& s : site.sources)
    n += static_cast<long>(s->pages.size());
  return n;
}

namespace {

// TOP/XX/NAME: a page in a hash folder.
name_pattern in_hash_folder(const char* top) {
  return joined_names(literal_name(top, name_token::any), literal_name("/", name_token::any));
}

}  // namespace

void place_page_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("places.htm"));
  out.push_back(in_hash_folder("places/"));
}

void family_page_names(std::vector<name_pattern>& out) {
  out.push_back(in_hash_folder("families/"));
}

// Repositories belong to the sources here, in count_source_pages and in plan_source_pages; the
// three must agree.
void source_page_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("sources.htm"));
  out.push_back(in_hash_folder("sources/"));
  out.push_back(in_hash_folder("repositories/"));
}

const char* place_template_text() {
  return site_templates.place;
}
const char* family_template_text() {
  return site_templates.family;
}
const char* source_template_text() {
  return site_templates.source;
}

void plan_place_pages(output_plan& plan) {
  gather_site_pages();
  // Must come before front(), which is undefined on an empty list.
  if (site.places.empty())
    return;
  one_batch(plan, page_batch::top_folder, [](page_stream& out) {
    for (const place_page& page : site.places.front()->pages)
      write_place_page(page, out);
  });
  // The first lambda is used only while planning and may refer to the local pointer; the second
  // runs later and holds its own copy, which keeps the list alive.
  auto pages = std::make_shared<std::vector<const place_page*>>(place_pages_below_top());
  plan_in_folders(
      plan, "places", pages->size(),
      [&pages](size_t i) -> const std::string& { return (*pages)[i]->file; },
      [pages](size_t i, page_stream& out) { write_place_page(*(*pages)[i], out); });
}

void plan_family_pages(output_plan& plan) {
  gather_site_pages();
  plan_in_folders(
      plan, "families", site.families.size(),
      [](size_t i) -> const std::string& { return site.families[i].file; },
      [](size_t i, page_stream& out) { write_family_page(site.families[i], out); });
}

void plan_source_pages(output_plan& plan) {
  gather_site_pages();
  // Planned even when there are no sources, in step with the 1 in count_source_pages.
  one_batch(plan, page_batch::top_folder, write_source_list);
  auto pages = std::make_shared<std::vector<const source_page*>>();
  for (const auto& s : site.sources) {
    for (const source_page& page : s->pages)
      pages->push_back(&page);
  }
  plan_in_folders(
      plan, "sources", pages->size(),
      [&pages](size_t i) -> const std::string& { return (*pages)[i]->file; },
      [pages](size_t i, page_stream& out) { write_source_page(*(*pages)[i], out); });
  plan_in_folders(
      plan, "repositories", site.repositories.size(),
      [](size_t i) -> const std::string& { return site.repositories[i]->file; },
      [](size_t i, page_stream& out) { write_repository_page(*site.repositories[i], out); });
}

void statistics_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("statistics.htm"));
}

const char* statistics_template_text() {
  return site_templates.statistics;
}

void plan_statistics_page(output_plan& plan) {
  // Worked out now, on the main thread, for whichever thread writes it.
  statistics();
  one_batch(plan, page_batch::top_folder, write_statistics_page);
}

}  // namespace treeweft
