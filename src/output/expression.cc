// Template expressions: reading and evaluating "$" expressions in the result
// registers, the selectors of each kind of record, and writing a value.
#include <algorithm>
#include <cstring>

#include "interpret.h"
#include "output.h"

namespace treeweft {

namespace {

bool is_letter(char c) {
  // Setting bit 5 turns A to Z into a to z and no other byte into one.
  return (static_cast<unsigned char>(c) | 0x20u) - 'a' < 26u;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Result setters, one per type of value.
void set(const char* text) {
  interp.current_value.string = text ? text : "";
  interp.current_type = T_STRING;
}
void set_integer(int16_t n) {
  interp.current_value.integer = n;
  interp.current_type = T_INTEGER;
}
void set(place_structure* r) {
  interp.current_value.place = r;
  interp.current_type = T_PLACE;
}
void set(note_structure* r) {
  interp.current_value.note = r;
  interp.current_type = T_NOTE;
}
void set(struct xref* r, xref_kind kind) {
  interp.current_value.xref = r;
  interp.current_type = T_XREF;
  interp.current_xref_kind = kind;
}
void set(source_record* r) {
  interp.current_value.source = r;
  interp.current_type = T_SOURCE;
}
void set(event_structure* r) {
  interp.current_value.event = r;
  interp.current_type = T_EVENT;
}
void set(individual_record* r) {
  interp.current_value.indiv = r;
  interp.current_type = T_INDIV;
}
void set(family_record* r) {
  interp.current_value.family = r;
  interp.current_type = T_FAMILY;
}
void set(continuation* r) {
  interp.current_value.cont = r;
  interp.current_type = T_CONT;
}
void set(index_node* r) {
  interp.current_value.index = r;
  interp.current_type = T_INDEX;
}

// One selector of a kind of record; r may be absent.
template <typename R>
struct selector {
  const char* name;
  void (*apply)(R* r);
};

// The entry of table named name, or -1.
template <typename R, size_t size>
int8_t find_in(const selector<R> (&table)[size], const char* name) {
  for (size_t i = 0; i < size; ++i) {
    if (std::strcmp(table[i].name, name) == 0)
      return static_cast<int8_t>(i);  // no table has more than 127 entries
  }
  return -1;
}

// Applies entry `entry` of table to r; -1 reports unrecognized.
template <typename R, size_t size>
void apply_in(const selector<R> (&table)[size], int8_t entry, R* r, const char* unrecognized) {
  if (entry < 0) {
    output_error(unrecognized);
    return;
  }
  table[entry].apply(r);
}

// The individual that a cross-reference known to lead to one points to.
individual_record* person(const struct xref* x) {
  return x ? x->pointer.individual : nullptr;
}

// Father or mother: the husband or wife of the first family r is a child in.
individual_record* parent(const individual_record* r, struct xref* family_record::*spouse) {
  if (!r || !r->famc || !r->famc->pointer.family)
    return nullptr;
  return person(r->famc->pointer.family->*spouse);
}

event_structure* last_event(const individual_record* r, int16_t code) {
  event_structure* found = nullptr;
  for (event_structure* e = r ? r->events : nullptr; e; e = e->next) {
    if (e->tag && e->tag->value == code)
      found = e;
  }
  return found;
}

const char* name_part(const individual_record* r, char* name_structure::*part) {
  if (!r || !r->personal_name || !(r->personal_name->*part))
    return "???";
  return r->personal_name->*part;
}

// INDIV, FAMILY and SOURCE read the target only as the kind the list holds.
bool leads_to(xref_kind kind) {
  return interp.current_xref_kind == kind;
}

const selector<individual_record> indiv_selectors[] = {
    {"XREF", [](individual_record* r) { set(r ? r->xref : nullptr); }},
    {"NAME", [](individual_record* r) { set(name_part(r, &name_structure::name)); }},
    {"SURNAME", [](individual_record* r) { set(name_part(r, &name_structure::surname)); }},
    {"TITLE", [](individual_record* r) { set(r ? r->title : nullptr); }},
    {"ISMALE", [](individual_record* r) { set_integer(r && r->sex == 'M'); }},
    {"ISFEMALE", [](individual_record* r) { set_integer(r && r->sex == 'F'); }},
    {"REFN", [](individual_record* r) { set(r ? r->refn : nullptr); }},
    {"RFN", [](individual_record* r) { set(r ? r->rfn : nullptr); }},
    {"AFN", [](individual_record* r) { set(r ? r->afn : nullptr); }},
    {"FAMC", [](individual_record* r) { set(r ? r->famc : nullptr, xref_kind::family); }},
    {"FAMS", [](individual_record* r) { set(r ? r->fams : nullptr, xref_kind::family); }},
    {"FATHER", [](individual_record* r) { set(parent(r, &family_record::husband)); }},
    {"MOTHER", [](individual_record* r) { set(parent(r, &family_record::wife)); }},
    {"NOTE", [](individual_record* r) { set(r ? r->notes : nullptr); }},
    {"SOURCE", [](individual_record* r) { set(r ? r->sources : nullptr, xref_kind::source); }},
    {"EVENT", [](individual_record* r) { set(r ? r->events : nullptr); }},
    {"BIRTH", [](individual_record* r) { set(last_event(r, TAG_BIRT)); }},
    {"DEATH", [](individual_record* r) { set(last_event(r, TAG_DEAT)); }},
    {"NEXT", [](individual_record* r) { set(r ? r->next : nullptr); }},
};

const selector<family_record> family_selectors[] = {
    {"XREF", [](family_record* r) { set(r ? r->xref : nullptr); }},
    {"REFN", [](family_record* r) { set(r ? r->refn : nullptr); }},
    {"HUSBAND", [](family_record* r) { set(person(r ? r->husband : nullptr)); }},
    {"WIFE", [](family_record* r) { set(person(r ? r->wife : nullptr)); }},
    {"CHILDREN", [](family_record* r) { set(r ? r->children : nullptr, xref_kind::individual); }},
    {"NOTE", [](family_record* r) { set(r ? r->notes : nullptr); }},
    {"EVENT", [](family_record* r) { set(r ? r->events : nullptr); }},
    {"NEXT", [](family_record* r) { set(r ? r->next : nullptr); }},
};

const selector<event_structure> event_selectors[] = {
    {"TAG",
     [](event_structure* r) { set(r && r->tag ? r->tag->pname[default_language] : nullptr); }},
    {"DATE", [](event_structure* r) { set(r ? r->date : nullptr); }},
    {"PLACE", [](event_structure* r) { set(r ? r->place : nullptr); }},
    {"NEXT", [](event_structure* r) { set(r ? r->next : nullptr); }},
};

const selector<note_structure> note_selectors[] = {
    {"XREF", [](note_structure* r) { set(r ? r->xref : nullptr); }},
    {"TEXT", [](note_structure* r) { set(r ? r->text : nullptr); }},
    {"NEXT", [](note_structure* r) { set(r ? r->next : nullptr); }},
    {"CONT", [](note_structure* r) { set(r ? r->cont : nullptr); }},
};

const selector<source_record> source_selectors[] = {
    {"XREF", [](source_record* r) { set(r ? r->xref : nullptr); }},
    {"TEXT", [](source_record* r) { set(r ? r->text : nullptr); }},
    {"CONT", [](source_record* r) { set(r ? r->cont : nullptr); }},
};

const selector<continuation> cont_selectors[] = {
    {"TEXT", [](continuation* r) { set(r ? r->text : nullptr); }},
    {"NEXT", [](continuation* r) { set(r ? r->next : nullptr); }},
};

const selector<place_structure> place_selectors[] = {
    {"NAME", [](place_structure* r) { set(r ? r->name : nullptr); }},
    {"NOTE", [](place_structure* r) { set(r ? r->notes : nullptr); }},
};

const selector<struct xref> xref_selectors[] = {
    {"INDIV",
     [](struct xref* r) {
       set(r && leads_to(xref_kind::individual) ? r->pointer.individual : nullptr);
     }},
    {"FAMILY",
     [](struct xref* r) { set(r && leads_to(xref_kind::family) ? r->pointer.family : nullptr); }},
    {"SOURCE",
     [](struct xref* r) { set(r && leads_to(xref_kind::source) ? r->pointer.source : nullptr); }},
    {"NEXT", [](struct xref* r) { set(r ? r->next : nullptr, interp.current_xref_kind); }},
};

const selector<index_node> index_selectors[] = {
    {"FIRST", [](index_node* r) { set(r ? r->first : nullptr); }},
    {"LAST", [](index_node* r) { set(r ? r->last : nullptr); }},
    {"PARENT", [](index_node* r) { set(r ? r->parent : nullptr); }},
    {"CHILDREN", [](index_node* r) { set(r ? r->children : nullptr); }},
    {"NEXT", [](index_node* r) { set(r ? r->next : nullptr); }},
    {"PREV", [](index_node* r) { set(r ? r->prev : nullptr); }},
};

// Calls act(table, member, unrecognized) with the selector table of type,
// the member of a value that such a record is held in, and the message for a
// name the table lacks. Types without selectors call nothing.
template <typename Act>
void with_selectors(record_type type, Act act) {
  switch (type) {
  case T_PLACE:
    return act(place_selectors, &value::place, "Unrecognized selector applied to place structure");
  case T_NOTE:
    return act(note_selectors, &value::note, "Unrecognized selector applied to note structure");
  case T_XREF:
    return act(xref_selectors, &value::xref, "Unrecognized selector applied to cross-reference");
  case T_SOURCE:
    return act(source_selectors, &value::source, "Unrecognized selector applied to source record");
  case T_EVENT:
    return act(event_selectors, &value::event, "Unrecognized selector applied to event structure");
  case T_INDIV:
    return act(indiv_selectors, &value::indiv,
               "Unrecognized selector applied to individual record");
  case T_FAMILY:
    return act(family_selectors, &value::family, "Unrecognized selector applied to family record");
  case T_CONT:
    return act(cont_selectors, &value::cont,
               "Unrecognized selector applied to continuation structure");
  case T_INDEX:
    // Index nodes share the cross-reference message.
    return act(index_selectors, &value::index, "Unrecognized selector applied to cross-reference");
  default:
    return;
  }
}

// The entry of the selector called name among those of type; -1 when it has
// none, or the type has no selectors.
int8_t find_selector(record_type type, const char* name) {
  int8_t entry = -1;
  with_selectors(type, [&](const auto& table, auto, const char*) { entry = find_in(table, name); });
  return entry;
}

// Applies entry `entry` of type's selectors to the current value.
void apply_entry(record_type type, int8_t entry) {
  with_selectors(type, [&](const auto& table, auto member, const char* unrecognized) {
    apply_in(table, entry, interp.current_value.*member, unrecognized);
  });
}

// The entries of the selector called name for every type.
selector_name resolve_selector(const char* name) {
  selector_name s;
  for (int type = 0; type <= T_INDEX; ++type)
    s.entry[type] = find_selector(static_cast<record_type>(type), name);
  return s;
}

// Applies the selector s to the current value, by the value's type.
void apply_selector(const selector_name& s) {
  switch (interp.current_type) {
  case T_INTEGER:
  case T_STRING:
    output_error("Can't apply selector to an integer or string");
    break;
  case T_URL:
    break;
  default:
    apply_entry(interp.current_type, s.entry[interp.current_type]);
    break;
  }
}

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
// one, whose value must be an integer.
void read_subscript(expression& e) {
  const char*& t = interp.template_;
  ++t;  // the "["
  if (interp.subscript_depth == subscript_depth_limit) {
    add_step(e, expression_step::too_deep);
    return;
  }
  if (is_digit(*t)) {
    uint16_t n = 0;
    for (; is_digit(*t); ++t)
      n = static_cast<uint16_t>(n * 10 + (*t - '0'));
    add_step(e, expression_step::literal_index);
    e.steps.back().number = static_cast<int16_t>(n);
  } else {
    add_step(e, expression_step::begin_index);
    ++interp.subscript_depth;
    read_expression(e);
    --interp.subscript_depth;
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
      e.steps.back().selector = resolve_selector(name);
      if (path_goes_on())
        continue;
      return;
    }
    }
  }
}

// Runs the steps of e as the reading of its text would act: while skipping
// nothing is evaluated, but the messages of a malformed subscript are given.
void run_expression(expression& e, FILE* ofile) {
  const bool skip = skipping();
  if (skip && !e.reports_while_skipping) {
    interp.template_ = e.end;  // nothing of it acts
    return;
  }
  // An open subscript: the result registers before it, and whether it applies.
  struct open_subscript {
    value saved_value;
    record_type saved_type;
    xref_kind saved_kind;
    bool apply;
  };
  open_subscript open[subscript_depth_limit];
  int top = 0;
  for (expression_step& s : e.steps) {
    interp.template_ = s.at;
    switch (s.kind) {
    case expression_step::dollar:
      if (!skip)
        write_char(ofile, '$');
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
    case expression_step::literal_index:
      open[top++].apply = !skip;
      if (!skip)
        interp.current_index = s.number;
      break;
    case expression_step::begin_index:
      open[top++] = {interp.current_value, interp.current_type, interp.current_xref_kind, !skip};
      break;
    case expression_step::end_index: {
      open_subscript& o = open[top - 1];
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
      break;
    }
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

// Writes n in decimal, as "%d" would.
void write_integer(FILE* ofile, int n) {
  char digits[12];
  char* p = digits + sizeof digits;
  auto u = static_cast<unsigned>(n < 0 ? -n : n);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0)
    *--p = '-';
  write_bytes(ofile, p, static_cast<size_t>(digits + sizeof digits - p));
}

}  // namespace

bool test_value(const value& v, record_type type) {
  switch (type) {
  case T_INTEGER:
    return v.integer != 0;
  case T_STRING:
    return v.string && *v.string;
  case T_PLACE:
    return v.place;
  case T_NOTE:
    return v.note;
  case T_XREF:
    return v.xref;
  case T_SOURCE:
    return v.source;
  case T_EVENT:
    return v.event;
  case T_INDIV:
    return v.indiv;
  case T_FAMILY:
    return v.family;
  case T_CONT:
    return v.cont;
  case T_URL:
    return true;
  case T_INDEX:
    return v.index;
  }
  return false;
}

void collect_identifier(const char** ret) {
  const char*& t = interp.template_;
  const char* start = t;
  while (is_letter(*t))
    ++t;
  size_t n = std::min(static_cast<size_t>(t - start), sizeof interp.identifier - 1);
  std::memcpy(interp.identifier, start, n);
  interp.identifier[n] = '\0';
  interp.identifier_length = n;
  *ret = interp.identifier;
}

// Reads one expression; while skipping it is read but not evaluated. Its
// steps are read from the text once, and run at every reading.
void variable(FILE* ofile) {
  auto read = [](expression& e) {
    read_expression(e);
    e.end = interp.template_;
    for (const expression_step& s : e.steps) {
      if (s.kind == expression_step::too_deep || s.kind == expression_step::unclosed)
        e.reports_while_skipping = true;
    }
  };
  use_parsed(expression_slot(interp.template_), read,
             [ofile](expression& e) { run_expression(e, ofile); });
}

void indiv_select(const char* name) {
  apply_entry(T_INDIV, find_selector(T_INDIV, name));
}

void family_select(const char* name) {
  apply_entry(T_FAMILY, find_selector(T_FAMILY, name));
}

void event_select(const char* name) {
  apply_entry(T_EVENT, find_selector(T_EVENT, name));
}

void note_select(const char* name) {
  apply_entry(T_NOTE, find_selector(T_NOTE, name));
}

void source_select(const char* name) {
  apply_entry(T_SOURCE, find_selector(T_SOURCE, name));
}

void cont_select(const char* name) {
  apply_entry(T_CONT, find_selector(T_CONT, name));
}

void place_select(const char* name) {
  apply_entry(T_PLACE, find_selector(T_PLACE, name));
}

void xref_select(const char* name) {
  apply_entry(T_XREF, find_selector(T_XREF, name));
}

void index_select(const char* name) {
  apply_entry(T_INDEX, find_selector(T_INDEX, name));
}

void write_value(FILE* ofile) {
  switch (interp.current_type) {
  case T_STRING:
    if (interp.current_value.string)
      write_string(ofile, interp.current_value.string);
    break;
  case T_URL:
    // A URL is the text of current_url, whatever made it last.
    write_bytes(ofile, interp.current_url.data(), interp.current_url.size());
    break;
  case T_INTEGER:
    write_integer(ofile, static_cast<int16_t>(interp.current_value.integer + 1));
    break;
  default:
    output_error("Attempt to output something not an integer or string");
    break;
  }
}

}  // namespace treeweft
