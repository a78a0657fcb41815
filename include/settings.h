// Every setting of a run. The driver fills them from the command line; the
// other subsystems only read them.
#pragma once

#include <cstdint>

#include "charset.h"

namespace treeweft {

/// What -l does with individuals presumed living; off without -l.
enum class privacy_mode : int8_t { off, name, surname, living, omit };

struct settings_state {
  int16_t capitalization = 1;         // 0 after -c: surnames keep their case
  int16_t files_per_directory = 100;  // -d
  int16_t indivs_per_file = 10;       // -n; 0: one file per individual
  // files_per_directory x indivs_per_file (or files_per_directory alone when
  // indivs_per_file is 0); 0 means no subdirectories. Wide, so that the product
  // of two accepted option values never wraps.
  int indivs_per_directory = 0;
  const char* file_template = "%s.htm";  // -f
  int16_t generate_gendex = 0;           // -g
  int16_t generate_index = 1;            // 0 after -i
  int16_t pedigree_depth = 2;            // -p, 0..15
  const char* home_person = nullptr;     // -a: the identifier of the home person
  int16_t descendant_depth = -1;         // -D, 0..99; -1: 3 under -m, else 0
  int16_t index_width = 28;              // -w, 0 or at least 2
  int index_depth = 1;                   // computed after reading
  // -u, and -e: inputs read in their character sets and written as UTF-8,
  // which the built-in pages declare.
  int16_t convert_to_utf8 = 0;
  charset input_charset = charset::unknown;  // -e: every input read in this set
  int16_t escape_text = 0;                   // -x: & < > " in values from the data escaped
  int16_t quiet = 0;                         // -q: no "Creating" lines
  // -s: the selected identifiers, or null when every individual gets a page.
  const char* const* selected_individuals = nullptr;
  const char* individual_template = nullptr;  // -t, else the built-in pieces
  const char* index_template = nullptr;       // -T, else the built-in text
  const char* surname_template = nullptr;     // -S, else the built-in text
  int16_t modern = 0;                         // -m: the modern site
  const char* base_url = nullptr;             // -b: the site's public URL, ending in "/"
  const char* media_directory = nullptr;      // -M: the folder the media files are found in
  const char* template_folder = nullptr;      // -U: templates to use, one file per kind
  const char* export_folder = nullptr;        // -E: where the templates in force go
  const char* site_title = nullptr;           // -C: the modern site's title; null: as built in
  bool stable_names = false;                  // -k: pages named by key, under p/
  bool remove_stale = false;                  // -r: remove the files of the last -r run
  char print_template = 0;                    // 'S', 't' or 'T' after "-x -"
  privacy_mode privacy = privacy_mode::off;   // -l
  int reference_year = 0;                     // -y, else derived after the options
  int maximum_age = 110;                      // -A
  const char* private_name = "Living";        // -N: the placeholder name
  bool list_private = false;                  // -L
  const char* output_directory = nullptr;     // -o; null: the working directory
  int16_t jobs = 0;                           // -j: page-writing threads; 0: one per CPU
  // -j resolved once the options are read: the threads that share the work
  // of a run (for 0, the processors it may use), at least 1.
  int threads = 1;
  const char* language = nullptr;  // -I; null: from the environment under -m
};

extern settings_state settings;

}  // namespace treeweft
