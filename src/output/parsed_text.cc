// Template programs: each text read once into steps, kept for as long as the
// text stays as it was read.
#include "parsed_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace treeweft {

namespace {

// A longer text is read a window at a time, afresh on every page: a text of
// nothing but expressions takes some hundred bytes a character.
constexpr size_t longest_kept = 1 << 20;
constexpr size_t window_steps = 4096;
// A run uses three texts; tests use many, one after another.
constexpr size_t texts_kept = 8;

// The text at t written as it stands, as far as the next expression, line
// start or control line; start_of_line tells whether a line starts after it.
size_t text_run(const char* t, bool& start_of_line) {
  if (*t == '\n') {
    start_of_line = true;
    return 1;
  }
  // Indentation does not stop a "!" after it from starting a control line.
  if (*t == ' ' || *t == '\t')
    return std::strspn(t, " \t");
  // Plain text runs to the next expression or line end, with the newline.
  size_t n = std::strcspn(t, "$\n");
  start_of_line = t[n] == '\n';
  return start_of_line ? n + 1 : n;
}

// Reads the expression whose "$" is at t into s; gives where reading goes on.
const char* read_substitution(program_step& s, const char* t) {
  s.kind = program_step::substitution;
  s.at = t;
  s.writes = t[1] != '$';  // "$$" writes its own "$"
  s.value = std::make_unique<expression>();
  interp.template_ = t + 1;
  read_whole_expression(*s.value);
  return s.value->end;
}

// Reads the control line whose "!" is at t into s, with its operand; gives
// where reading goes on: past the newline that ends the line, or where one
// was due. An include leaves its newline to be written, an unknown command
// the rest of its line.
const char* read_control_step(program_step& s, const char* t) {
  s.kind = program_step::control;
  s.at = t;
  s.line = std::make_unique<control_line>();
  control_line& c = *s.line;
  interp.template_ = t;
  read_control_line(c);
  switch (c.command) {
  case control::reset:
  case control::increment:
    s.line_end = c.name_end;
    break;
  case control::if_:
  case control::while_:
  case control::pedigree:
  case control::chart:
  case control::descendants:
    s.value = std::make_unique<expression>();
    interp.template_ = c.operand;
    read_whole_expression(*s.value);
    s.line_end = s.value->end;
    break;
  case control::include:
    return c.include_end;
  case control::none:
    return c.operand;
  default:
    s.line_end = c.operand;
    break;
  }
  s.newline = *s.line_end == '\n';
  return s.newline ? s.line_end + 1 : s.line_end;
}

// Whether s does nothing while output is suppressed, where a skipped line
// may still write a message or set a variable. A line of a known command is
// quiet when it has its newline ("Newline expected" otherwise), IF, ELSE,
// ENDIF, WHILE and END too: their nesting is checked by the caller. RESET,
// INCREMENT and unknown commands are never quiet.
bool is_quiet(const program_step& s) {
  if (s.value && s.value->reports_while_skipping)
    return false;
  if (s.kind != program_step::control)
    return true;
  switch (s.line->command) {
  case control::include:
    return true;
  case control::reset:
  case control::increment:
  case control::none:
    return false;
  default:
    return s.newline;
  }
}

// An IF or WHILE line not yet closed, while its steps are read.
struct open_region {
  control command;
  uint32_t opener;  // the IF, ELSE or WHILE line that begins the present region
  bool quiet = true;
  int if_depth = 0;  // nesting within the present region
  int while_depth = 0;
  bool whole_quiet = true;  // the regions of this IF before the present one
  int whole_if_depth = 0;
  int whole_while_depth = 0;
};

uint8_t depth_byte(int depth) {
  return static_cast<uint8_t>(std::min(depth, stack_size + 1));
}

// Ends the present region of r at the step closer.
void close_region(parsed_text& p, open_region& r, uint32_t closer) {
  if (r.quiet) {
    program_step& opener = p.steps[r.opener];
    opener.skip_to = closer;
    opener.if_depth = depth_byte(r.if_depth);
    opener.while_depth = depth_byte(r.while_depth);
  }
  r.whole_quiet = r.whole_quiet && r.quiet;
  r.whole_if_depth = std::max(r.whole_if_depth, r.if_depth);
  r.whole_while_depth = std::max(r.whole_while_depth, r.while_depth);
}

// Gives each IF, ELSE and WHILE line from step `first` on whose region (to
// its ELSE, ENDIF or END) is quiet and nested in good order the step that
// ends it: while output is suppressed, reading such a region changes nothing
// and writes nothing, as long as its nesting fits the stacks.
void find_skips(parsed_text& p, uint32_t first) {
  std::vector<open_region> open;
  auto mark_noisy = [&open] {
    if (!open.empty())
      open.back().quiet = false;
  };
  for (uint32_t i = first; i < p.steps.size(); ++i) {
    const program_step& s = p.steps[i];
    if (!is_quiet(s))
      mark_noisy();
    // A line that lacks its newline opens and closes nothing.
    const control command =
        s.kind == program_step::control && s.newline ? s.line->command : control::none;
    switch (command) {
    case control::if_:
    case control::while_:
      open.push_back({command, i});
      continue;
    case control::else_:
      if (open.empty() || open.back().command != control::if_)
        break;
      close_region(p, open.back(), i);
      open.back().opener = i;
      open.back().quiet = true;
      open.back().if_depth = open.back().while_depth = 0;
      continue;
    case control::endif:
    case control::end: {
      const control opener = command == control::endif ? control::if_ : control::while_;
      if (open.empty() || open.back().command != opener)
        break;
      close_region(p, open.back(), i);
      open_region closed = open.back();
      open.pop_back();
      if (!open.empty()) {
        open_region& r = open.back();
        r.quiet = r.quiet && closed.whole_quiet;
        r.if_depth = std::max(r.if_depth, closed.whole_if_depth + (opener == control::if_));
        r.while_depth =
            std::max(r.while_depth, closed.whole_while_depth + (opener == control::while_));
      }
      continue;
    }
    default:
      continue;
    }
    // A line that closes nothing open here: the regions around it end
    // without a step to skip to.
    open.clear();
  }
}

// Appends the steps read from `from`, where a line starts when
// start_of_line, to the text's end or, with a limit, for about `limit` steps.
uint32_t read_steps(parsed_text& p, const char* from, bool start_of_line, size_t limit) {
  const char* saved = interp.template_;
  const auto first = static_cast<uint32_t>(p.steps.size());
  if (start_of_line)
    p.entries.emplace_back(from, first);
  const char* t = from;
  for (;;) {
    if (*t == '\0' || p.steps.size() - first >= limit) {
      program_step& s = p.steps.emplace_back();
      s.kind = *t == '\0' ? program_step::finish : program_step::more;
      s.at = t;
      s.newline = start_of_line;
      break;
    }
    if (*t == '$') {
      start_of_line = false;
      t = read_substitution(p.steps.emplace_back(), t);
    } else if (*t == '!' && start_of_line) {
      t = read_control_step(p.steps.emplace_back(), t);
    } else {
      size_t n = text_run(t, start_of_line);
      program_step* last = p.steps.size() > first ? &p.steps.back() : nullptr;
      if (!last || last->kind != program_step::text || last->at + last->length != t) {
        last = &p.steps.emplace_back();
        last->at = t;
      }
      last->length += n;
      t += n;
    }
  }
  find_skips(p, first);
  interp.template_ = saved;
  return first;
}

// Makes p the empty program of the text at start, n characters long.
void reset_program(parsed_text& p, const char* start, size_t n) {
  p.start = start;
  p.kept = n <= longest_kept;
  p.copy.assign(p.kept ? start : "", p.kept ? n : 0);
  p.steps.clear();
  p.entries.clear();
}

// Puts in place of the steps of a text too long to keep the window read
// from position.
uint32_t read_window(parsed_text& p, const char* position, bool start_of_line) {
  p.steps.clear();
  p.entries.clear();
  return read_steps(p, position, start_of_line, window_steps);
}

}  // namespace

void parsed_text_deleter::operator()(parsed_text* p) const {
  delete p;
}

parsed_text* find_parsed_text(const char* start) {
  auto& texts = interp.parsed_texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    parsed_text& p = *texts[i];
    if (p.start != start)
      continue;
    // Compared up to the text's own NUL, which a changed text may have moved.
    if (!p.kept || std::strncmp(start, p.copy.c_str(), p.copy.size() + 1) != 0)
      reset_program(p, start, std::strlen(start));
    return &p;
  }
  if (texts.size() == texts_kept)
    texts.erase(texts.begin());
  texts.emplace_back(new parsed_text);
  reset_program(*texts.back(), start, std::strlen(start));
  return texts.back().get();
}

uint32_t program_entry(parsed_text& p, const char* position, uint32_t hint) {
  // The steps after a control line are read from its "!" as from any place
  // where a line starts.
  auto is_line_at = [&p, position](uint32_t i) {
    return i < p.steps.size() && p.steps[i].at == position &&
           p.steps[i].kind == program_step::control;
  };
  if (is_line_at(hint))
    return hint;
  for (const auto& [from, step] : p.entries) {
    if (from == position)
      return step;
  }
  for (uint32_t i = 0; i < p.steps.size(); ++i) {
    if (is_line_at(i))
      return i;
  }
  if (p.kept)
    return read_steps(p, position, true, SIZE_MAX);
  return read_window(p, position, true);
}

uint32_t read_next_window(parsed_text& p, const program_step& more) {
  // Passed by value: `more` is one of the steps the new window replaces.
  return read_window(p, more.at, more.newline);
}

}  // namespace treeweft
