// Template interpreter: the loop that runs a template's program, the control
// lines, integer variables and the error report.
#include "interpret.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "include_files.h"
#include "modern.h"
#include "output.h"
#include "page_cache.h"
#include "page_stream.h"
#include "parsed_text.h"
#include "person_cache.h"
#include "platform.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

// An END inside an IF region takes that IF's count with its loop; the
// IF's own ELSE or ENDIF must then not take the count below 0.
void lighten_suppression() {
  if (interp.skipping > 0)
    --interp.skipping;
}

// The template line holding position, counting the text's first line as 1.
// The count goes on from the previous report's position, forward or back.
// Going forward it stops at the text's NUL too, so a position outside the
// text gives the line count of the whole text and sends the count through
// no unrelated memory.
long line_of(const char* position) {
  const char* start = interp.template_start;
  if (!start)
    return 1;
  if (interp.line_text != start) {
    interp.line_text = start;
    interp.line_position = start;
    interp.line_number = 1;
  }
  const char*& p = interp.line_position;
  long& line = interp.line_number;
  auto address = [](const char* q) { return reinterpret_cast<uintptr_t>(q); };
  if (address(position) >= address(start) && address(position) < address(p)) {
    while (p != position) {
      if (*--p == '\n')
        --line;
    }
    return line;
  }
  for (; p != position && *p; ++p) {
    if (*p == '\n')
      ++line;
  }
  return line;
}

// Reports msg for the template line holding position.
void output_error_at(const char* position, const char* msg) {
  const char* name = "surname";
  if (interp.page_kind) {
    name = interp.page_kind;
  } else if (interp.template_start == settings.individual_template) {
    name = "individual";
  } else if (interp.template_start == settings.index_template) {
    name = "index";
  }
  console_printf("Output error: %s template line %ld: %s\n", name, line_of(position), msg);
}

// Goes past the newline that must end the control line s; reports its
// absence where it was due.
bool end_of_line(const program_step& s) {
  interp.template_ = s.line_end;
  if (s.newline) {
    ++interp.template_;
    return true;
  }
  output_error("Newline expected");
  return false;
}

// !IF expr
void do_if(const program_step& s, page_stream& out) {
  run_expression(*s.value, out);
  if (!end_of_line(s))
    return;
  if (interp.if_stack_top == stack_size) {
    output_error_at(s.at, "Too many nested 'IF' commands");
    return;
  }
  int16_t suppressed = 0;
  if (!test_value(interp.current_value, interp.current_type)) {
    ++interp.skipping;
    suppressed = 1;
  }
  interp.if_stack[interp.if_stack_top++] = suppressed;
}

// !ELSE
void do_else(const program_step& s) {
  if (!end_of_line(s))
    return;
  if (interp.if_stack_top == 0) {
    output_error_at(s.at, "'ELSE' without a matching 'IF'");
    return;
  }
  int16_t& top = interp.if_stack[interp.if_stack_top - 1];
  if (top) {
    lighten_suppression();
    top = 0;
  } else {
    ++interp.skipping;
    top = 1;
  }
}

// !ENDIF
void do_endif(const program_step& s) {
  if (!end_of_line(s))
    return;
  if (interp.if_stack_top == 0) {
    output_error_at(s.at, "'ENDIF' without a matching 'IF'");
    return;
  }
  if (interp.if_stack[--interp.if_stack_top])
    lighten_suppression();
}

// !WHILE expr, the step `index` of its program.
void do_while(const program_step& s, uint32_t index, page_stream& out) {
  run_expression(*s.value, out);
  if (!end_of_line(s))
    return;
  if (interp.while_stack_top == stack_size) {
    output_error_at(s.at, "Too many nested 'WHILE' commands");
    return;
  }
  interp.while_stack[interp.while_stack_top] = s.at;
  interp.while_step[interp.while_stack_top] = index;
  interp.while_template[interp.while_stack_top] = interp.template_start;
  ++interp.while_stack_top;
  if (skipping() || !test_value(interp.current_value, interp.current_type))
    ++interp.skipping;
}

// !END: true when reading goes back to the "!" of the loop's WHILE line,
// which is obeyed again; the loop is the one above the top of the stack.
bool do_end(const program_step& s, const page_stream& out) {
  if (!end_of_line(s))
    return false;
  // A suppressed END lightens the suppression whether or not a loop is open.
  if (skipping()) {
    --interp.skipping;
    if (interp.while_stack_top == 0)
      output_error_at(s.at, "'END' without a matching 'WHILE'");
    else
      --interp.while_stack_top;
    return false;
  }
  if (interp.while_stack_top == 0) {
    output_error_at(s.at, "'END' without a matching 'WHILE'");
    return false;
  }
  --interp.while_stack_top;
  // A loop left open by a page of another kind lies in another text.
  if (interp.while_template[interp.while_stack_top] != interp.template_start) {
    output_error_at(s.at, "'END' without a matching 'WHILE'");
    return false;
  }
  // A loop whose condition never turns false is left once the page has
  // used its budget of iterations or of output; reading goes on after the END.
  if (++interp.loop_jumps > loop_budget() ||
      out.position() - interp.page_start > loop_output_budget) {
    output_error_at(s.at, "Too many loop iterations");
    return false;
  }
  interp.template_ = interp.while_stack[interp.while_stack_top];
  return true;
}

// !NEXT: the root moves along its chain for the rest of the page.
void do_next(const program_step& s) {
  if (!end_of_line(s) || skipping())
    return;
  if (interp.root_type == T_INDIV && interp.root.indiv) {
    interp.root.indiv = interp.root.indiv->next;
  } else if (interp.root_type == T_INDEX && interp.root.index) {
    interp.root.index = interp.root.index->next;
    // An index page lists its people in name order, one entry a turn.
    if (interp.root.index)
      prefetch_pages_after(interp.root.index->first);
  } else {
    output_error_at(s.at, "'NEXT' applied to something not an individual or index\n");
  }
}

// !PEDIGREE expr and !CHART expr: the ancestor chart of an individual,
// drawn as text or in boxes.
void do_pedigree(const program_step& s, page_stream& out, bool boxes) {
  run_expression(*s.value, out);
  if (!end_of_line(s) || skipping())
    return;
  if (interp.current_type != T_INDIV) {
    output_error_at(s.at, boxes ? "Attempt to output chart for non-individual\n"
                                : "Attempt to output pedigree for non-individual\n");
    return;
  }
  if (!interp.current_value.indiv || settings.pedigree_depth == 0)
    return;
  if (boxes) {
    output_ancestor_chart(out, interp.current_value.indiv, settings.pedigree_depth);
  } else {
    output_pedigree(out, interp.current_value.indiv, settings.pedigree_depth);
  }
}

// !DESCENDANTS expr: the descendants of an individual, -D generations down.
void do_descendants(const program_step& s, page_stream& out) {
  run_expression(*s.value, out);
  if (!end_of_line(s) || skipping())
    return;
  if (interp.current_type != T_INDIV) {
    output_error_at(s.at, "Attempt to output descendants for non-individual\n");
    return;
  }
  output_descendants(out, interp.current_value.indiv, settings.descendant_depth);
}

// The most of one file that an include copies.
constexpr unsigned long long largest_include = 256ULL << 20;

void copy_file(const std::string& path, page_stream& out) {
  // A file being rendered is not on disk yet, so a page that includes its
  // own file copies the file as the run found it; and no file is copied past
  // the size it had when opened, or a copy could chase a growing end.
  // Only a regular file is copied: a FIFO would hold the run, and a device
  // such as /dev/zero never ends.
  include_file in = open_include_file(path);
  if (in.not_regular)
    console_printf("Not a regular file: %s\n", path.c_str());
  const bool watched = this_worker->watch.on;
  if (in.fd < 0) {
    if (watched)
      note_page_include(path, false, {});
    return;
  }
  if (in.size > largest_include)
    console_printf("Include file %s cut at 256 MiB\n", path.c_str());
  sha256 copied;
  for (unsigned long long left = std::min(in.size, largest_include); left > 0;) {
    reserve_page_stream(out, 16384);
    long n =
        read_some(in.fd, out.data + out.size,
                  static_cast<size_t>(std::min<unsigned long long>(out.capacity - out.size, left)));
    if (n <= 0)
      break;
    if (watched)
      copied.add({out.data + out.size, static_cast<size_t>(n)});
    out.size += static_cast<size_t>(n);
    left -= static_cast<unsigned long long>(n);
  }
  close_file(in.fd);
  if (watched)
    note_page_include(path, true, copied.finish());
}

// !INCLUDE name: the named file, copied uninterpreted; each "@" stands for
// the page's individual. The line's newline is left to the text step after it.
void do_include(control_line& c, page_stream& out) {
  interp.template_ = c.include_end;
  if (skipping())
    return;
  const individual_record* r = interp.root.indiv;
  for (const char* at : c.identifiers) {
    if (interp.root_type != T_INDIV) {
      interp.template_ = at;
      output_error("Use of '!INCLUDE @' on non-individual\n");
      interp.template_ = c.include_end;
    } else if (is_private(r)) {
      return;  // such a file (a picture, further text) shows a private individual
    }
  }
  if (no_include_file_can_exist(c.pieces, c.memo)) {
    // A page kept on a later run must find no file of this form then either.
    note_empty_include_form(c.pieces);
    return;
  }
  std::string path = c.pieces.front();
  for (size_t i = 1; i < c.pieces.size(); ++i) {
    // The identifier comes from the input: in its file-name-safe form it
    // cannot name a file outside the working directory.
    if (interp.root_type == T_INDIV && r && r->xref)
      path += identifier_base_name(r->xref);
    path += c.pieces[i];
  }
  copy_file(path, out);
}

// The name of an include line, from interp.template_ to the line's end.
void read_include_name(control_line& c) {
  const char*& t = interp.template_;
  c.pieces.assign(1, "");
  while (*t && *t != '\n') {
    if (*t != '@') {
      c.pieces.back() += *t++;
    } else if (*++t == '@') {
      c.pieces.back() += *t++;
    } else {
      c.identifiers.push_back(t);
      c.pieces.emplace_back();
    }
  }
  c.include_end = t;
}

// The command that name spells exactly, case included; none for any other.
control find_command(std::string_view name) {
  static constexpr struct {
    std::string_view name;
    control command;
  } commands[] = {
      {"RESET", control::reset},
      {"INCREMENT", control::increment},
      {"IF", control::if_},
      {"ELSE", control::else_},
      {"ENDIF", control::endif},
      {"WHILE", control::while_},
      {"END", control::end},
      {"NEXT", control::next},
      {"PEDIGREE", control::pedigree},
      {"CHART", control::chart},
      {"INCLUDE", control::include},
      {"DESCENDANTS", control::descendants},
  };
  for (const auto& c : commands) {
    if (c.name.size() == name.size() && c.name[0] == name[0] && c.name == name)
      return c.command;
  }
  return control::none;
}

// The binding of name, or null. A short list is walked; a long one, which
// only a template of many names makes, is searched through its index.
binding* find_variable(const char* name) {
  constexpr size_t short_list = 8;
  if (interp.variable_index.size() > short_list) {
    auto it = interp.variable_index.find(name);
    return it == interp.variable_index.end() ? nullptr : it->second;
  }
  for (binding* b = interp.environment; b; b = b->next) {
    if (b->name[0] == name[0] && std::strcmp(b->name, name) == 0)
      return b;
  }
  return nullptr;
}

// Moves the reading past blanks and tabs.
void skip_white_space() {
  while (*interp.template_ == ' ' || *interp.template_ == '\t')
    ++interp.template_;
}

}  // namespace

// Reads the control line whose "!" is at interp.template_: the command's
// name and, for RESET and INCREMENT, the variable's.
void read_control_line(control_line& c) {
  ++interp.template_;  // the "!"
  const char* name;
  collect_identifier(&name);
  c.command = find_command({name, interp.identifier_length});
  skip_white_space();
  c.operand = interp.template_;
  if (c.command == control::reset || c.command == control::increment) {
    collect_identifier(&name);
    c.name = name;
    c.name_end = interp.template_;
  } else if (c.command == control::include) {
    read_include_name(c);
  }
}

namespace {

binding* variable_of(control_line& c) {
  if (!c.variable)
    c.variable = bind_variable(c.name.c_str());
  return c.variable;
}

// Whether the region that step s opens may be passed over while output is
// suppressed: what it holds would change nothing, if its nesting fits.
bool may_skip(const program_step& s) {
  return s.skip_to != 0 && skipping() && interp.if_stack_top + s.if_depth <= stack_size &&
         interp.while_stack_top + s.while_depth <= stack_size;
}

// Obeys the control line of step `index` in p; gives the step to go on from.
// Control lines are obeyed while skipping too: the IF and WHILE lines of a
// suppressed region keep the nesting straight.
uint32_t obey(parsed_text& p, uint32_t index, page_stream& out) {
  program_step& s = p.steps[index];
  control_line& c = *s.line;
  switch (c.command) {
  case control::reset:
    end_of_line(s);
    variable_of(c)->value = 0;
    break;
  case control::increment:
    end_of_line(s);
    variable_of(c)->value = static_cast<int16_t>(variable_of(c)->value + 1);
    break;
  case control::if_:
    do_if(s, out);
    break;
  case control::else_:
    do_else(s);
    break;
  case control::endif:
    do_endif(s);
    break;
  case control::while_:
    do_while(s, index, out);
    break;
  case control::end:
    if (do_end(s, out)) {
      const int top = interp.while_stack_top;
      return program_entry(p, interp.while_stack[top], interp.while_step[top]);
    }
    break;
  case control::next:
    do_next(s);
    break;
  case control::pedigree:
    do_pedigree(s, out, false);
    break;
  case control::chart:
    do_pedigree(s, out, true);
    break;
  case control::descendants:
    do_descendants(s, out);
    break;
  case control::include:
    do_include(c, out);
    break;
  case control::none:
    interp.template_ = c.operand;
    output_error("Unrecognized control command");
    break;
  }
  return may_skip(s) ? s.skip_to : index + 1;
}

}  // namespace

void output_error(const char* msg) {
  output_error_at(interp.template_, msg);
}

binding* bind_variable(const char* name) {
  if (binding* b = find_variable(name))
    return b;
  binding* b = interp.bindings.make();
  b->name = interp.names.copy(name);
  b->next = interp.environment;
  interp.environment = b;
  interp.variable_index.emplace(b->name, b);
  return b;
}

void set_variable(const char* name, int16_t value) {
  bind_variable(name)->value = value;
}

int16_t get_variable(const char* name) {
  return bind_variable(name)->value;
}

long loop_budget() {
  const long least = interp.least_loop_budget;
  long records = static_cast<long>(db.total_individuals) + db.total_families + db.total_sources +
                 db.total_events + db.total_notes;
  return std::max(least, 4 * records);
}

void interpret(page_stream& out) {
  parsed_text& p = *find_parsed_text(interp.template_start);
  // Records do not change while a page is made; what selectors keep for
  // it (texts, lists) lasts until the next page begins.
  begin_page_work();
  interp.loop_jumps = 0;
  interp.page_start = out.position();
  interp.line_text = nullptr;  // the text may have changed since the last page
  for (uint32_t i = program_entry(p, interp.template_);;) {
    const program_step& s = p.steps[i];
    switch (s.kind) {
    case program_step::text:
      if (!skipping())
        write_bytes(out, s.at, s.length);
      ++i;
      break;
    case program_step::substitution:
      run_expression(*s.value, out);
      if (s.writes && !skipping())
        write_value(out);
      ++i;
      break;
    case program_step::control:
      i = obey(p, i, out);
      break;
    case program_step::more:
      i = read_next_window(p, s);
      break;
    case program_step::finish:
      interp.template_ = s.at;
      return;
    }
  }
}

}  // namespace treeweft
