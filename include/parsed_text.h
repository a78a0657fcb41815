// The interpreter's programs: each template text is read once into a flat
// list of steps (runs of text, expressions already resolved to selector
// entries, control lines with the step that ends their suppressed region),
// which every page runs with the same results and messages as a reading of
// the text would give. For the interpreter's own files, the template
// analysis, the selectors that resolve a name once, and their tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "include_files.h"
#include "interpret.h"

namespace treeweft {

/// Where a selector name stands in the selector table of each record type,
/// by record_type; -1 where it is not there.
struct selector_name {
  int8_t entry[record_type_count];
};

/// The entries of the selector called name for every record type.
selector_name resolve_selector(const char* name);
/// Applies the selector s to current_value, by current_type.
void apply_selector(const selector_name& s);

/// The element a subscript step reached last: on page `page`, `index`
/// steps from the head of a list gave `element`.
struct subscript_memo {
  uint64_t page = 0;  // 0: none yet
  uintptr_t head = 0;
  record_type type = T_INTEGER;
  xref_kind kind = xref_kind::none;
  uint16_t index = 0;
  value element{};
};

/// One step of an expression, in reading order.
struct expression_step {
  enum kind_type : uint8_t {
    dollar,              // "$$": a "$" is written
    root,                // "@"
    url,                 // "&"
    read_variable,       // a name that starts the expression
    select,              // a name along a path
    number_subscript,    // "[" digits "]": the value steps down its list
    variable_subscript,  // "[" name "]": as far as the variable says
    literal_index,       // "[" and digits, unclosed
    begin_index,         // "[" and an expression: the result registers are kept
    end_index,           // that expression's integer is the index; registers restored
    too_deep,            // "Subscripts nested too deeply"
    unclosed,            // "Subscript fails to end with ']'"
    apply_index,         // the value steps down its list
  } kind = dollar;
  int16_t number = 0;           // number_subscript, literal_index: the index
  selector_name selector{};     // select
  const char* at = nullptr;     // where the reading stands as the step acts
  std::string name;             // read_variable, variable_subscript, select: as read
  binding* variable = nullptr;  // read_variable, variable_subscript: the binding, once made
  subscript_memo memo;          // the subscripts and apply_index
};

/// An expression as read: its steps and where its reading ends.
struct expression {
  std::vector<expression_step> steps;
  const char* end = nullptr;            // where the reading ends
  bool reports_while_skipping = false;  // holds a malformed subscript
};

/// The control commands; none for a name that is not one.
enum class control : uint8_t {
  none,
  reset,
  increment,
  if_,
  else_,
  endif,
  while_,
  end,
  next,
  pedigree,
  chart,
  descendants,
  include
};

/// A control line as read: its command and where its operand begins.
struct control_line {
  control command = control::none;
  const char* operand = nullptr;  // after the command's name and blanks
  std::string name;               // RESET, INCREMENT: the variable
  const char* name_end = nullptr;
  binding* variable = nullptr;  // its binding, once made
  // INCLUDE: the name's text between its "@"s ("@@" read as "@"), where
  // each "@" was read, and the end of the line.
  std::vector<std::string> pieces;
  std::vector<const char*> identifiers;
  const char* include_end = nullptr;
  include_memo memo;  // what the listings tell of the names it gives
};

/// One step of a template's program. The text between "$" expressions and
/// control lines is a step of its own, however many lines it has.
struct program_step {
  enum kind_type : uint8_t {
    text,          // `length` bytes at `at`, written unless output is suppressed
    substitution,  // the expression after the "$" at `at`
    control,       // the control line whose "!" is at `at`
    more,          // reading goes on at `at` (a line starts there when `newline`)
    finish,        // the text's NUL is at `at`
  } kind = text;
  bool writes = false;      // substitution: the value is written (not "$$")
  bool newline = false;     // control: the line ends in the newline it must have
  uint8_t if_depth = 0;     // with skip_to: the deepest nesting of IF lines,
  uint8_t while_depth = 0;  // and of WHILE lines, in between
  uint32_t skip_to = 0;     // IF, ELSE, WHILE: the step to go on from while suppressed
  size_t length = 0;        // text
  const char* at = nullptr;
  const char* line_end = nullptr;      // control of a known command but INCLUDE: its newline
  std::unique_ptr<expression> value;   // substitution; IF, WHILE, PEDIGREE, CHART: the operand
  std::unique_ptr<control_line> line;  // control
};

/// What has been read of one template text: its program, the steps from
/// the text's start and from any other place a loop went back to. Kept only
/// while the text is as copied; a text too long to keep is read a window of
/// steps at a time, afresh on every page.
struct parsed_text {
  const char* start = nullptr;
  bool kept = false;
  std::string copy;
  std::vector<program_step> steps;
  std::vector<std::pair<const char*, uint32_t>> entries;  // where reading began, and its step
};

/// The program of the text at start: checked against the text, read anew
/// when it differs.
parsed_text* find_parsed_text(const char* start);
/// The step at which reading from position goes on, where a line starts:
/// `hint` when that is the control line there, else found or read.
uint32_t program_entry(parsed_text& p, const char* position, uint32_t hint = 0);
/// The step after a `more` step: the next window of a long text.
uint32_t read_next_window(parsed_text& p, const program_step& more);

/// The steps of e in reading order, one word each, for tests: how
/// "${@.FAMS[i].HUSBAND.&}" was read is "@ .FAMS [( i ) ] .HUSBAND &".
std::string dump(const expression& e);

/// Reads the expression at interp.template_ into e, to its end, without
/// running it.
void read_whole_expression(expression& e);
/// Runs the steps of e as the reading of its text would act, into the
/// result registers; while skipping only its messages are given.
void run_expression(expression& e, page_stream& out);
/// Reads the control line whose "!" is at interp.template_ into c.
void read_control_line(control_line& c);

}  // namespace treeweft
