// Whether pages may be written in any order: decided once per run from the
// templates, read as the interpreter reads them. A page's output may depend
// on the pages before it only through the interpreter's state (variables,
// open IF and WHILE lines, the last value) or through a file the run wrote
// before it; whatever this cannot rule out keeps the run in sequence.
#include "template_analysis.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>
#include <vector>

#include "ascii.h"
#include "interpret.h"
#include "output.h"
#include "output_kinds.h"
#include "parsed_text.h"
#include "platform.h"
#include "settings.h"

namespace treeweft {

namespace {

namespace fs = std::filesystem;

// The variables of one template: a page leaves nothing to the next in a
// variable that the template resets before anything else touches it. RESET
// acts even while output is suppressed, and a loop only jumps back, so the
// first use in the text is the first use on every page.
struct variable_uses {
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> reset_first;

  void reset(const std::string& name) {
    if (seen.insert(name).second)
      reset_first.insert(name);
  }
  bool use(const std::string& name) {
    seen.insert(name);
    return reset_first.count(name) != 0;
  }
};

// Whether the expression e gets every value it uses on this page: a value
// that starts from the one the last expression left (an empty expression, a
// leading "[" or "&") may come from the page before.
bool expression_is_fresh(const expression& e, variable_uses& variables) {
  if (!e.steps.empty() && e.steps.front().kind == expression_step::dollar)
    return true;  // "$$" writes a "$" and uses no value
  bool fresh = false;
  std::vector<bool> outer;
  for (const expression_step& s : e.steps) {
    switch (s.kind) {
    case expression_step::root:
      fresh = true;
      break;
    case expression_step::read_variable:
      if (!variables.use(s.name))
        return false;
      fresh = true;
      break;
    case expression_step::variable_subscript:
      if (!variables.use(s.name))
        return false;
      [[fallthrough]];
    case expression_step::url:
    case expression_step::select:
    case expression_step::number_subscript:
    case expression_step::apply_index:
      if (!fresh)
        return false;
      break;
    case expression_step::begin_index:
      outer.push_back(fresh);
      break;
    case expression_step::end_index:
      fresh = outer.back();
      outer.pop_back();
      break;
    default:
      break;
    }
  }
  return fresh;
}

// Walks the program of steps that the interpreter runs for one template
// text and records what could carry from page to page. Any malformed
// control line, unbalanced IF or WHILE or unknown command counts as
// carrying.
struct template_reading {
  variable_uses variables;
  std::vector<control> open;  // the IF and WHILE lines not yet closed
  std::vector<name_pattern> includes;
  bool independent = true;

  void expression_of(const program_step& s) {
    if (!s.value || !expression_is_fresh(*s.value, variables))
      independent = false;
  }

  void close(control opener) {
    if (open.empty() || open.back() != opener)
      independent = false;
    else
      open.pop_back();
  }

  // The name an include line gives: its pieces with an identifier between
  // each two.
  void include_of(const control_line& c) {
    name_pattern name;
    for (size_t i = 0; i < c.pieces.size(); ++i) {
      if (i > 0)
        name.push_back({name_token::identifier, 0});
      add_literal(name, c.pieces[i]);
    }
    includes.push_back(std::move(name));
  }

  void control_step(const program_step& s) {
    const control_line& c = *s.line;
    // Every line but an include must end in its newline.
    if (c.command != control::include && !s.newline)
      independent = false;
    switch (c.command) {
    case control::reset:
      variables.reset(c.name);
      return;
    case control::increment:
      if (!variables.use(c.name))
        independent = false;
      return;
    case control::if_:
    case control::while_:
      open.push_back(c.command);
      if (open.size() > static_cast<size_t>(stack_size))
        independent = false;
      expression_of(s);
      return;
    case control::pedigree:
    case control::chart:
    case control::descendants:
      expression_of(s);
      return;
    case control::else_:
      if (open.empty() || open.back() != control::if_)
        independent = false;
      return;
    case control::endif:
      close(control::if_);
      return;
    case control::end:
      close(control::while_);
      return;
    case control::next:
      return;
    case control::include:
      include_of(c);
      return;
    case control::none:
      break;
    }
    independent = false;
  }

  void read(const char* text) {
    parsed_text& p = *find_parsed_text(text);
    for (uint32_t i = program_entry(p, text); independent;) {
      const program_step& s = p.steps[i];
      switch (s.kind) {
      case program_step::text:
        ++i;
        continue;
      case program_step::substitution:
        expression_of(s);
        ++i;
        continue;
      case program_step::control:
        if (!s.line)
          independent = false;
        else
          control_step(s);
        ++i;
        continue;
      case program_step::more:
        i = read_next_window(p, s);
        continue;
      case program_step::finish:
        break;
      }
      break;
    }
    if (!open.empty())
      independent = false;
  }
};

// A path as it will stand when the run has made its folders: links that
// exist already are followed, the rest is taken as written.
fs::path resolved(const fs::path& p) {
  std::error_code ignored;
  fs::path r = fs::weakly_canonical(fs::absolute(p, ignored), ignored);
  return r.empty() ? fs::absolute(p, ignored).lexically_normal() : r;
}

// The part of p below root ("" for root itself), or false when p lies
// outside root.
bool below(const fs::path& p, const fs::path& root, std::string& relative) {
  fs::path rel = p.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..")
    return false;
  relative = rel == "." ? "" : utf8_path(rel) + "/";
  return true;
}

// Whether the include `name` may read a file that the run writes.
bool include_may_read_output(const name_pattern& name, const std::vector<name_pattern>& written,
                             const fs::path& root) {
  size_t leaf_start = 0;  // after the last "/"
  for (size_t i = 0; i < name.size(); ++i) {
    if (name[i].kind == name_token::literal && name[i].c == '/')
      leaf_start = i + 1;
  }
  std::string folder;
  for (size_t i = 0; i < leaf_start; ++i) {
    if (name[i].kind != name_token::literal)
      return true;  // an identifier in a folder's name: anywhere at all
    folder += name[i].c;
  }
  const name_pattern leaf(name.begin() + static_cast<long>(leaf_start), name.end());
  if (folder.size() > 1)
    folder.pop_back();  // the last "/"
  const fs::path dir = resolved(filesystem_path(folder.empty() ? "." : folder));
  std::string relative;
  if (below(dir, root, relative)) {
    const name_pattern inside = joined_names(literal_name(relative), leaf);
    for (const name_pattern& w : written) {
      if (patterns_meet(inside, w))
        return true;
    }
  }
  // A link that the name may reach can lead anywhere, into the site too.
  std::error_code error;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_symlink(error) ||
        !patterns_meet(leaf, literal_name(utf8_path(it->path().filename()))))
      continue;
    if (below(resolved(it->path()), root, relative))
      return true;
  }
  return false;
}

}  // namespace

// Each pattern is read by a small automaton whose state is a token's index
// and whether that token, when it repeats, has taken a character yet; the
// two meet when some text takes both to their ends at once.
bool patterns_meet(const name_pattern& a, const name_pattern& b) {
  struct position {
    size_t token;
    bool taken;
  };
  auto accepts = [](const name_token& t, char c) {
    switch (t.kind) {
    case name_token::literal:
      return ascii_lower(t.c) == ascii_lower(c);
    case name_token::digits:
      return is_ascii_digit(c);
    case name_token::any:
      return c != '/';
    case name_token::identifier:
      return is_ascii_letter(c) || is_ascii_digit(c) || c == '_' || c == '-' || c == '~';
    }
    return false;
  };
  // The positions reached without reading: a repeated token that has taken
  // a character, or needs none, may end.
  auto closure = [](const name_pattern& p, position at, position out[2]) {
    out[0] = at;
    if (at.token < p.size() && p[at.token].kind != name_token::literal &&
        (at.taken || p[at.token].kind == name_token::identifier)) {
      out[1] = {at.token + 1, false};
      return 2;
    }
    return 1;
  };
  auto step = [&](const name_pattern& p, position at, char c, position& to) {
    if (at.token == p.size() || !accepts(p[at.token], c))
      return false;
    to = p[at.token].kind == name_token::literal ? position{at.token + 1, false}
                                                 : position{at.token, true};
    return true;
  };
  std::vector<char> visited(4 * (a.size() + 1) * (b.size() + 1));
  auto index = [&](position x, position y) {
    return ((x.token * 2 + x.taken) * (b.size() + 1) + y.token) * 2 + y.taken;
  };
  std::vector<std::pair<position, position>> todo{{{0, false}, {0, false}}};
  while (!todo.empty()) {
    auto [x, y] = todo.back();
    todo.pop_back();
    if (visited[index(x, y)])
      continue;
    visited[index(x, y)] = 1;
    position xs[2], ys[2];
    int nx = closure(a, x, xs), ny = closure(b, y, ys);
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {
        if (xs[i].token == a.size() && ys[j].token == b.size())
          return true;
        for (int c = 1; c < 256; ++c) {
          position tx, ty;
          if (step(a, xs[i], static_cast<char>(c), tx) && step(b, ys[j], static_cast<char>(c), ty))
            todo.push_back({tx, ty});
        }
      }
    }
  }
  return false;
}

void add_literal(name_pattern& p, std::string_view text) {
  for (char c : text)
    p.push_back({name_token::literal, c});
}

name_pattern literal_name(std::string_view text, name_token::kind_type tail) {
  name_pattern p;
  add_literal(p, text);
  if (tail != name_token::literal)
    p.push_back({tail, 0});
  return p;
}

name_pattern joined_names(name_pattern a, const name_pattern& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

name_pattern page_file_name(const name_pattern& base) {
  name_pattern p;
  for (const char* f = settings.file_template; *f; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      p.insert(p.end(), base.begin(), base.end());
      ++f;
    } else if (f[0] == '%' && f[1] == '%') {
      p.push_back({name_token::literal, '%'});
      ++f;
    } else {
      p.push_back({name_token::literal, *f});
    }
  }
  return p;
}

bool template_is_independent(const char* text, std::vector<name_pattern>* includes) {
  const char* saved = interp.template_;
  template_reading reading;
  reading.read(text);
  interp.template_ = saved;
  if (includes)
    includes->insert(includes->end(), reading.includes.begin(), reading.includes.end());
  return reading.independent;
}

bool pages_are_independent() {
  std::vector<name_pattern> includes;
  for (const output_kind& k : output_kinds()) {
    const char* text = k.template_text();
    if (text && !template_is_independent(text, &includes))
      return false;
  }
  const std::vector<name_pattern> written = written_file_patterns();
  const fs::path root = resolved(filesystem_path(output_path(".")));
  for (const name_pattern& name : includes) {
    if (include_may_read_output(name, written, root))
      return false;
  }
  return true;
}

}  // namespace treeweft
