// The interpreter's registers and the values they hold: what each thread
// that makes pages has an interpreter of (page_worker.h).
#pragma once

#include <cstdint>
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
  // The pages of the modern site (site_pages.h).
  T_PLACEPAGE = 13,   // a page of a place
  T_PLACEEVENT = 14,  // an event at a place, a row of its page
  T_SOURCEPAGE = 15,  // a page of a source
  T_CITATION = 16,    // a citation of a source, a row of its page
  T_SITE = 17,        // the site as a whole: its lists and figures
  T_REPOSITORY = 18,  // a repository record
  T_FIGURE = 19,      // a row of a table of the statistics page
  T_FACT = 20,        // a fact, or the list of facts that begins there (member event)
};
constexpr int record_type_count = T_FACT + 1;

struct place_page;
struct place_event;
struct source_page;
struct source_citer;
struct site_pages_state;
struct site_figure;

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
  const place_page* placepage;
  const place_event* placeevent;
  const source_page* sourcepage;
  const source_citer* citation;
  const site_pages_state* site;
  repository_record* repository;
  const site_figure* figure;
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

/// What the interpreter has read of one template text (parsed_text.h).
struct parsed_text;
struct parsed_text_deleter {
  void operator()(parsed_text* p) const;
};
using parsed_text_ptr = std::unique_ptr<parsed_text, parsed_text_deleter>;

/// The interpreter's registers. They carry over from one page to the next.
struct interpreter_state {
  const char* template_ = nullptr;  // where reading starts, and the place a message names
  const char* template_start = nullptr;
  value root{};
  record_type root_type = T_INTEGER;
  value current_value{};
  record_type current_type = T_INTEGER;
  xref_kind current_xref_kind = xref_kind::none;  // meaningful for T_XREF
  int16_t current_index = 0;
  std::string current_url;  // the URL made by the last "&"
  int16_t doing_index = 0;  // 1 while an index or surname page (or GENDEX) is made
  // On a page of places, families, sources or statistics: the way from it
  // to the top of the site ("", "../../"); null on every other page.
  const char* page_to_top = nullptr;
  const char* page_kind = nullptr;  // such a page's template, as messages name it
  int skipping = 0;                 // above 0: nothing is written
  int16_t if_stack[stack_size] = {};
  int if_stack_top = 0;
  const char* while_stack[stack_size] = {};
  uint32_t while_step[stack_size] = {};         // the step of each entry in its program
  const char* while_template[stack_size] = {};  // template_start of each entry
  int while_stack_top = 0;
  int subscript_depth = 0;  // subscripts being read, one inside the other
  binding* environment = nullptr;
  std::unordered_map<std::string_view, binding*> variable_index;  // every binding by name
  char identifier[64] = {};                                       // collect_identifier's buffer
  size_t identifier_length = 0;                                   // the letters it holds
  pool<binding> bindings;
  text_arena names;
  std::vector<parsed_text_ptr> parsed_texts;
  uint64_t pages = 0;     // pages begun so far (begin_page_work)
  long loop_jumps = 0;    // END lines that went back, on this page
  size_t page_start = 0;  // bytes in the output stream when this page began
  // The least loop budget of a page (see loop_budget); lowered only where
  // endless loops are made on purpose by the thousand, as in fuzzing.
  long least_loop_budget = 10'000'000;
  // The line of the last template error: a report counts lines only from
  // there, so each costs what the reading moved since the one before.
  const char* line_text = nullptr;      // the text it lies in
  const char* line_position = nullptr;  // a position in that text
  long line_number = 1;                 // the line holding line_position
};

}  // namespace treeweft
