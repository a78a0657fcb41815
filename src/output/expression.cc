// Template expressions: reading "$" expressions into steps, and running the
// steps in the result registers.
#include <algorithm>
#include <cstring>
#include <string>

#include "ascii.h"
#include "interpret.h"
#include "output.h"
#include "page_stream.h"
#include "parsed_text.h"

namespace treeweft {

namespace {

// The bits of a value that holds a record, for telling records apart.
uintptr_t record_bits(const value& v) {
  uintptr_t bits;
  static_assert(sizeof bits == sizeof v);
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Steps "NEXT" current_index times, the count taken as unsigned 16 bits. A
// loop reads element i of a list, then i + 1 from the same head: memo keeps
// the element read last on this page, and the steps go on from there, so
// that a loop over a long list stays linear.
void apply_subscript(subscript_memo& memo) {
  switch (interp.current_type) {
  case T_INTEGER:
  case T_STRING:
    output_error("Can't apply subscript to an integer or string");
    return;
  case T_URL:
    return;
  default:
    break;
  }
  static const selector_name next = resolve_selector("NEXT");
  auto n = static_cast<uint16_t>(interp.current_index);
  // Places and sources have no "NEXT": every step reports.
  if (interp.current_type == T_PLACE || interp.current_type == T_SOURCE) {
    for (; n > 0; --n)
      apply_selector(next);
    return;
  }
  const uintptr_t head = record_bits(interp.current_value);
  const uint16_t index = n;
  if (memo.page == interp.pages && memo.head == head && memo.type == interp.current_type &&
      memo.kind == interp.current_xref_kind && memo.index <= index) {
    interp.current_value = memo.element;
    n = static_cast<uint16_t>(n - memo.index);
  }
  for (; n > 0; --n) {
    // Past the end of a list every further step stays absent.
    if (!test_value(interp.current_value, interp.current_type))
      break;
    apply_selector(next);
  }
  memo = {interp.pages,        head, interp.current_type, interp.current_xref_kind, index,
          interp.current_value};
}

// Adds a step of the kind given, acting where the reading now stands.
void add_step(expression& e, expression_step::kind_type kind) {
  e.steps.emplace_back();
  e.steps.back().kind = kind;
  e.steps.back().at = interp.template_;
}

void read_expression(expression& e);

// [index] after a value: the element index steps down its list. A digit
// begins a literal index; anything else is an expression, read as a nested
// one, whose value must be an integer. The common "[digits]" and "[name]"
// are one step each.
void read_subscript(expression& e) {
  const char*& t = interp.template_;
  ++t;  // the "["
  if (interp.subscript_depth == subscript_depth_limit) {
    add_step(e, expression_step::too_deep);
    return;
  }
  if (is_ascii_digit(*t)) {
    uint16_t n = 0;
    for (; is_ascii_digit(*t); ++t)
      n = static_cast<uint16_t>(n * 10 + (*t - '0'));
    const bool closed = *t == ']';
    t += closed;
    add_step(e, closed ? expression_step::number_subscript : expression_step::literal_index);
    e.steps.back().number = static_cast<int16_t>(n);
    if (closed)
      return;
  } else {
    const size_t begin = e.steps.size();
    add_step(e, expression_step::begin_index);
    ++interp.subscript_depth;
    read_expression(e);
    --interp.subscript_depth;
    if (*t == ']' && e.steps.size() == begin + 2 &&
        e.steps.back().kind == expression_step::read_variable) {
      ++t;
      std::string name = std::move(e.steps.back().name);
      e.steps.resize(begin);
      add_step(e, expression_step::variable_subscript);
      e.steps.back().name = std::move(name);
      return;
    }
    add_step(e, expression_step::end_index);
  }
  if (*t == ']') {
    ++t;
  } else {
    add_step(e, expression_step::unclosed);
  }
  add_step(e, expression_step::apply_index);
}

// After a step of a path: "." leads to a selector, "[" and "}" go on.
bool path_goes_on() {
  const char*& t = interp.template_;
  if (*t == '.') {
    ++t;
    return true;
  }
  return *t == '[' || *t == '}';
}

// expression -> "$" | {"{"} (variable | path) {"}"}
// path       -> ("@" | subscript | "&") {"." (selector | "&") | subscript}
// subscript  -> "[" (digits | expression) "]"
// Braces may stand anywhere and need not balance: a "}" past the open ones is
// text, closing the last open one ends the expression. A variable or "&" ends
// it unless a "}" follows.
// Reads the expression at interp.template_ into steps, up to its end.
void read_expression(expression& e) {
  const char*& t = interp.template_;
  if (*t == '$') {
    ++t;
    add_step(e, expression_step::dollar);
    return;
  }
  int braces = 0;
  bool first = true;  // a name read now is a variable's
  for (;;) {
    switch (*t) {
    case '\0':
      return;
    case '@':
      first = false;
      ++t;
      add_step(e, expression_step::root);
      if (*t == '.') {
        ++t;
        continue;
      }
      if (*t == '[')
        continue;
      return;
    case '{':
      ++t;
      ++braces;
      continue;
    case '}':
      if (braces == 0)
        return;  // ordinary text after the expression
      ++t;
      if (--braces == 0)
        return;
      continue;
    case '[':
      first = false;
      read_subscript(e);
      if (path_goes_on())
        continue;
      return;
    case '&':
      ++t;
      add_step(e, expression_step::url);
      if (*t == '}')
        continue;
      return;
    default: {
      const char* name;
      collect_identifier(&name);
      if (!*name)
        return;
      if (first) {
        add_step(e, expression_step::read_variable);
        e.steps.back().name = name;
        if (*t == '}')
          continue;
        return;
      }
      add_step(e, expression_step::select);
      e.steps.back().name = name;
      e.steps.back().selector = resolve_selector(name);
      if (path_goes_on())
        continue;
      return;
    }
    }
  }
}

// An open subscript: the result registers before it, and whether it applies.
struct open_subscript {
  value saved_value;
  record_type saved_type;
  xref_kind saved_kind;
  bool apply;
};

// The end of a subscript's expression: its integer becomes the index, and the
// result registers are as they were before it.
void end_subscript(open_subscript& o) {
  if (o.apply) {
    if (interp.current_type == T_INTEGER) {
      interp.current_index = interp.current_value.integer;
    } else {
      output_error("Subscript is not an integer variable");
      o.apply = false;
    }
  }
  interp.current_value = o.saved_value;
  interp.current_type = o.saved_type;
  interp.current_xref_kind = o.saved_kind;
}

}  // namespace

// While skipping nothing is evaluated, but the messages of a malformed
// subscript are given; out is used only for the "$$" form.
void run_expression(expression& e, page_stream& out) {
  const bool skip = skipping();
  if (skip && !e.reports_while_skipping) {
    interp.template_ = e.end;  // nothing of it acts
    return;
  }
  open_subscript open[subscript_depth_limit];
  int top = 0;
  for (expression_step& s : e.steps) {
    interp.template_ = s.at;
    switch (s.kind) {
    case expression_step::dollar:
      if (!skip)
        write_char(out, '$');
      break;
    case expression_step::root:
      if (!skip) {
        interp.current_value = interp.root;
        interp.current_type = interp.root_type;
        interp.current_xref_kind = xref_kind::none;
      }
      break;
    case expression_step::url:
      if (!skip) {
        construct_url(interp.current_url);
        interp.current_type = T_URL;
        interp.current_value.url = interp.current_url.c_str();
      }
      break;
    case expression_step::read_variable:
      if (!skip) {
        if (!s.variable)
          s.variable = bind_variable(s.name.c_str());
        set_integer(s.variable->value);
      }
      break;
    case expression_step::select:
      if (!skip)
        apply_selector(s.selector);
      break;
    case expression_step::number_subscript:
      if (!skip) {
        interp.current_index = s.number;
        apply_subscript(s.memo);
      }
      break;
    case expression_step::variable_subscript:
      if (!skip) {
        if (!s.variable)
          s.variable = bind_variable(s.name.c_str());
        interp.current_index = s.variable->value;
        apply_subscript(s.memo);
      }
      break;
    case expression_step::literal_index:
      open[top++].apply = !skip;
      if (!skip)
        interp.current_index = s.number;
      break;
    case expression_step::begin_index:
      open[top++] = {interp.current_value, interp.current_type, interp.current_xref_kind, !skip};
      break;
    case expression_step::end_index:
      end_subscript(open[top - 1]);
      break;
    case expression_step::too_deep:
      output_error("Subscripts nested too deeply");
      break;
    case expression_step::unclosed:
      output_error("Subscript fails to end with ']'");
      break;
    case expression_step::apply_index:
      if (open[--top].apply)
        apply_subscript(s.memo);
      break;
    }
  }
  interp.template_ = e.end;
}

void collect_identifier(const char** ret) {
  const char*& t = interp.template_;
  const char* start = t;
  while (is_ascii_letter(*t))
    ++t;
  size_t n = std::min(static_cast<size_t>(t - start), sizeof interp.identifier - 1);
  std::memcpy(interp.identifier, start, n);
  interp.identifier[n] = '\0';
  interp.identifier_length = n;
  *ret = interp.identifier;
}

// Reads one expression into its steps, to be run at every reading.
void read_whole_expression(expression& e) {
  read_expression(e);
  e.end = interp.template_;
  for (const expression_step& s : e.steps) {
    if (s.kind == expression_step::too_deep || s.kind == expression_step::unclosed)
      e.reports_while_skipping = true;
  }
}

std::string dump(const expression& e) {
  std::string out;
  for (const expression_step& s : e.steps) {
    if (!out.empty())
      out += ' ';
    switch (s.kind) {
    case expression_step::dollar:
      out += "$$";
      break;
    case expression_step::root:
      out += '@';
      break;
    case expression_step::url:
      out += '&';
      break;
    case expression_step::read_variable:
      out += s.name;
      break;
    case expression_step::select:
      out += '.' + s.name;
      break;
    case expression_step::number_subscript:
      out += '[' + std::to_string(s.number) + ']';
      break;
    case expression_step::variable_subscript:
      out += '[' + s.name + ']';
      break;
    case expression_step::literal_index:
      out += '[' + std::to_string(s.number);
      break;
    case expression_step::begin_index:
      out += "[(";
      break;
    case expression_step::end_index:
      out += ')';
      break;
    case expression_step::too_deep:
      out += "<too deep>";
      break;
    case expression_step::unclosed:
      out += "<unclosed>";
      break;
    case expression_step::apply_index:
      out += ']';
      break;
    }
  }
  return out;
}

}  // namespace treeweft
