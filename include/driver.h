// The driver: option scanning, template files and the run sequence.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace treeweft {

/// Frees what std::malloc gave.
struct free_deleter {
  void operator()(char* p) const { std::free(p); }
};

/// The driver's state for a run: the option scanner's position and the
/// storage behind the texts and lists it puts into the settings.
struct driver_state {
  int optind = 1;                // next argument to examine
  const char* optarg = nullptr;  // argument of the last option that takes one
  std::vector<std::unique_ptr<char, free_deleter>> template_files;  // loaded texts
  std::string individual_template;                                  // the built-in pieces joined
  std::string utf8_index_template;               // the built-in index template declaring UTF-8
  std::string utf8_surname_template;             // the built-in surname template declaring UTF-8
  std::vector<const char*> selection;            // -s identifiers, null-terminated
  std::string base_url;                          // -b, with its "/"
  std::deque<std::string> translated_templates;  // built-in ones in the site's language
  bool stdin_is_terminal = false;                // hints for a person typing commands
  bool stderr_is_terminal = false;
  bool pedigree_given = false;           // -p was given, which -m's default leaves alone
  bool layout_given = false;             // -n or -d was given, which -k overrides
  bool private_name_given = false;       // -N was given
  bool options_ended_by_dashes = false;  // "--" ended the options: all the rest are files
};

extern driver_state driver;

/// Examines the argument at driver.optind. Returns the option character ('H'
/// for "--help", 'v' for "--version"), '?' for an unrecognised option, ':'
/// for a missing argument (each after its message), or -1 at the end of the
/// options.
int getopt(int argc, char* const* argv, const char* optstring);

/// The banner's texts, also printed by -v.
extern const char version_string[];
extern const char notice_string[];

/// Flushes and closes standard output, flushes standard error, then ends the
/// process: with status 1 also when a file or standard output failed.
[[noreturn]] void finish(int status);
/// Writes message to standard error and ends the process with status 1.
[[noreturn]] void refuse(const char* message);

/// The one-line usage message, to f.
void usage(FILE* f, const char* program);
/// Reads the options of the command line into the settings, from
/// driver.optind on; -H, -v and refused options end the process, and so
/// does an option among the file names after them (unless "--" ended the
/// options).
void scan_options(int argc, char** argv, const char* program);
/// Settings that depend on others (the threads of -j 0 among them), then
/// the individual template when no file gave one.
void derive_settings();

/// The whole processors (rounded up) that a cpu.max text allows, "QUOTA
/// PERIOD" in microseconds; 0 for "max PERIOD" or a text that is neither.
int processors_of_quota(std::string_view cpu_max);
/// The threads of -j 0: the processors of the CPU mask (in_mask, 0 when not
/// known), no more than the tightest of the quotas (cpu.max texts) allows,
/// and at least 1.
int usable_processors(int in_mask, const std::vector<std::string>& quotas);

/// The reference year of -l when -y gives none: the UTC year of
/// SOURCE_DATE_EPOCH when that is a number of seconds, else of now.
int default_reference_year(const char* source_date_epoch, std::time_t now);

/// Prints the template that "-S -", "-t -" or "-T -" asked for and ends the
/// process.
[[noreturn]] void print_template(char which);

/// Returns only if a consists of decimal digits (an empty a passes);
/// otherwise reports the rest of a from its first non-digit and ends the
/// process with status 1.
void must_be_number(char c, const char* a);

/// The whole text of the template file `name`, NUL-terminated, with the CR of
/// every CR LF pair dropped. Null, after a message, when it cannot be read.
const char* load_template(const char* name);

/// The built-in individual template for pages `depth` directories below the
/// index (0, 1, or 2 under -k): its index link climbs out of them.
const char* join_individual_template(int depth);

/// text with each line that links to a person (<A HREF="${P.&}">${P.NAME}</A>,
/// tags in either case) made conditional: for a private P the line shows
/// the name as plain text, for anyone else it keeps the link. A line holding
/// two such links has only its first made plain.
std::string with_plain_links_to_private(std::string_view text);

/// The built-in individual template in force, text: when private people get
/// no page (-l omit) it becomes with_plain_links_to_private of it, held in
/// driver.individual_template, as an omitted person has no page to link to.
const char* plain_links_to_omitted(const char* text);

/// -u: every built-in template still in force gets the line
/// <META CHARSET="utf-8"> after its <HEAD> line.
void declare_utf8_in_builtin_templates();

/// -U: every KIND.tpl of the folder (and, under -m, its labels.txt) in
/// place of the built-in text of its kind; -t, -T and -S win for theirs. A
/// folder that cannot be read ends the run.
void use_template_folder();
/// -E: writes the templates in force, one KIND.tpl per kind of page, and
/// under -m the page texts as labels.txt, into the folder (made when
/// missing); then ends the run.
[[noreturn]] void export_templates();

/// text with the site title of -C: "<title>Family tree</title>" and
/// "<h1>Family tree</h1>" (the home page's, in the site's language) name
/// it, and every other title ends in " · " and it. The title is escaped for
/// HTML, "$" included.
std::string with_site_title(std::string_view text, std::string_view title);

/// Gives db.all_individuals their serial numbers in name order: every one,
/// or only those whose identifier settings.selected_individuals lists.
void number_individuals();

/// The least depth at which an index `width` entries wide has room for
/// `total` individuals; 1 when width is 0 (one index page).
int compute_index_depth(int total, int width);

/// Reads one input from f, named `name` in messages: each record is built as
/// soon as its lines are complete. end_of_input() follows the last input.
/// A GEDZIP archive that cannot be read is reported and sets
/// reader.archive_refused, on which the run ends before anything is written.
void read_input(FILE* f, const char* name);

/// The record phase, once the inputs are read and some record was: the held
/// messages, linking, privacy, name order and the statistics, numbering,
/// stable page names and the count of files to write.
void prepare_records();

/// Writes every output file of the run (after prepare_records), with as
/// many threads as the templates allow, and under -m says where the site
/// is.
void write_output();

/// Gives every subsystem the state it has when the program starts, for
/// tests and fuzzers that run many times in one process.
void reset_run_state();

/// Runs the whole translation for the command line and ends the process:
/// the options, read_input for each input, prepare_records, write_output.
[[noreturn]] void run(int argc, char** argv);

}  // namespace treeweft
