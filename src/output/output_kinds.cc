// The table of the kinds of file a run writes (how to add one: see
// output_kinds.h), with what each kind needs beyond its writer: its count,
// its names and how its files are cut into batches.
#include "output_kinds.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "awaited.h"
#include "database.h"
#include "media.h"
#include "modern.h"
#include "output.h"
#include "page_worker.h"
#include "settings.h"
#include "site_pages.h"
#include "sitemap.h"
#include "stale_files.h"
#include "surname_index.h"

namespace treeweft {

namespace {

bool always() {
  return true;
}
bool index_wanted() {
  return settings.generate_index != 0;
}
bool gendex_wanted() {
  return settings.generate_index || settings.generate_gendex;
}
bool modern_wanted() {
  return settings.modern != 0;
}
bool stale_list_wanted() {
  return settings.remove_stale;
}

long one_file() {
  return 1;
}
long two_files() {
  return 2;
}
long three_files() {
  return 3;
}

const char* no_template() {
  return nullptr;
}
const char* individual_text() {
  return settings.individual_template;
}

// Index pages ------------------------------------------------------------

// An index page is written for every node of the person index that has
// children: at each level above the leaves, one node per index_width**level
// individuals, up to the one root.
long count_index_pages() {
  const long individuals = static_cast<long>(db.all_individuals.size());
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

void index_names(std::vector<name_pattern>& out) {
  out.push_back(page_file_name(literal_name("INDEX")));
  out.push_back(page_file_name(literal_name("IND", name_token::digits)));
}

// An index page, with what became of it: a page that was not made (or not
// reached) also leaves out the pages below it.
struct index_page {
  index_node* node = nullptr;
  const index_page* parent = nullptr;  // the page of the parent node
  enum outcome : int { pending, made, left_out };
  awaited<int> state;  // pending at first
};

void add_index_pages(std::deque<index_page>& pages, index_node* n, const index_page* parent) {
  if (!n || !n->children)
    return;
  index_page& p = pages.emplace_back();
  p.node = n;
  p.parent = parent;
  for (index_node* child = n->children; child; child = child->next)
    add_index_pages(pages, child, &p);
}

// Writes p once its parent page is made; leaves it out when that was not.
// A parent is always in the same batch or in one taken before.
void write_after_parent(index_page& p, page_stream& out) {
  int outcome = index_page::made;
  if (p.parent) {
    if (wait_while(p.parent->state, static_cast<int>(index_page::pending)) != index_page::made)
      outcome = index_page::left_out;
  }
  if (outcome == index_page::made && !write_index_page(p.node, out))
    outcome = index_page::left_out;
  announce(p.state, outcome);
}

// The index pages in order, a parent always before its children (in a
// deque, so that pages never move).
void plan_index_pages(output_plan& out) {
  // The modern site's home page is there for a tree with no people too.
  if (db.index_root && !db.index_root->children && settings.modern) {
    one_batch(out, page_batch::top_folder,
              [](page_stream& s) { write_empty_home_page(db.index_root, s); });
    return;
  }
  auto pages = std::make_shared<std::deque<index_page>>();
  add_index_pages(*pages, db.index_root, nullptr);
  for (size_t first = 0; first < pages->size(); first += out.files_per_batch) {
    const size_t end = std::min(first + out.files_per_batch, pages->size());
    one_batch(out, page_batch::top_folder, [pages, first, end](page_stream& s) {
      for (size_t i = first; i < end; ++i)
        write_after_parent((*pages)[i], s);
    });
  }
}

// The surname page and GENDEX.txt ---------------------------------------

void surname_names(std::vector<name_pattern>& out) {
  out.push_back(page_file_name(literal_name("SURNAMES")));
}

void plan_surname_page(output_plan& out) {
  one_batch(out, page_batch::top_folder,
            [](page_stream& s) { write_surname_page(db.surname_head, s); });
}

void gendex_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("GENDEX.txt"));
}

// The largest single file: taken first.
void plan_gendex(output_plan& out) {
  one_batch(out, page_batch::large_single, [](page_stream& s) {
    write_gendex(db.all_individuals.empty() ? nullptr : db.all_individuals.front(), s);
  });
}

// Individual files -------------------------------------------------------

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

void individual_names(std::vector<name_pattern>& out) {
  name_pattern folder = settings.indivs_per_directory != 0
                            ? joined_names(literal_name("D", name_token::digits), literal_name("/"))
                            : name_pattern{};
  name_pattern base = settings.indivs_per_file != 0 ? literal_name("S", name_token::digits)
                                                    : name_pattern{{name_token::identifier, 0}};
  out.push_back(joined_names(folder, page_file_name(base)));
  out.push_back(
      joined_names(literal_name("p/", name_token::any), literal_name("/", name_token::any)));  // -k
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

// The folder of r's page, which begins a file, when it is another than
// that of `previous`, the page before it; else "". Numbered folders hold a
// run of numbers; under -k the path tells.
std::string new_folder(const individual_record* previous, const individual_record* r,
                       std::string& last_folder) {
  const int per_directory = settings.indivs_per_directory;
  if (per_directory == 0)
    return {};
  if (previous && !settings.stable_names &&
      (previous->serial - 1) / per_directory == (r->serial - 1) / per_directory)
    return {};
  const std::string path = individual_file(r);
  std::string folder = path.substr(0, path.rfind('/'));
  if (folder == last_folder)
    return {};
  last_folder = folder;
  return folder;
}

// Writes the individual files of db.all_individuals[first, end), each the
// consecutive individuals with pages that share it.
void write_individual_files(size_t first, size_t end, page_stream& out) {
  struct people_of_file {
    std::vector<individual_record*> people;
  };
  std::vector<individual_record*>& people = for_this_run<people_of_file>().people;
  people.clear();
  for (size_t i = first; i < end; ++i) {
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

// A batch for each numbered folder, or for each so many files of one; a
// file never spans two batches. Under -k the pages of neighbours in the list
// lie in scattered folders: a batch takes so many files wherever they go,
// and makes the folders that no batch before it made.
void plan_individual_files(output_plan& out) {
  std::string last_folder;
  std::unordered_set<std::string> listed;  // -k: folders of earlier batches
  const individual_record* previous = nullptr;
  size_t first = 0, files = 0;
  bool open = false;
  std::vector<std::string> folders;
  uint32_t lies_in = 0;
  auto close = [&](size_t end) {
    if (!open)
      return;
    one_batch(out, page_batch::own_folder,
              [first, end](page_stream& s) { write_individual_files(first, end, s); });
    out.batches.back().folders = std::move(folders);
    folders.clear();
    out.batches.back().lies_in = lies_in;
  };
  const std::vector<individual_record*>& all = db.all_individuals;
  for (size_t i = 0; i < all.size(); ++i) {
    const individual_record* r = all[i];
    if (!r->serial)
      continue;
    if (starts_file(previous, r)) {
      std::string f = new_folder(previous, r, last_folder);
      const bool folder_starts_batch = !f.empty() && !settings.stable_names;
      if (folder_starts_batch || !open || files == out.files_per_batch) {
        close(i);
        open = true;
        first = i;
        lies_in = folder_key(last_folder);  // r's folder, since new_folder
        files = 0;
      }
      if (!f.empty() && (!settings.stable_names || listed.insert(f).second))
        folders.push_back(std::move(f));
      ++files;
    }
    previous = r;
  }
  close(all.size());
}

// The modern site's files, and the list of files of -r --------------------

void site_asset_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("style.css"));
  out.push_back(literal_name("search.htm"));
  out.push_back(literal_name("search/search.js"));
}

void plan_site_assets(output_plan& out) {
  one_batch(out, page_batch::top_folder, [](page_stream&) { write_site_assets(); });
}

void search_data_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("search/", name_token::any));
}

// Many small files that read nothing of the pages: the threads share them.
void plan_search_data(output_plan& out) {
  const auto files = static_cast<size_t>(count_search_files());
  for (size_t first = 0; first < files; first += out.files_per_batch) {
    const size_t end = std::min(first + out.files_per_batch, files);
    one_batch(out, page_batch::top_folder,
              [first, end](page_stream&) { write_search_data(first, end); });
    out.batches.back().alongside = true;
  }
}

// The modern index: a page per initial and per surname, written on the main
// thread once the pages are out, like the other files of the modern site.
void surname_index_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("initials/", name_token::any));
  out.push_back(literal_name("surnames/", name_token::any));
}

void plan_surname_index_pages(output_plan& out) {
  one_batch(out, page_batch::top_folder, [](page_stream&) { write_surname_index_pages(); });
}

void ancestors_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("ancestors.htm"));
}

void plan_ancestors_page(output_plan& out) {
  one_batch(out, page_batch::top_folder,
            [](page_stream&) { write_site_file("ancestors.htm", ancestors_page_text()); });
}

// The list, the page cache and the writer's own files beside them.
void stale_list_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name(".treeweft", name_token::any));
}

void plan_stale_list(output_plan& out) {
  one_batch(out, page_batch::top_folder, [](page_stream&) { remove_stale_files(); });
}

const output_kind kinds[] = {
    {"index pages", index_wanted, count_index_pages, index_names, index_template_text,
     plan_index_pages, false},
    {"surname page", index_wanted, one_file, surname_names, surname_template_text,
     plan_surname_page, false},
    {"GENDEX.txt", gendex_wanted, one_file, gendex_names, no_template, plan_gendex, false},
    {"individual files", always, count_individual_files, individual_names, individual_text,
     plan_individual_files, false},
    {"initial and surname pages", modern_index_wanted, count_surname_index_pages,
     surname_index_names, no_template, plan_surname_index_pages, true},
    {"place pages", site_pages_wanted, count_place_pages, place_page_names, place_template_text,
     plan_place_pages, false},
    {"family pages", site_pages_wanted, count_family_pages, family_page_names, family_template_text,
     plan_family_pages, false},
    {"source pages", site_pages_wanted, count_source_pages, source_page_names, source_template_text,
     plan_source_pages, false},
    {"media files", media_files_wanted, count_media_files, media_file_names, no_template,
     plan_media_files, false},
    {"media page", media_page_wanted, one_file, media_page_names, no_template, plan_media_page,
     true},
    {"statistics page", site_pages_wanted, one_file, statistics_names, statistics_template_text,
     plan_statistics_page, false},
    {"ancestors page", ancestors_page_wanted, one_file, ancestors_names, no_template,
     plan_ancestors_page, true},
    {"stylesheet, search page and script", modern_wanted, three_files, site_asset_names,
     no_template, plan_site_assets, true},
    {"search data", modern_wanted, count_search_files, search_data_names, no_template,
     plan_search_data, true},
    {"sitemap (-b)", sitemap_wanted, count_sitemap_files, sitemap_names, no_template, plan_sitemap,
     true},
    {"list of files and page cache (-r)", stale_list_wanted, two_files, stale_list_names,
     no_template, plan_stale_list, true},
};

}  // namespace

std::span<const output_kind> output_kinds() {
  return kinds;
}

long count_sitemap_files() {
  // At most every other file is a page to list; the writer sets the
  // count right once it knows.
  long pages = 0;
  for (const output_kind& k : kinds) {
    if (k.files != count_sitemap_files && k.wanted())
      pages += k.files();
  }
  return sitemap_file_count(pages);
}

void one_batch(output_plan& out, page_batch::placement where,
               std::function<void(page_stream&)> write) {
  page_batch& b = out.batches.emplace_back();
  b.where = where;
  b.write = std::move(write);
}

long count_output_files() {
  long files = 0;
  for (const output_kind& k : output_kinds()) {
    if (k.wanted())
      files += k.files();
  }
  return files;
}

std::vector<name_pattern> written_file_patterns() {
  std::vector<name_pattern> names;
  for (const output_kind& k : output_kinds())
    k.names(names);
  return names;
}

}  // namespace treeweft
