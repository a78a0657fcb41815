// Command-line options: the option table, usage and help texts, the checks
// of number arguments, and the settings that follow from the options.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "ascii.h"
#include "builtin_templates.h"
#include "collation.h"
#include "driver.h"
#include "labels.h"
#include "languages.h"
#include "platform.h"
#include "settings.h"
#include "site_pages.h"

namespace treeweft {

namespace {

// A letter followed by ":" takes an argument; -s collects its own.
const char option_string[] = "Hhvgiscd:f:S:t:T:n:p:D:a:w:j:l:y:A:N:Luxe:o:qkrmI:C:b:E:U:M:";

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
      "\t\t\t(0 means put all individuals in one index file)\n"
      "\n"
      "Further options:\n"
      " -h, --help\t\tThe same as -H; --version is the same as -v.\n"
      " -j jobs\t\tWrite pages with this many threads (default 0: one per CPU).\n"
      " -l mode\t\tKeep living people private: name, surname, living or omit.\n"
      " -y year\t\tReference year for -l (default: this year).\n"
      " -A years\t\tMaximum age for -l (default 110).\n"
      " -N text\t\tName shown for private people (default Living).\n"
      " -L\t\t\tList the private people on standard error.\n"
      " -u\t\t\tConvert the input to UTF-8 by its character set.\n"
      " -e charset\t\tRead every input in this character set (implies -u).\n"
      " -x\t\t\tEscape & < > \" in text taken from the data.\n"
      " -o directory\t\tWrite the site into this directory.\n"
      " -q\t\t\tDo not print the \"Creating\" lines.\n"
      " -k\t\t\tStable page names: one file per person, named by its key.\n"
      " -r\t\t\tRemove the files of the last -r run that this run did not write.\n"
      " -m\t\t\tThe modern site (implies -u -x -k -l living).\n"
      " -C title\t\tThe modern site's title, on its home page and after each\n"
      "\t\t\tpage's title (default: Family tree, and none after).\n"
      " -D depth\t\tGenerations of descendants on the modern pages\n"
      "\t\t\t(default 3 under -m, else 0; 0 means none).\n"
      " -a identifier\t\tThe home person of the modern site: each page says how\n"
      "\t\t\tone is related to it, ancestors.htm lists its ancestors.\n"
      " -b url\t\t\tThe modern site's public address: sitemap.xml and a\n"
      "\t\t\tcanonical link on each page.\n"
      " -M directory\t\tFind the modern site's pictures and other media files\n"
      "\t\t\tin the directory and its subdirectories, by file name.\n"
      " -E directory\t\tWrite the templates of the site (with -m, the modern\n"
      "\t\t\tone's) into the directory, one KIND.tpl per kind, and stop.\n"
      " -U directory\t\tUse each KIND.tpl of the directory instead of the\n"
      "\t\t\tbuilt-in template; -t, -T and -S win for theirs.\n"
      " -I language\t\tThe language of the modern site: en de fr nl es it pt sv\n"
      "\t\t\tda nb fi pl cs (default: the locale's, else en).\n"
      " -p 15\t\t\tCharts of 15 generations are large: about 8 MB a page.\n");
}

// -l: what becomes of the individuals presumed living.
privacy_mode privacy_mode_named(const char* a) {
  static constexpr struct {
    const char* name;
    privacy_mode mode;
  } modes[] = {{"name", privacy_mode::name},
               {"surname", privacy_mode::surname},
               {"living", privacy_mode::living},
               {"omit", privacy_mode::omit}};
  // The whole word has to match, in lower case: "omit" is found, while "Omit" and "om" fall
  // through to the refusal.
  for (const auto& m : modes) {
    if (std::strcmp(a, m.name) == 0)
      return m.mode;
  }
  // This ends the run through finish, so no value is needed after it.
  refuse("Privacy mode must be one of name, surname, living, omit\n");
}

// The value of a number option's argument. A value too big for its 16-bit
// setting reads as INT16_MAX + 1, which every option's range check refuses.
long number_argument(char c, const char* a) {
  // This ends the run at the first character that is not a digit, a sign included, so the loop
  // below can subtract '0' unchecked and the result is never negative. An empty argument passes
  // and reads as 0.
  must_be_number(c, a);
  long n = 0;
  // The loop stops as soon as n passes INT16_MAX, so n never exceeds 327679 and cannot overflow,
  // however many digits follow. For "40000" it reaches 4000, then 40000, and the function returns
  // 32768.
  for (const char* p = a; *p && n <= INT16_MAX; ++p)
    n = n * 10 + (*p - '0');
  return n > INT16_MAX ? INT16_MAX + 1 : n;
}

// A number option's value from low to high, refused with message outside.
int number_in_range(char c, long low, long high, const char* message) {
  // The text comes from driver.optarg, which getopt has just set, so this serves only letters
  // followed by ":" in option_string. As the number is never negative, a low of 0 excludes nothing
  // and only the upper limit can refuse.
  long n = number_argument(c, driver.optarg);
  if (n < low || n > high)
    refuse(message);
  return static_cast<int>(n);
}

// -e: every input is read in the character set called name (and converted,
// as -u asks); an unknown name ends the run.
void charset_option(const char* name) {
  settings.input_charset = find_charset(name);
  if (settings.input_charset == charset::unknown) {
    fprintf(stderr, "Unknown character set '%s'\n", name);
    finish(1);
  }
  settings.convert_to_utf8 = 1;
}

// -I: one of the built-in languages; anything else ends the run.
const char* language_option(const char* name) {
  const char* code = built_in_language(name);
  if (code && code == std::string_view(name))
    return code;
  fprintf(stderr, "Unknown language '%s'\n", name);
  fputs("Languages:", stderr);
  for (const char* l : built_in_languages)
    fprintf(stderr, " %s", l);
  fputs("\n", stderr);
  finish(1);
}

// A built-in template of the modern site in the site's language and with
// the title of -C; English ones without -C stay as they are.
const char* in_site_language(const char* builtin) {
  const bool english = std::strcmp(labels_language(), "en") == 0;
  if (english && !settings.site_title)
    return builtin;
  std::string text = english ? std::string(builtin) : translated_template(builtin);
  // -C names the site in every built-in template.
  if (settings.site_title)
    text = with_site_title(text, settings.site_title);
  return driver.translated_templates.emplace_back(std::move(text)).c_str();
}

// The built-in templates of the place, family, source and statistics pages
// still in force, likewise.
void site_pages_in_site_language() {
  const site_template_texts builtin;
  auto translate = [](const char*& text, const char* original) {
    if (text == original)
      text = in_site_language(original);
  };
  translate(site_templates.place, builtin.place);
  translate(site_templates.family, builtin.family);
  translate(site_templates.source, builtin.source);
  translate(site_templates.sources, builtin.sources);
  translate(site_templates.repository, builtin.repository);
  translate(site_templates.statistics, builtin.statistics);
}

// -b: the site's public URL, kept with a "/" at its end.
void base_url_option(const char* url) {
  const std::string_view u = url;
  if (u.substr(0, 7) != "http://" && u.substr(0, 8) != "https://")
    refuse("Base URL must start with http:// or https://\n");
  driver.base_url = u;
  if (driver.base_url.back() != '/')
    driver.base_url += '/';
  settings.base_url = driver.base_url.c_str();
}

// -s: the arguments up to the next one that begins with "-".
void select_individuals(int argc, char** argv) {
  // A second -s replaces the list of the first instead of adding to it.
  driver.selection.clear();
  // getopt has already moved optind past the -s itself. In "-s I1 I2 -- a.ged" this takes I1 and
  // I2 and stops at "--", which getopt then consumes, leaving a.ged as an input; without the "--",
  // a.ged would be taken as an identifier.
  while (driver.optind < argc && argv[driver.optind][0] != '-') {
    driver.selection.push_back(argv[driver.optind++]);
  }
  // number_individuals walks the list up to this null. With no names after -s the list holds the
  // null alone and selects nobody, unlike a null selected_individuals, which selects everybody.
  driver.selection.push_back(nullptr);
  // Taken after the last push_back, since growth of the vector can move its storage.
  settings.selected_individuals = driver.selection.data();
}

// -S, -t, -T: "-" asks for the template to be printed; anything else names
// a file, which replaces the template when it can be read.
void template_option(char c, const char* a) {
  if (a[0] == '-') {
    // Only the letter is noted here; run prints the template after derive_settings has filled in
    // the built-in ones. The last such request wins.
    settings.print_template = c;
    return;
  }
  const char* text = load_template(a);
  // load_template has already reported the failure. The setting keeps its value, so an earlier
  // file's template stays, or derive_settings supplies a built-in one.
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
    case 'h':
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
    case 'd':
      settings.files_per_directory = static_cast<int16_t>(number_in_range(
          'd', 0, INT16_MAX, "Number of individuals per directory must be nonnegative\n"));
      driver.layout_given = true;
      break;
    case 'f':
      settings.file_template = driver.optarg;
      break;
    case 'g':
      settings.generate_gendex = 1;
      break;
    case 'i':
      settings.generate_index = 0;
      break;
    case 'n':
      settings.indivs_per_file = static_cast<int16_t>(number_in_range(
          'n', 0, INT16_MAX, "Number of individuals per file must be nonnegative\n"));
      driver.layout_given = true;
      break;
    case 'p':
      settings.pedigree_depth = static_cast<int16_t>(
          number_in_range('p', 0, 15, "Pedigree chart depth must be between 0 and 15\n"));
      driver.pedigree_given = true;
      break;
    case 'D':
      settings.descendant_depth = static_cast<int16_t>(
          number_in_range('D', 0, 99, "Descendant depth must be between 0 and 99\n"));
      break;
    case 'a':
      settings.home_person = driver.optarg;
      break;
    case 's':
      select_individuals(argc, argv);
      break;
    case 'S':
    case 't':
    case 'T':
      template_option(static_cast<char>(c), driver.optarg);
      break;
    case 'u':
      settings.convert_to_utf8 = 1;
      break;
    case 'e':
      charset_option(driver.optarg);
      break;
    case 'x':
      settings.escape_text = 1;
      break;
    case 'o':
      settings.output_directory = driver.optarg;
      break;
    case 'q':
      settings.quiet = 1;
      break;
    case 'k':
      settings.stable_names = true;
      break;
    case 'r':
      settings.remove_stale = true;
      break;
    case 'm':
      settings.modern = 1;
      break;
    case 'C':
      settings.site_title = driver.optarg;
      break;
    case 'b':
      base_url_option(driver.optarg);
      break;
    case 'M':
      settings.media_directory = driver.optarg;
      break;
    case 'E':
      settings.export_folder = driver.optarg;
      break;
    case 'U':
      settings.template_folder = driver.optarg;
      break;
    case 'w': {
      long n = number_argument('w', driver.optarg);
      if (n == 1 || n > INT16_MAX)
        refuse("Index width must be either 0 or greater than 1\n");
      settings.index_width = static_cast<int16_t>(n);
      break;
    }
    case 'j':
      settings.jobs = static_cast<int16_t>(
          number_in_range('j', 0, 256, "Number of jobs must be between 0 and 256\n"));
      break;
    case 'l':
      settings.privacy = privacy_mode_named(driver.optarg);
      break;
    case 'y':
      settings.reference_year =
          number_in_range('y', 1, 9999, "Reference year must be between 1 and 9999\n");
      break;
    case 'A':
      settings.maximum_age =
          number_in_range('A', 1, 200, "Maximum age must be between 1 and 200\n");
      break;
    case 'N':
      settings.private_name = driver.optarg;
      driver.private_name_given = true;
      break;
    case 'L':
      settings.list_private = true;
      break;
    case 'I':
      settings.language = language_option(driver.optarg);
      break;
    default:  // '?', ':'
      usage(stderr, program);
      finish(1);
    }
  }
  // "family.ged -m" would otherwise read a file named -m and write a site
  // without the option: the run is refused before anything is written.
  if (driver.options_ended_by_dashes)
    return;
  for (int i = driver.optind; i < argc; ++i) {
    if (argv[i][0] == '-') {
      fprintf(stderr, "Options go before the GEDCOM files: '%s'\n", argv[i]);
      finish(1);
    }
  }
}

// Settings that depend on others, then the individual template when no file
// gave one.
void derive_settings() {
  settings.threads = settings.jobs != 0 ? settings.jobs
                                        : usable_processors(processors_in_cpu_mask(), cpu_quotas());
  settings.indivs_per_directory = settings.indivs_per_file
                                      ? settings.files_per_directory * settings.indivs_per_file
                                      : settings.files_per_directory;
  if (settings.modern) {
    // One person per page: a page is a whole HTML document.
    settings.indivs_per_file = 0;
    settings.indivs_per_directory = settings.files_per_directory;
    settings.convert_to_utf8 = 1;
    settings.escape_text = 1;
    // Living people stay private unless -l asked for another mode.
    if (settings.privacy == privacy_mode::off)
      settings.privacy = privacy_mode::living;
    settings.stable_names = true;
    if (!driver.pedigree_given)
      settings.pedigree_depth = 4;
    if (settings.descendant_depth < 0)
      settings.descendant_depth = 3;
    if (!settings.language)
      settings.language = language_of_environment(std::getenv("LC_ALL"), std::getenv("LANG"));
    // One page of the index, the home page: the surname pages take over.
    settings.index_width = 0;
    use_collation(settings.language);
    use_labels(settings.language);
    // The name that private people show, in the site's language.
    if (!driver.private_name_given)
      settings.private_name = translated("Living").data();
  }
  if (settings.descendant_depth < 0)
    settings.descendant_depth = 0;
  // Templates of a folder take the place of the built-in ones from here.
  use_template_folder();
  int page_depth = settings.indivs_per_directory != 0 ? 1 : 0;
  if (settings.stable_names) {
    // One file per person, in p/ and a subdirectory of it.
    if (driver.layout_given)
      fputs("Option -k names one file per person: -n and -d are ignored\n", stderr);
    settings.indivs_per_file = 0;
    settings.indivs_per_directory = 1;
    page_depth = 2;
  }
  if (!settings.index_template)
    settings.index_template =
        settings.modern ? in_site_language(modern_index_template) : builtin_index_template;
  if (!settings.surname_template)
    settings.surname_template =
        settings.modern ? in_site_language(modern_surname_template) : builtin_surname_template;
  if (settings.modern)
    site_pages_in_site_language();
  if (!settings.individual_template) {
    settings.individual_template = settings.modern ? in_site_language(modern_individual_template)
                                                   : join_individual_template(page_depth);
    settings.individual_template = plain_links_to_omitted(settings.individual_template);
  }
  if (settings.reference_year == 0)
    settings.reference_year =
        default_reference_year(std::getenv("SOURCE_DATE_EPOCH"), std::time(nullptr));
  if (settings.convert_to_utf8)
    declare_utf8_in_builtin_templates();
}

int default_reference_year(const char* source_date_epoch, std::time_t now) {
  std::time_t t = now;
  // A reproducible build fixes the time by this variable: seconds since 1970.
  if (source_date_epoch && *source_date_epoch &&
      std::strspn(source_date_epoch, "0123456789") == std::strlen(source_date_epoch) &&
      std::strlen(source_date_epoch) <= 12) {
    t = static_cast<std::time_t>(std::strtoll(source_date_epoch, nullptr, 10));
  }
  std::tm parts{};
  if (!utc_time(t, parts))
    return 1970;
  return parts.tm_year + 1900;
}

// Needs derive_settings to have run, as until then a template with no file is a null pointer. It
// ends the run before any input is read.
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
    if (!is_ascii_digit(*p)) {
      // p, not a, is printed, so the message shows the argument from its first bad character on:
      // "12ab" is reported as 'ab'.
      fprintf(stderr, "Option '-%c' requires a numeric argument ('%s' supplied)\n", c, p);
      finish(1);
    }
  }
}

}  // namespace treeweft
