// The interpreter's parse cache: each expression and control line of a
// template text is read once; what was read is kept by its position and run
// again wherever the text is read again, with the same results and messages.
// Only the interpreter's own files (and their tests) include this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "include_files.h"
#include "interpret.h"

namespace treeweft {

/// Where a selector name stands in the selector table of each record type,
/// by record_type; -1 where it is not there.
struct selector_name {
  int8_t entry[T_INDEX + 1];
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
    dollar,         // "$$": a "$" is written
    root,           // "@"
    url,            // "&"
    read_variable,  // a name that starts the expression
    select,         // a name along a path
    literal_index,  // "[" and digits
    begin_index,    // "[" and an expression: the result registers are kept
    end_index,      // that expression's integer is the index; registers restored
    too_deep,       // "Subscripts nested too deeply"
    unclosed,       // "Subscript fails to end with ']'"
    apply_index,    // the value steps down its list
  } kind = dollar;
  int16_t number = 0;           // literal_index: the index
  selector_name selector{};     // select
  const char* at = nullptr;     // where the reading stands as the step acts
  std::string name;             // read_variable, select: the name as read
  binding* variable = nullptr;  // read_variable: the binding, once made
  subscript_memo memo;          // apply_index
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

/// What has been read of one template text, by offset in it. Kept only
/// while the text is as copied.
struct parsed_text {
  const char* start = nullptr;
  std::string copy;
  std::vector<std::unique_ptr<expression>> expressions;
  std::vector<std::unique_ptr<control_line>> control_lines;
  std::vector<uint32_t> plain_runs;  // characters up to the next "$", newline or end
  std::vector<uint32_t> blank_runs;  // blanks and tabs from here on
};

/// The kept form of the text at start: checked against the text, made anew
/// when it differs; null for a text too long to keep.
parsed_text* find_parsed_text(const char* start);
/// Where the expression or control line read at position is kept, in the
/// text being run; null when the position is outside it.
std::unique_ptr<expression>* expression_slot(const char* position);
std::unique_ptr<control_line>* control_line_slot(const char* position);
/// The number of characters at position before the next "$", newline or
/// end of the text.
size_t plain_run(const char* position);
/// The number of blanks and tabs at position.
size_t blank_run(const char* position);

/// Calls use with what is kept in slot, read by `read` on its first reading;
/// with no slot, with a scratch copy read afresh.
template <typename T, typename Read, typename Use>
void use_parsed(std::unique_ptr<T>* slot, Read read, Use use) {
  if (!slot) {
    T scratch;
    read(scratch);
    use(scratch);
    return;
  }
  if (!*slot) {
    *slot = std::make_unique<T>();
    read(**slot);
  }
  use(**slot);
}

/// The steps of e in reading order, one word each, for tests: how
/// "${@.FAMS[i].HUSBAND.&}" was read is "@ .FAMS [( i ) ] .HUSBAND &".
std::string dump(const expression& e);

/// Reads the expression at interp.template_ into e, to its end, without
/// running it.
void read_whole_expression(expression& e);
/// Reads the control line whose "!" is at interp.template_ into c.
void read_control_line(control_line& c);

}  // namespace treeweft
