// What the selectors of the modern pages compute: life spans, siblings,
// numbered source citations, the spouse seen from the page, the way back to
// the top of the site, and the initials of the surname list.
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "ascii.h"
#include "html_note.h"
#include "html_text.h"
#include "interpret.h"
#include "labels.h"
#include "modern.h"
#include "output.h"
#include "page_stream.h"
#include "page_worker.h"
#include "parsed_text.h"
#include "privacy.h"
#include "readable_date.h"
#include "site_pages.h"
#include "surname_index.h"

namespace treeweft {

namespace {

// Lists made for one page: dropped when the next page begins, so a run of a
// million pages holds only those of the page being made.
struct page_lists {
  std::deque<struct xref> cells;
  std::unordered_map<const individual_record*, struct xref*> siblings;
  std::unordered_map<const individual_record*, struct xref*> citations;
  std::unordered_map<const family_record*, struct xref*> public_children, family_citations;
  const individual_record* numbered = nullptr;  // whose citations `numbers` holds
  std::unordered_map<const struct xref*, int> numbers;
};

page_lists& lists() {
  return for_this_page<page_lists>();
}

// A copy of x at the end of the list head..last.
void append_copy(page_lists& l, struct xref*& head, struct xref*& last, const struct xref* x) {
  struct xref& cell = l.cells.emplace_back(*x);
  cell.next = nullptr;
  (last ? last->next : head) = &cell;
  last = &cell;
}

}  // namespace

const selector_name& resolved_selector(const char* name) {
  // Each caller names a handful of selectors; finding one in the tables
  // compares names, so each is found once.
  struct found_selectors {
    std::unordered_map<std::string, selector_name> by_name;
  };
  std::unordered_map<std::string, selector_name>& found = for_this_run<found_selectors>().by_name;
  auto it = found.find(name);
  if (it == found.end())
    it = found.emplace(name, resolve_selector(name)).first;
  return it->second;
}

namespace {

// The result of the selector called name applied to v of type t; the
// interpreter's registers are left as they were.
value select(value v, record_type t, const char* name, record_type& result_type) {
  const value saved_value = interp.current_value;
  const record_type saved_type = interp.current_type;
  const xref_kind saved_kind = interp.current_xref_kind;
  interp.current_value = v;
  interp.current_type = t;
  apply_selector(resolved_selector(name));
  value result = interp.current_value;
  result_type = interp.current_type;
  interp.current_value = saved_value;
  interp.current_type = saved_type;
  interp.current_xref_kind = saved_kind;
  return result;
}

// The date of the event that the individual selector called name gives.
const char* event_date(const individual_record* r, const char* name) {
  value v{};
  v.indiv = const_cast<individual_record*>(r);
  record_type type;
  value event = select(v, T_INDIV, name, type);
  if (type != T_EVENT || !event.event)
    return nullptr;
  return event.event->date;
}

std::string_view initial_of(const index_node* n) {
  if (!n || !n->first || !n->first->personal_name)
    return {};
  std::string_view s = n->first->personal_name->surname;
  if (s.empty())
    return {};
  size_t length = 1;  // the whole of a UTF-8 character
  while (length < s.size() && (static_cast<unsigned char>(s[length]) & 0xC0) == 0x80)
    ++length;
  return s.substr(0, length);
}

}  // namespace

const char* person_life_span(const individual_record* r) {
  if (!r)
    return "";
  return page_text(life_span(event_date(r, "BIRTH"), event_date(r, "DEATH")));
}

const char* shown_name(individual_record* r) {
  value v{};
  v.indiv = r;
  record_type type;
  value name = select(v, T_INDIV, "NAME", type);
  std::string shown = collapse_blanks(type == T_STRING && name.string ? name.string : "");
  // An empty NAME line still needs words for its heading and its links.
  return page_text(shown.empty() ? std::string(translated("(no name)")) : shown);
}

struct xref* siblings_of(const individual_record* r) {
  if (!r || !r->famc || !r->famc->pointer.family)
    return nullptr;
  page_lists& l = lists();
  auto [it, made] = l.siblings.try_emplace(r, nullptr);
  if (made) {
    struct xref* last = nullptr;
    for (const struct xref* c = r->famc->pointer.family->children; c; c = c->next) {
      if (c->pointer.individual != r)
        append_copy(l, it->second, last, c);
    }
  }
  return it->second;
}

// Calls use on every citation of r, in the order of CITATIONS.
template <typename Use>
void for_each_citation(const individual_record* r, Use use) {
  auto walk = [&](const struct xref* list) {
    for (; list; list = list->next)
      use(list);
  };
  walk(r->sources);
  for (const event_structure* e = r->events; e; e = e->next)
    walk(e->sources);
  for (const struct xref* f = r->fams; f; f = f->next) {
    for (const event_structure* e = f->pointer.family ? f->pointer.family->events : nullptr; e;
         e = e->next)
      walk(e->sources);
  }
}

struct xref* citations_of(const individual_record* r) {
  if (!r)
    return nullptr;
  page_lists& l = lists();
  auto [it, made] = l.citations.try_emplace(r, nullptr);
  if (made) {
    struct xref* last = nullptr;
    struct xref*& head = it->second;  // a lambda may not capture a structured binding
    for_each_citation(r, [&](const struct xref* x) {
      append_copy(l, head, last, x);
      note_citation_copy(last, x);
    });
  }
  return it->second;
}

struct xref* public_children(const family_record* f) {
  if (!f)
    return nullptr;
  page_lists& l = lists();
  auto [it, made] = l.public_children.try_emplace(f, nullptr);
  if (made) {
    struct xref* last = nullptr;
    for (const struct xref* c = f->children; c; c = c->next) {
      if (is_public_person(c->pointer.individual))
        append_copy(l, it->second, last, c);
    }
  }
  return it->second;
}

struct xref* family_citations(const family_record* f) {
  if (!f)
    return nullptr;
  page_lists& l = lists();
  auto [it, made] = l.family_citations.try_emplace(f, nullptr);
  if (made) {
    struct xref* last = nullptr;
    for (const struct xref* c = f->sources; c; c = c->next)
      append_copy(l, it->second, last, c);
    for (const event_structure* e = f->events; e; e = e->next) {
      for (const struct xref* c = e->sources; c; c = c->next)
        append_copy(l, it->second, last, c);
    }
  }
  return it->second;
}

int citation_number(const struct xref* x) {
  if (interp.root_type != T_INDIV || !interp.root.indiv || !x)
    return -1;
  const individual_record* r = interp.root.indiv;
  page_lists& l = lists();
  if (l.numbered != r) {
    l.numbers.clear();
    l.numbered = r;
    // The copies stand in order; the originals are met in the same order.
    int n = 0;
    for (const struct xref* c = citations_of(r); c; c = c->next)
      l.numbers[c] = n++;
    n = 0;
    for_each_citation(r, [&](const struct xref* c) { l.numbers[c] = n++; });
  }
  auto it = l.numbers.find(x);
  return it == l.numbers.end() ? -1 : it->second;
}

individual_record* spouse_in(const family_record* f) {
  if (!f || interp.root_type != T_INDIV)
    return nullptr;
  individual_record* husband = f->husband ? f->husband->pointer.individual : nullptr;
  individual_record* wife = f->wife ? f->wife->pointer.individual : nullptr;
  if (husband && husband == interp.root.indiv)
    return wife;
  if (wife && wife == interp.root.indiv)
    return husband;
  return nullptr;
}

const char* path_to_top(const individual_record* r) {
  struct paths_by_depth {
    std::unordered_map<size_t, std::string> paths;
  };
  std::unordered_map<size_t, std::string>& paths = for_this_run<paths_by_depth>().paths;
  std::string file = individual_file(r);
  size_t depth = 0;
  for (char c : file) {
    if (c == '#')
      break;
    depth += c == '/';
  }
  std::string& path = paths[depth];
  if (path.empty()) {
    for (size_t i = 0; i < depth; ++i)
      path += "../";
  }
  return path.c_str();
}

const char* readable_date_text(const char* date) {
  return date ? page_text(readable_date(date)) : "";
}

namespace {

// Authorities whose identifiers make a web address when put after the
// TYPE URI, as EXID TYPEs are chosen to do, known by their hosts.
struct authority {
  const char* host;
  const char* name;
};

const authority known_authorities[] = {
    {"familysearch.org", "FamilySearch"},
    {"wikitree.com", "WikiTree"},
    {"findagrave.com", "Find a Grave"},
    {"wikidata.org", "Wikidata"},
    {"geni.com", "Geni"},
};

// The name of the authority whose URI type is, when it is an http or https
// address of a known host; null otherwise.
const char* authority_of(std::string_view type) {
  std::string lower = ascii_lowered(type);
  size_t start = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  if (start == 0)
    return nullptr;
  std::string_view host = std::string_view(lower).substr(start);
  host = host.substr(0, host.find('/'));
  for (const authority& a : known_authorities) {
    std::string_view known = a.host;
    if (host == known || (host.size() > known.size() && host.ends_with(known) &&
                          host[host.size() - known.size() - 1] == '.'))
      return a.name;
  }
  return nullptr;
}

}  // namespace

std::string external_links(const individual_record* r) {
  if (!r || is_private(r) || !r->extras)
    return "";
  std::string out;
  for (const external_id* e = r->extras->exids; e; e = e->next) {
    const char* name = e->type ? authority_of(e->type) : nullptr;
    if (!name)
      continue;
    // The identifier goes into the address with every byte but the
    // unreserved ones percent-escaped.
    std::string url = e->type;
    for (unsigned char c : std::string_view(e->id)) {
      if (is_ascii_letter(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) ||
          c == '-' || c == '.' || c == '_' || c == '~') {
        url += static_cast<char>(c);
      } else {
        static const char hex[] = "0123456789ABCDEF";
        url += '%';
        url += hex[c >> 4];
        url += hex[c & 15];
      }
    }
    if (!out.empty())
      out += ", ";
    out += "<a href=\"" + html_escaped(url) + "\">" + name + " " + html_escaped(e->id) + "</a>";
  }
  return out;
}

std::string note_markup(const note_structure* note) {
  if (!note)
    return "";
  std::string text = note->text ? note->text : "";
  for (const continuation* c = note->cont; c; c = c->next) {
    text += '\n';
    text += c->text ? c->text : "";
  }
  if (note->is_html)
    return allowed_html(text);
  // A plain note: escaped, a line break for each continuation.
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "<br>\n";
    else if (const char* entity = html_entity(c))
      out += entity;
    else
      out += c;
  }
  return out;
}

const char* count_under(const index_node* n) {
  long count = 0;
  if (n && n->first) {
    for (const individual_record* r = n->first; r; r = r->next) {
      ++count;
      if (r == n->last)
        break;
    }
  }
  return page_text(std::to_string(count));
}

const char* surname_initial(const index_node* n) {
  // The modern index files surnames under the initials of its language.
  if (group_of(n))
    return page_text(initial_text_of(n));
  std::string initial(initial_of(n));
  if (initial.empty())
    return "?";  // names without a surname gather under one sign
  if (initial.size() == 1)
    initial[0] = ascii_upper(initial[0]);
  return page_text(initial);
}

int16_t starts_initial(const index_node* n) {
  // The surname list does not change once made: the first entry of each
  // initial is found in one walk.
  struct initial_starts {
    const index_node* head = nullptr;
    std::unordered_set<const index_node*> starts;
  };
  auto& [head, starts] = for_this_run<initial_starts>();
  if (head != db.surname_head) {
    head = db.surname_head;
    starts.clear();
    std::string previous;
    bool first = true;
    for (const index_node* e = head; e; e = e->next) {
      std::string initial = surname_initial(e);
      if (first || initial != previous)
        starts.insert(e);
      previous = initial;
      first = false;
    }
  }
  return starts.count(n) ? 1 : 0;
}

const char* initial_page_url(const index_node* n) {
  return page_text(initial_page_of(n));
}

const char* surname_page_url(const index_node* n) {
  return page_text(surname_page_of(n));
}

const char* event_label(const event_structure* e) {
  if (!e || !e->tag)
    return "";
  std::string label = e->tag->pname[default_language];
  for (size_t i = 1; i < label.size(); ++i)
    label[i] = ascii_lower(label[i]);
  return page_text(std::string(translated(label)));
}

index_node* initials_list() {
  // One node per initial, standing for the first surname entry with it.
  struct initials {
    const index_node* head = nullptr;
    std::deque<index_node> nodes;
  };
  auto& [head, nodes] = for_this_run<initials>();
  if (head != db.surname_head || nodes.empty()) {
    head = db.surname_head;
    nodes.clear();
    for (const index_node* e = head; e; e = e->next) {
      if (!starts_initial(e))
        continue;
      index_node& copy = nodes.emplace_back(*e);
      copy.children = nullptr;
      copy.next = nullptr;
      copy.prev = nodes.size() > 1 ? &nodes[nodes.size() - 2] : nullptr;
      if (copy.prev)
        copy.prev->next = &copy;
    }
  }
  return nodes.empty() ? nullptr : &nodes.front();
}

std::string individual_text(individual_record* r, const char* name) {
  if (resolved_selector(name).entry[T_INDIV] < 0)
    return "";
  value v{};
  v.indiv = r;
  record_type type;
  value result = select(v, T_INDIV, name, type);
  if (type == T_STRING)
    return result.string ? result.string : "";
  if (type == T_INTEGER)
    return std::to_string(result.integer);
  return "";
}

std::string collapse_blanks(const std::string& name) {
  std::string out;
  for (char c : name) {
    if (c == ' ' && (out.empty() || out.back() == ' '))
      continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

}  // namespace treeweft
