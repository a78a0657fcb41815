// Template interpreter: the character loop, the control lines, integer
// variables and the error report.
#include "interpret.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "include_files.h"
#include "modern.h"
#include "output.h"
#include "page_stream.h"
#include "parsed_text.h"
#include "settings.h"

namespace treeweft {

interpreter_state main_interpreter;
thread_local constinit interpreter_state* current_interpreter = &main_interpreter;

namespace {

void write_text(const char* text, size_t n, page_stream& out) {
  if (!skipping())
    write_bytes(out, text, n);
}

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
  if (interp.template_start == settings.individual_template) {
    name = "individual";
  } else if (interp.template_start == settings.index_template) {
    name = "index";
  }
  console_printf("Output error: %s template line %ld: %s\n", name, line_of(position), msg);
}

// Consumes the newline that must end a control line; reports its absence.
bool end_of_line() {
  if (*interp.template_ == '\n') {
    ++interp.template_;
    return true;
  }
  output_error("Newline expected");
  return false;
}

// !IF expr
void do_if(page_stream& out, const char* line) {
  variable(out);
  if (!end_of_line())
    return;
  if (interp.if_stack_top == stack_size) {
    output_error_at(line, "Too many nested 'IF' commands");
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
void do_else(const char* line) {
  if (!end_of_line())
    return;
  if (interp.if_stack_top == 0) {
    output_error_at(line, "'ELSE' without a matching 'IF'");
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
void do_endif(const char* line) {
  if (!end_of_line())
    return;
  if (interp.if_stack_top == 0) {
    output_error_at(line, "'ENDIF' without a matching 'IF'");
    return;
  }
  if (interp.if_stack[--interp.if_stack_top])
    lighten_suppression();
}

// !WHILE expr
void do_while(page_stream& out, const char* line) {
  variable(out);
  if (!end_of_line())
    return;
  if (interp.while_stack_top == stack_size) {
    output_error_at(line, "Too many nested 'WHILE' commands");
    return;
  }
  interp.while_stack[interp.while_stack_top] = line;
  interp.while_template[interp.while_stack_top] = interp.template_start;
  ++interp.while_stack_top;
  if (skipping() || !test_value(interp.current_value, interp.current_type))
    ++interp.skipping;
}

// !END: back to the "!" of the loop's WHILE line, which is obeyed again.
void do_end(const page_stream& out, const char* line) {
  if (!end_of_line())
    return;
  // A suppressed END lightens the suppression whether or not a loop is open.
  if (skipping()) {
    --interp.skipping;
    if (interp.while_stack_top == 0)
      output_error_at(line, "'END' without a matching 'WHILE'");
    else
      --interp.while_stack_top;
    return;
  }
  if (interp.while_stack_top == 0) {
    output_error_at(line, "'END' without a matching 'WHILE'");
    return;
  }
  --interp.while_stack_top;
  // A loop left open by a page of another kind lies in another text.
  if (interp.while_template[interp.while_stack_top] != interp.template_start) {
    output_error_at(line, "'END' without a matching 'WHILE'");
    return;
  }
  // A loop whose condition never turns false is left once the page has
  // used its budget of iterations or of output; reading goes on after the END.
  if (++interp.loop_jumps > loop_budget() || out.size - interp.page_start > loop_output_budget) {
    output_error_at(line, "Too many loop iterations");
    return;
  }
  interp.template_ = interp.while_stack[interp.while_stack_top];
}

// !NEXT: the root moves along its chain for the rest of the page.
void do_next(const char* line) {
  if (!end_of_line() || skipping())
    return;
  if (interp.root_type == T_INDIV && interp.root.indiv) {
    interp.root.indiv = interp.root.indiv->next;
  } else if (interp.root_type == T_INDEX && interp.root.index) {
    interp.root.index = interp.root.index->next;
  } else {
    output_error_at(line, "'NEXT' applied to something not an individual or index\n");
  }
}

// !PEDIGREE expr and !CHART expr: the ancestor chart of an individual,
// drawn as text or in boxes.
void do_pedigree(page_stream& out, const char* line, bool boxes) {
  variable(out);
  if (!end_of_line() || skipping())
    return;
  if (interp.current_type != T_INDIV) {
    output_error_at(line, boxes ? "Attempt to output chart for non-individual\n"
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

void copy_file(const std::string& path, page_stream& out) {
  // A file being rendered is not on disk yet, so a page that includes its
  // own file copies the file as the run found it; and no file is copied past
  // the size it had when opened, or a copy could chase a growing end.
  FILE* in = open_include_file(path);
  if (!in)
    return;
  struct stat st;
  const bool regular = fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode);
  uintmax_t left = regular ? static_cast<uintmax_t>(st.st_size) : UINTMAX_MAX;
  while (left > 0) {
    reserve_page_stream(out, 16384);
    size_t n =
        fread(out.data + out.size, 1, std::min<uintmax_t>(out.capacity - out.size, left), in);
    if (n == 0)
      break;
    out.size += n;
    left -= n;
  }
  fclose(in);
}

// !INCLUDE name: the named file, copied uninterpreted; each "@" stands for
// the page's individual. The line's newline is left for the character loop.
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
    } else if (r && r->is_private) {
      return;  // such a file (a picture, further text) shows a private individual
    }
  }
  if (no_include_file_can_exist(c.pieces, c.memo))
    return;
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
      {"RESET", control::reset}, {"INCREMENT", control::increment}, {"IF", control::if_},
      {"ELSE", control::else_},  {"ENDIF", control::endif},         {"WHILE", control::while_},
      {"END", control::end},     {"NEXT", control::next},           {"PEDIGREE", control::pedigree},
      {"CHART", control::chart}, {"INCLUDE", control::include},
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

// Obeys the control line c read at line.
void obey(control_line& c, const char* line, page_stream& out) {
  interp.template_ = c.operand;
  switch (c.command) {
  case control::reset:
    interp.template_ = c.name_end;
    end_of_line();
    variable_of(c)->value = 0;
    break;
  case control::increment:
    interp.template_ = c.name_end;
    end_of_line();
    variable_of(c)->value = static_cast<int16_t>(variable_of(c)->value + 1);
    break;
  case control::if_:
    do_if(out, line);
    break;
  case control::else_:
    do_else(line);
    break;
  case control::endif:
    do_endif(line);
    break;
  case control::while_:
    do_while(out, line);
    break;
  case control::end:
    do_end(out, line);
    break;
  case control::next:
    do_next(line);
    break;
  case control::pedigree:
    do_pedigree(out, line, false);
    break;
  case control::chart:
    do_pedigree(out, line, true);
    break;
  case control::include:
    do_include(c, out);
    break;
  case control::none:
    output_error("Unrecognized control command");
    break;
  }
}

}  // namespace

void output_error(const char* msg) {
  output_error_at(interp.template_, msg);
}

void skip_white_space() {
  while (*interp.template_ == ' ' || *interp.template_ == '\t')
    ++interp.template_;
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

// Control lines are obeyed while skipping too: the IF and WHILE lines of a
// suppressed region keep the nesting straight.
void command(page_stream& out) {
  const char* line = interp.template_;
  use_parsed(control_line_slot(line), read_control_line,
             [&out, line](control_line& c) { obey(c, line, out); });
}

long loop_budget() {
  const long least = interp.least_loop_budget;
  long records = static_cast<long>(db.total_individuals) + db.total_families + db.total_sources +
                 db.total_events + db.total_notes;
  return std::max(least, 4 * records);
}

void interpret(page_stream& out) {
  interp.reading = find_parsed_text(interp.template_start);
  ++interp.pages;  // records do not change while a page is made
  interp.loop_jumps = 0;
  interp.page_start = out.size;
  interp.line_text = nullptr;  // the text may have changed since the last page
  bool start_of_line = true;
  const char*& t = interp.template_;
  for (;;) {
    switch (*t) {
    case '\0':
      interp.reading = nullptr;
      return;
    case '\n':
      write_text(t++, 1, out);
      start_of_line = true;
      break;
    case ' ':
    case '\t': {
      // Indentation does not stop a "!" after it from starting a control line.
      size_t n = blank_run(t);
      write_text(t, n, out);
      t += n;
      break;
    }
    case '$': {
      start_of_line = false;
      ++t;
      bool dollar = *t == '$';  // "$$" writes its own "$"
      variable(out);
      if (!dollar && !skipping())
        write_value(out);
      break;
    }
    case '!':
      if (start_of_line) {
        command(out);
        break;
      }
      [[fallthrough]];
    default: {
      // Plain text runs to the next expression or line end; written in one
      // piece with the newline that ends it, byte for byte as if one
      // character at a time.
      size_t n = plain_run(t);
      start_of_line = t[n] == '\n';
      if (start_of_line)
        ++n;
      write_text(t, n, out);
      t += n;
      break;
    }
    }
  }
}

}  // namespace treeweft
