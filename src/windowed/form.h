// The window's form: the choices a user makes in it, and the command line
// they stand for. Toolkit-free, so that which arguments follow from which
// choices is tested without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treeweft::windowed {

/// Everything the form asks for. Defaults are the form's first state.
struct form_choices {
  std::vector<std::string> inputs;  // GEDCOM files; none: standard input
  std::string output_folder;        // "": a folder named after the first input
  bool modern = true;               // -m
  std::string privacy = "living";   // -l mode; "": everyone shown
  int generations = 2;              // -p, the driver's default 2 adds nothing
  bool page_per_person = false;     // -n 0
  std::string charset;              // -e; "": as the file declares
  bool index_pages = true;          // off: -i
  bool gendex = true;               // with index pages off: -g
  std::string individual_template;  // -t
  std::string index_template;       // -T
  std::string surname_template;     // -S
  std::string other_arguments;      // the free-text Arguments line
};

/// The privacy modes of -l, in the order the form lists them.
inline constexpr const char* privacy_modes[] = {"living", "name", "surname", "omit"};

/// The character sets of -e, in the order the form lists them.
inline constexpr const char* charset_names[] = {"ANSEL",   "ANSI",  "WINDOWS",   "ASCII",
                                                "IBMPC",   "MSDOS", "MACINTOSH", "UTF-8",
                                                "UNICODE", "CP850", "CP1250",    "LATIN1"};

/// A run as the form sets it up: the arguments after the program name, the
/// folder the site goes to, and the working directory of the child ("": the
/// window's own).
struct run_plan {
  std::vector<std::string> arguments;
  std::string output_folder;
  std::string directory;
};

/// What a folder holds: no site, the classic site (its index.htm) or the
/// modern one (its search script).
enum class site_kind { none, classic, modern };
site_kind site_kind_in(const std::string& folder);

/// The folder a site of `input` goes to by default: beside it, named after it
/// without its extension ("/x/royal92.ged" gives "/x/royal92"); a name with
/// no extension gets "-site" added, so that the folder is never the file.
std::string default_output_folder(std::string_view input);

/// The option letters a help text lists, one per line that starts " -X".
std::string offered_option_letters(std::string_view help_text);

/// Whether `offered`, a set of option letters, holds `letter`.
bool offers(std::string_view offered, char letter);

/// Turns `choices` into a run. `offered` holds the option letters the driver
/// offers: a choice whose option is missing adds nothing, and without -o the
/// child runs in the output folder instead. Names of files and folders are
/// made absolute against `working_directory`. Returns false, with the reason
/// in `err`, when the Arguments line does not split.
bool plan_run(const form_choices& choices, std::string_view offered,
              const std::string& working_directory, run_plan* plan, std::string* err);

/// The console command that does what `plan` does, for the user to read and
/// copy: "treeweft ARGUMENTS", after "cd FOLDER && " when the child changes
/// folder; every argument quoted as the Arguments line would need it.
std::string command_line_text(const run_plan& plan);

}  // namespace treeweft::windowed
