// Command-line options: the option table, usage and help texts, the checks
// of number arguments, and the settings that follow from the options.
#include <cstdint>
#include <cstdio>

#include "driver.h"
#include "settings.h"

namespace treeweft {

namespace {

// A letter followed by ":" takes an argument; -s collects its own.
const char option_string[] = "Hvgiscd:f:S:t:T:n:p:w:";

void print_help() {
  printf(
      " -H\t\t\tPrint a brief message listing the available options.\n"
      " -v\t\t\tPrint version number of program and copyright info.\n"
      " -c\t\t\tDisable automatic capitalization of surnames.\n"
      " -d files_per_directory\tSpecify number of files per subdirectory\n"
      "\t\t\t(0 means don't use subdirectories).\n"
      " -f file_template\tSpecify a template string for the names of the\n"
      "\t\t\tHTML files (default '%%s.html' or '%%s.htm').\n"
      " -g\t\t\tForce production of the textual index file (for use by\n"
      "\t\t\tautomatic indexers).\n"
      " -i\t\t\tDo not generate index files containing entries\n"
      "\t\t\tfor all the individuals and surnames in the input.\n"
      " -n indivs_per_file\tOutput files contain specified number of individuals\n"
      "\t\t\t(0 means don't put multiple individuals per file).\n"
      " -p depth\t\tInclude pedigree charts of the specified depth.\n"
      "\t\t\t(0 means don't include any pedigree charts).\n"
      " -s individuals ...\tLimit the production of output files to a specified\n"
      "\t\t\tlist of zero or more selected individuals.\n"
      " -S surname_template\tSpecify a template file for surname index.\n"
      " -t individual_template\tSpecify a template file for individuals.\n"
      " -T index_template\tSpecify a template file for individual index.\n"
      " -w index_width\t\tCreate hierarchical index of specified width\n"
      "\t\t\t(0 means put all individuals in one index file)\n");
}

// The value of a number option's argument. A value too big for its 16-bit
// setting reads as INT16_MAX + 1, which every option's range check refuses.
long number_argument(char c, const char* a) {
  must_be_number(c, a);
  long n = 0;
  for (const char* p = a; *p && n <= INT16_MAX; ++p)
    n = n * 10 + (*p - '0');
  return n > INT16_MAX ? INT16_MAX + 1 : n;
}

// -s: the arguments up to the next one that begins with "-".
void select_individuals(int argc, char** argv) {
  driver.selection.clear();
  while (driver.optind < argc && argv[driver.optind][0] != '-') {
    driver.selection.push_back(argv[driver.optind++]);
  }
  driver.selection.push_back(nullptr);
  settings.selected_individuals = driver.selection.data();
}

// -S, -t, -T: "-" asks for the template to be printed; anything else names
// a file, which replaces the template when it can be read.
void template_option(char c, const char* a) {
  if (a[0] == '-') {
    settings.print_template = c;
    return;
  }
  const char* text = load_template(a);
  if (!text)
    return;
  if (c == 'S')
    settings.surname_template = text;
  if (c == 't')
    settings.individual_template = text;
  if (c == 'T')
    settings.index_template = text;
}

}  // namespace

void usage(FILE* f, const char* program) {
  fprintf(
      f,
      "Usage: %s [-Hcgiv][-d <files-per-directory>][-n <indivs-per-file>][-s <individual> ...][-f <file-template>][-S <surname-template>][-t <individual-template>][-T <index-template>][-w <index-width>] [[--] <gedcom-file> ...]\n",
      program);
}

void scan_options(int argc, char** argv, const char* program) {
  int c;
  while ((c = getopt(argc, argv, option_string)) != -1) {
    switch (c) {
    case 'H':
      usage(stdout, program);
      print_help();
      finish(0);
    case 'v':
      printf("%s\n", version_string);
      printf("%s", notice_string);
      finish(0);
    case 'c':
      settings.capitalization = 0;
      break;
    case 'd': {
      long n = number_argument('d', driver.optarg);
      if (n > INT16_MAX)
        refuse("Number of individuals per directory must be nonnegative\n");
      settings.files_per_directory = static_cast<int16_t>(n);
      break;
    }
    case 'f':
      settings.file_template = driver.optarg;
      break;
    case 'g':
      settings.generate_gendex = 1;
      break;
    case 'i':
      settings.generate_index = 0;
      break;
    case 'n': {
      long n = number_argument('n', driver.optarg);
      if (n > INT16_MAX)
        refuse("Number of individuals per file must be nonnegative\n");
      settings.indivs_per_file = static_cast<int16_t>(n);
      break;
    }
    case 'p': {
      long n = number_argument('p', driver.optarg);
      if (n > 15)
        refuse("Pedigree chart depth must be between 0 and 15\n");
      settings.pedigree_depth = static_cast<int16_t>(n);
      break;
    }
    case 's':
      select_individuals(argc, argv);
      break;
    case 'S':
    case 't':
    case 'T':
      template_option(static_cast<char>(c), driver.optarg);
      break;
    case 'w': {
      long n = number_argument('w', driver.optarg);
      if (n == 1 || n > INT16_MAX)
        refuse("Index width must be either 0 or greater than 1\n");
      settings.index_width = static_cast<int16_t>(n);
      break;
    }
    default:  // '?', ':'
      usage(stderr, program);
      finish(1);
    }
  }
}

// Settings that depend on others, then the individual template when no file
// gave one.
void derive_settings() {
  settings.indivs_per_directory = settings.indivs_per_file
                                      ? settings.files_per_directory * settings.indivs_per_file
                                      : settings.files_per_directory;
  if (!settings.individual_template) {
    settings.individual_template = join_individual_template(settings.indivs_per_directory != 0);
  }
}

[[noreturn]] void print_template(char which) {
  if (which == 'S')
    fputs(settings.surname_template, stdout);
  if (which == 'T')
    fputs(settings.index_template, stdout);
  if (which == 't')
    fputs(settings.individual_template, stdout);
  finish(0);
}

void must_be_number(char c, const char* a) {
  for (const char* p = a; *p; ++p) {
    if (*p < '0' || *p > '9') {
      fprintf(stderr, "Option '-%c' requires a numeric argument ('%s' supplied)\n", c, p);
      finish(1);
    }
  }
}

}  // namespace treeweft
