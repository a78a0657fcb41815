// The template language: registers, variables, the interpreter, expressions
// and selectors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "database.h"
#include "interpreter_state.h"
#include "page_stream.h"
#include "page_worker.h"

namespace treeweft {

/// The loop iterations one page may take: far more than a real template
/// needs, and enough to end an endless "!WHILE" in bounded time.
long loop_budget();
/// The output one page may have written for a loop to go round again: an
/// endless loop whose body writes much would otherwise fill memory and disk
/// long before it used its iterations. A real page with the deepest charts
/// writes a few megabytes.
constexpr size_t loop_output_budget = size_t{256} << 20;

/// True while output is suppressed.
inline bool skipping() {
  return interp.skipping > 0;
}

/// Runs the template at interp.template_ into out, to its terminating NUL.
void interpret(page_stream& out);
void set_variable(const char* name, int16_t value);
int16_t get_variable(const char* name);
/// The binding of name, made with the value 0 when there is none.
binding* bind_variable(const char* name);
/// "Output error: <template> template line <n>: <msg>" on standard error.
void output_error(const char* msg);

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
/// Makes n the current value, an integer.
void set_integer(int16_t n);
/// Writes current_value to out by current_type (integers plus one).
void write_value(page_stream& out);
/// The truth of a value for IF and WHILE: a non-empty text, a non-zero
/// integer, a present record, any URL.
bool test_value(const value& v, record_type type);

}  // namespace treeweft
