// The template language: registers, the interpreter, expressions, selectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "database.h"

namespace treeweft {

enum record_type : int16_t {
  T_INTEGER = 0,
  T_STRING = 1,
  T_PLACE = 2,
  T_NOTE = 3,
  T_XREF = 4,
  T_SOURCE = 5,
  T_EVENT = 7,
  T_INDIV = 8,
  T_FAMILY = 9,
  T_CONT = 10,
  T_URL = 11,
  T_INDEX = 12,
};

/// The value of an expression; record_type says which member is meant.
union value {
  int16_t integer;
  const char* string;
  place_structure* place;
  note_structure* note;
  struct xref* xref;
  event_structure* event;
  individual_record* indiv;
  family_record* family;
  continuation* cont;
  source_record* source;
  index_node* index;
  const char* url;
};

/// One template variable.
struct binding {
  const char* name = nullptr;  // own copy
  int16_t value = 0;
  binding* next = nullptr;
};

/// What the cross-references of a T_XREF list lead to. A reference does not
/// record its target's kind; the selector that produced the list knows it.
enum class xref_kind : int8_t { none, individual, family, source };

constexpr int stack_size = 100;
/// How deeply subscripts may nest inside subscripts ("[@.FAMS[i]]"); each
/// level is read by a nested call, so hostile nesting must stop somewhere.
constexpr int subscript_depth_limit = 100;

// Parsed template texts. Each expression and control line is read from the
// text once; what was read is kept by its position and run again wherever
// the text is read again, with the same results and messages.

/// Where a selector name stands in the selector table of each record type,
/// by record_type; -1 where it is not there.
struct selector_name {
  int8_t entry[T_INDEX + 1];
};
/// The entries of the selector called name for every record type.
selector_name resolve_selector(const char* name);
/// Applies the selector s to current_value, by current_type.
void apply_selector(const selector_name& s);
/// Makes n the current value, an integer.
void set_integer(int16_t n);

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
  std::string name;             // read_variable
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
  include
};

/// A control line as read: its command and where its operand begins.
struct control_line {
  control command = control::none;
  const char* operand = nullptr;  // after the command's name and blanks
  std::string name;               // RESET, INCREMENT: the variable
  const char* name_end = nullptr;
  binding* variable = nullptr;  // its binding, once made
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

/// The interpreter's registers. They carry over from one page to the next.
struct interpreter_state {
  const char* template_ = nullptr;  // next character to read
  const char* template_start = nullptr;
  value root{};
  record_type root_type = T_INTEGER;
  value current_value{};
  record_type current_type = T_INTEGER;
  xref_kind current_xref_kind = xref_kind::none;  // meaningful for T_XREF
  int16_t current_index = 0;
  std::string current_url;  // the URL made by the last "&"
  int16_t doing_index = 0;  // 1 while an index or surname page (or GENDEX) is made
  int skipping = 0;         // above 0: nothing is written
  int16_t if_stack[stack_size] = {};
  int if_stack_top = 0;
  const char* while_stack[stack_size] = {};
  const char* while_template[stack_size] = {};  // template_start of each entry
  int while_stack_top = 0;
  int subscript_depth = 0;  // subscripts being read, one inside the other
  binding* environment = nullptr;
  std::unordered_map<std::string_view, binding*> variable_index;  // every binding by name
  char identifier[64] = {};                                       // collect_identifier's buffer
  size_t identifier_length = 0;                                   // the letters it holds
  pool<binding> bindings;
  text_arena names;
  std::vector<std::unique_ptr<parsed_text>> parsed_texts;
  parsed_text* reading = nullptr;  // the text interpret is running, when kept
  uint64_t pages = 0;              // runs of interpret so far
};

extern interpreter_state interp;

/// Writes the n bytes at text to ofile. A page is written in thousands of
/// pieces of a few bytes, for which a call of fwrite costs more than copying
/// them one at a time into the stream's buffer.
inline void write_bytes(FILE* ofile, const char* text, size_t n) {
  if (n > 8) {
    fwrite(text, 1, n, ofile);
    return;
  }
  for (size_t i = 0; i < n; ++i)
    putc_unlocked(text[i], ofile);
}
inline void write_string(FILE* ofile, const char* text) {
  write_bytes(ofile, text, std::strlen(text));
}
inline void write_char(FILE* ofile, char c) {
  putc_unlocked(c, ofile);
}

/// True while output is suppressed.
inline bool skipping() {
  return interp.skipping > 0;
}

/// Runs the template at interp.template_ into ofile, to its terminating NUL.
void interpret(FILE* ofile);
/// Reads and obeys the control line whose "!" is at interp.template_.
void command(FILE* ofile);
void set_variable(const char* name, int16_t value);
int16_t get_variable(const char* name);
/// The binding of name, made with the value 0 when there is none.
binding* bind_variable(const char* name);
void skip_white_space();
/// "Output error: <template> template line <n>: <msg>" on standard error.
void output_error(const char* msg);

/// Reads one expression at interp.template_ into current_value/current_type;
/// ofile is used only for the "$$" form.
void variable(FILE* ofile);
/// Reads a run of letters (the first 63 kept) into interp.identifier.
void collect_identifier(const char** ret);
void indiv_select(const char* name);
void family_select(const char* name);
void event_select(const char* name);
void note_select(const char* name);
void source_select(const char* name);
void cont_select(const char* name);
void place_select(const char* name);
void xref_select(const char* name);
void index_select(const char* name);
/// Writes current_value to ofile by current_type (integers plus one).
void write_value(FILE* ofile);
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

/// The truth of a value for IF and WHILE: a non-empty text, a non-zero
/// integer, a present record, any URL.
bool test_value(const value& v, record_type type);

}  // namespace treeweft
