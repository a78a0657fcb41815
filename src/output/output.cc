// Page writers: the page of each individual, the index pages and the surname
// page, each a run of its template into its file.
#include "output.h"

#include <cstdio>

#include "builtin_templates.h"
#include "console.h"
#include "include_files.h"
#include "interpret.h"
#include "page_cache.h"
#include "person_cache.h"
#include "settings.h"
#include "sitemap.h"
#include "stable_names.h"

namespace treeweft {

output_state output;

namespace {

void run_page(page_stream& out, const char* text, value root, record_type type) {
  interp.template_ = text;
  interp.template_start = text;
  interp.root = root;
  interp.root_type = type;
  interpret(out);
}

// Index and surname pages link to individuals from the working directory.
void run_index_page(page_stream& out, const char* text, index_node* root) {
  value v{};
  v.index = root;
  interp.doing_index = 1;
  run_page(out, text, v, T_INDEX);
  interp.doing_index = 0;
}

// Writes the index or surname page at path, the template text run from
// root; `kind` names the page in the message when it cannot be made.
bool write_listing_page(const std::string& path, const char* kind, const char* text,
                        index_node* root, page_stream& out) {
  print_creating(path);
  if (keep_unchanged_page(path))
    return true;
  output_file file;
  if (open_output_file(file, path)) {
    watch_page(file);
    begin_page(out, file);
    run_index_page(out, text, root);
    if (publish_page(file, out))
      return true;
  }
  print_not_created((std::string(kind) + " file").c_str(), file);
  return false;
}

}  // namespace

const char* index_template_text() {
  return settings.index_template ? settings.index_template : builtin_index_template;
}

const char* surname_template_text() {
  return settings.surname_template ? settings.surname_template : builtin_surname_template;
}

void render_individual(individual_record* rt, page_stream& out) {
  value root{};
  root.indiv = rt;
  run_page(out, settings.individual_template, root, T_INDIV);
}

bool publish_page(output_file& file, page_stream& out) {
  bool cut = false;
  std::string_view rest = end_page(out, cut);
  // Under -b a page whose head is still here names its canonical URL.
  const std::string canonical = out.passed == 0 ? with_canonical_link(file.path, rest) : "";
  if (!canonical.empty())
    rest = canonical;
  write_result result = close_output_file(file, rest);
  if (result == write_result::written || result == write_result::unchanged)
    note_created_file(file.target);
  if (cut && result != write_result::not_created) {
    console_printf("Page %s cut at 256 MiB\n", file.path.c_str());
    note_incomplete_file(file);
  }
  note_published_page(file, result, !cut && canonical.empty());
  return result != write_result::not_created;
}

void make_page_directory(const std::string& path, std::string& last_directory) {
  if (settings.indivs_per_directory == 0)
    return;
  std::string directory = path.substr(0, path.rfind('/'));
  if (directory == last_directory)
    return;
  make_page_folder(directory);
  last_directory = directory;
}

void make_page_folder(const std::string& folder) {
  if (settings.stable_names) {
    create_stable_directory(folder);
  } else {
    create_output_directory(folder);
    note_created_directory(output_path(folder));
  }
}

bool begins_file(const individual_record* r) {
  const int per_file = settings.indivs_per_file;
  return per_file == 0 || (r->serial - 1) % per_file == 0;
}

void output_individual(individual_record* rt) {
  if (!rt)
    return;
  std::string path = individual_file(rt);
  make_page_directory(path, output.last_directory);
  if (begins_file(rt) || path != output.gathered_path)
    finish_individual_output();
  output.gathered.push_back(rt);
  output.gathered_path = std::move(path);
}

void finish_individual_output() {
  if (output.gathered.empty())
    return;
  write_individual_file(output.gathered, begins_file(output.gathered.front()),
                        output.individual_page);
  output.gathered.clear();
  output.gathered_path.clear();
}

bool write_index_page(index_node* inp, page_stream& out) {
  // The template walks the children and reaches inp as their PARENT.
  return write_listing_page(index_file(inp->id), "index", index_template_text(), inp->children,
                            out);
}

void write_empty_home_page(index_node* inp, page_stream& out) {
  write_listing_page(index_file(inp->id), "index", index_template_text(), nullptr, out);
}

void output_index(index_node* inp) {
  // The modern site's home page is there for a tree with no people too,
  // to say so: its template runs with no one to list.
  if (inp && !inp->children && !inp->parent && settings.modern) {
    write_empty_home_page(inp, output.page);
    return;
  }
  if (!inp || !inp->children || !write_index_page(inp, output.page))
    return;
  for (index_node* child = inp->children; child; child = child->next)
    output_index(child);
}

void write_surname_page(index_node* inp, page_stream& out) {
  write_listing_page(surname_file(), "surnames", surname_template_text(), inp, out);
}

void output_surnames(index_node* inp) {
  write_surname_page(inp, output.page);
}

void write_individual_file(std::span<individual_record* const> people, bool begins_file,
                           page_stream& out) {
  if (people.empty())
    return;
  const std::string path = individual_file(people.front());
  output_file file;
  bool open = false;
  for (size_t k = 0; k < people.size(); ++k) {
    // As one individual at a time: a file that cannot be made is tried, and
    // reported, for each of its individuals.
    const bool first = k == 0 && begins_file;
    if (!open) {
      if (first)
        print_creating(path);
      // A file whose first individual is here holds these individuals
      // alone; one that goes on from earlier ones is rendered.
      if (first && keep_unchanged_page(path))
        return;
      if (!open_output_file(file, path)) {
        print_not_created("individual file", file);
        continue;
      }
      open = true;
      if (first)
        watch_page(file);
      begin_page(out, file);
      if (!first)
        read_output_file(path, out);
    }
    prefetch_pages_after(people[k]);
    render_individual(people[k], out);
  }
  if (open && !publish_page(file, out))
    print_not_created("individual file", file);
}

}  // namespace treeweft
