// The run sequence: banner, options, reading, records, numbering and output.
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database.h"
#include "driver.h"
#include "file_writer.h"
#include "gedcom.h"
#include "modern.h"
#include "output.h"
#include "page_cache.h"
#include "parallel_output.h"
#include "person_cache.h"
#include "platform.h"
#include "privacy.h"
#include "progress.h"
#include "settings.h"
#include "site_pages.h"
#include "stable_names.h"
#include "stale_files.h"
#include "surname_index.h"
#include "template_analysis.h"
#include "thumbnails.h"
#include "work_shares.h"

namespace treeweft {

const char version_string[] =
    "treeweft translator, version 2.3a (July 14 1995)\n"
    "Turns GEDCOM genealogy files into cross-linked HTML pages.\n";
const char notice_string[] =
    "Copyright (C) the treeweft authors.\n"
    "The conditions for copying it are in the file COPYING.\n";

void finish(int status) {
  stop_thumbnails();
  release_output_folder();
  finish_standard_output();
  fflush(stderr);
  exit(status != 0 ? status : output_status());
}

void refuse(const char* message) {
  fputs(message, stderr);
  finish(1);
}

namespace {

// Every input, or standard input when none is named, read one record at a
// time (read_input).
void read_inputs(int argc, char** argv) {
  if (driver.optind >= argc) {
    if (driver.stdin_is_terminal)
      fprintf(stderr, "Reading GEDCOM from standard input; end it with %s.\n", end_of_input_keys());
    read_input(stdin, "stdin");
    if (reader.archive_refused)
      finish(1);
    end_of_input();
    return;
  }
  for (; driver.optind < argc; ++driver.optind) {
    const char* name = argv[driver.optind];
    FILE* f = open_stream(name, "r");
    if (!f) {
      fprintf(stderr, "Can't open GEDCOM file '%s'.\n", name);
      reader.input_failed = true;
      continue;
    }
    read_input(f, name);
    fclose(f);
    if (reader.archive_refused)
      finish(1);
  }
  end_of_input();
}

// -o: the directory every output file goes under, made before anything is
// read or written. One level is made, as a typing error in a parent's name
// should not make a tree of directories; one that exists already is used.
void make_output_directory() {
  const char* dir = settings.output_directory;
  if (!dir)
    return;
  const int error = make_folder(dir);
  file_identity existing;
  if (error != 0 && !(error == EEXIST && folder_identity(dir, existing))) {
    fprintf(stderr, "Can't create output directory '%s'\n", dir);
    finish(1);
  }
}

void print_statistics() {
  fprintf(stderr, "Processed %ld GEDCOM lines", reader.gedcom_lines);
  if (db.total_individuals)
    fprintf(stderr, ", %d individuals", db.total_individuals);
  if (db.total_families)
    fprintf(stderr, ", %d families", db.total_families);
  if (db.total_events)
    fprintf(stderr, ", %d events", db.total_events);
  if (db.total_sources)
    fprintf(stderr, ", %d sources", db.total_sources);
  if (db.total_notes)
    fprintf(stderr, ", %d notes", db.total_notes);
  fputs("\n", stderr);
}

// Under -m: the tags of the lines that no page shows, most first, so that
// what a file holds and the site leaves out is said.
void print_not_shown() {
  if (db.not_shown.empty())
    return;
  // An extension tag that HEAD SCHMA declares is known by its URI: tags of
  // one URI count together, under the first of them in byte order.
  std::vector<std::pair<std::string, long>> counts;
  std::unordered_map<std::string_view, std::pair<std::string, size_t>> by_uri;  // tag, entry
  for (const auto& [tag, n] : db.not_shown) {
    const char* uri = extension_uri(tag);
    if (!uri) {
      counts.emplace_back(tag, n);
      continue;
    }
    auto [it, made] = by_uri.try_emplace(uri, tag, counts.size());
    if (made)
      counts.emplace_back("", 0);
    if (tag < it->second.first)
      it->second.first = tag;
    counts[it->second.second].first = it->second.first + " (" + uri + ")";
    counts[it->second.second].second += n;
  }
  std::ranges::sort(counts, [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : a.first < b.first;
  });
  constexpr size_t shown = 20;  // a file of endless made-up tags gets one line
  std::string line = "Not shown:";
  for (size_t i = 0; i < counts.size() && i < shown; ++i) {
    line += i ? ", " : " ";
    line += std::to_string(counts[i].second);
    line += ' ';
    line += counts[i].first;
  }
  if (counts.size() > shown)
    line += " ...";
  line += '\n';
  fputs(line.c_str(), stderr);
}

// Charts double with each generation: at -p 15 a page holds 65,537 chart
// lines of about 128 bytes each, some 8 MB. A run whose charts alone would
// pass 1 GB says so, with its estimate, before it writes anything.
void warn_of_large_charts() {
  const int depth = settings.pedigree_depth;
  if (depth <= 0 || !std::strstr(settings.individual_template, "!PEDIGREE"))
    return;
  long pages = 0;
  for (const individual_record* r : db.all_individuals)
    pages += r->serial != 0;
  const long lines = (1L << (depth + 1)) + 1;
  const double bytes = static_cast<double>(pages) * static_cast<double>(lines) * 128;
  if (bytes <= 1e9)
    return;
  fprintf(stderr,
          "Warning: %ld pages with charts of %d generations (%ld lines each) come to about "
          "%.1f GB\n",
          pages, depth, lines, bytes / 1e9);
}

}  // namespace

// Each input is read one record at a time: each is built as soon as its
// lines are complete and its lines are then reused, so the lines of all
// inputs are never held at once. What building reports is held until every
// reading message is out, so that the console reads as if all reading came
// first. A version 7 file is UTF-8 by definition: it is read as under -u,
// and the pages say UTF-8, from the first such input on. A GEDZIP archive
// is read by its gedcom.ged; one that cannot be read safely ends the run
// before anything is written.
void read_input(FILE* f, const char* name) {
  reader.on_record = process_record;
  db.hold_messages = true;
  reader.current_gedcom = name;
  reader.current_lineno = 0;
  input_text& in = load_input(f);
  if (settings.remove_stale)
    note_input_for_fingerprint(name, in.bytes);
  if (!in.archive_fault.empty()) {
    fprintf(stderr, "%s: not a readable GEDZIP archive (%s)\n", name, in.archive_fault.c_str());
    reader.archive_refused = true;
    return;
  }
  if (in.version_7 && !settings.convert_to_utf8) {
    settings.convert_to_utf8 = 1;
    declare_utf8_in_builtin_templates();
  }
  // A large input is read in shares, each built by a thread of its own.
  const std::vector<size_t> starts = record_share_starts(in, settings.threads);
  if (starts.size() == 1) {
    read_loaded_records(in);
    return;
  }
  begin_record_shares(static_cast<int>(starts.size()));
  read_loaded_records_in_shares(in, starts, build_in_share);
  join_record_shares(settings.threads);
}

void prepare_records() {
  print_held_messages();
  link_references(settings.threads);
  forget_identifiers();
  keep_texts_only(settings.threads);
  // Privacy is decided on the linked records, and name order is taken after
  // it, by the names that the pages show.
  std::vector<private_person> private_people;
  if (settings.privacy != privacy_mode::off)
    private_people = apply_privacy();
  forget_building_lists();
  order_individuals(settings.threads);
  print_statistics();
  print_not_shown();
  if (settings.list_private) {
    for (const private_person& p : private_people)
      fprintf(stderr, "Private: %s (%s)\n", p.xref ? p.xref : "", p.reason.c_str());
  }
  number_individuals();
  if (!find_home_person())
    finish(1);
  warn_of_large_charts();
  // Omitted individuals have no place in the index.
  settings.index_depth =
      compute_index_depth(static_cast<int>(db.all_individuals.size()), settings.index_width);
  // The modern site's places, families and sources are gathered on a
  // thread of their own meanwhile: that only reads the numbered records
  // and fills tables of its own.
  const int parts = settings.modern && settings.threads > 1 ? 2 : 1;
  run_in_shares(2, parts, [](int, size_t begin, size_t end) {
    for (size_t part = begin; part < end; ++part) {
      if (part == 1) {
        if (settings.modern)
          gather_site_pages();
        continue;
      }
      // Before any page, so that warnings of names that meet come in one
      // place.
      if (settings.stable_names)
        name_stable_pages();
      if (modern_index_wanted())
        index_modern_surnames();
      // Made now, so that the total of files is known before the first.
      if (settings.modern)
        prepare_search_data();
    }
  });
  progress.files_to_write = count_output_files();
}

void write_output() {
  prepare_person_cache();
  if (settings.generate_index) {
    index_individuals();
    // The modern index has its surnames already, counted with the files.
    if (!modern_index_wanted())
      index_surnames(db.index_root);
  }
  // Page names under -k, and their warnings, are settled before any page,
  // whichever thread writes it.
  if (settings.stable_names && !db.all_individuals.empty())
    stable_page_file(db.all_individuals.front());
  // The person pages link to the pages of their places, families and
  // sources, which are known before any page is written.
  if (settings.modern)
    gather_site_pages();
  // Decided once for the run: pages that may depend on the pages before
  // them are written in sequence.
  const int threads = settings.threads;
  // A tree with no people has the few pages that say so, in sequence.
  const bool parallel = threads > 1 && pages_are_independent() && !db.all_individuals.empty();
  settle_page_cache();
  write_output_files(parallel ? threads : 1);
  if (const long failed = failed_file_count()) {
    // The folder as the command line named it, so that the line reads the
    // same wherever the run was started.
    const char* folder = settings.output_directory ? settings.output_directory : ".";
    fprintf(stderr, "%ld files could not be written; the site in %s is incomplete.\n", failed,
            folder);
  } else if (settings.modern) {
    // A folder that cannot be named absolutely is named as given.
    std::string top = absolute_folder(output_path("."));
    if (top.empty())
      top = output_path(".");
    const std::string home =
        path_in_folder(top, settings.generate_index ? index_file(0) : "search.htm");
    fprintf(stderr, "The site is in %s: open %s in a browser.\n", top.c_str(), home.c_str());
  }
}

void number_individuals() {
  int counter = 0;
  const char* const* list = settings.selected_individuals;
  if (!list) {
    for (individual_record* r : db.all_individuals)
      r->serial = ++counter;
    return;
  }
  // Each listing of an identifier uses up a number, so one listed twice
  // takes two and keeps the second. Counting them first keeps this linear.
  std::unordered_map<std::string_view, int> listings;
  for (const char* const* id = list; *id; ++id)
    ++listings[*id];
  for (individual_record* r : db.all_individuals) {
    if (!r->xref)
      continue;
    auto it = listings.find(r->xref);
    if (it == listings.end())
      continue;
    counter += it->second;
    r->serial = counter;
  }
}

int compute_index_depth(int total, int width) {
  int depth = 1;
  if (width < 2)
    return depth;
  for (int n = total; n > width; n = n / width + (n % width != 0))
    ++depth;
  return depth;
}

void run(int argc, char** argv) {
  std::set_new_handler(out_of_memory);
  report_file_size_limit_as_error();
  validate_tags_tables();
  driver.stdin_is_terminal = is_console(0);
  driver.stderr_is_terminal = is_console(2);
  // A program started with no arguments at all still gets a name to show.
  const char* program = argc > 0 && argv[0] ? argv[0] : "treeweft";

  printf("%s\n", version_string);
  printf("%s\n", notice_string);
  if (argc < 2) {
    usage(stderr, program);
    finish(1);
  }

  scan_options(argc, argv, program);
  derive_settings();
  if (settings.remove_stale)
    note_arguments_for_fingerprint(argc, argv);
  if (settings.print_template)
    print_template(settings.print_template);
  if (settings.export_folder)
    export_templates();
  make_output_directory();
  // One run at a time writes into a folder; a second would leave links to
  // pages the first removes.
  remove_kept_names_on_stop_signals();
  if (!take_output_folder()) {
    fprintf(stderr, "Another run is writing %s\n",
            settings.output_directory ? settings.output_directory : ".");
    finish(1);
  }

  read_inputs(argc, argv);
  if (reader.records_read == 0)
    refuse("No valid GEDCOM lines found\n");
  prepare_records();
  write_output();
  finish(0);
}

}  // namespace treeweft
