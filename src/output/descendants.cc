// The descendants of the modern pages: each family of a person with the
// spouse and the year of the marriage, its children with their life spans,
// and theirs in turn, as nested lists.
#include <string>
#include <unordered_set>

#include "gedcom.h"
#include "html_text.h"
#include "interpret.h"
#include "labels.h"
#include "modern.h"
#include "output.h"
#include "page_stream.h"
#include "privacy.h"
#include "readable_date.h"

namespace treeweft {

namespace {

// The most people one section names; the rest are counted.
constexpr long most_entries = 500;

struct descendant_walk {
  std::string out;
  std::unordered_set<const individual_record*> seen;
  long written = 0;
  long left_out = 0;
  int depth = 0;
};

std::string linked_name(individual_record* r) {
  std::string name = html_escaped(shown_name(r));
  std::string url = individual_url(r, interp.doing_index != 0);
  if (url.empty())
    return name;
  return "<a href=\"" + html_escaped(url) + "\">" + name + "</a>";
}

// The year of the family's first dated marriage; empty when none.
std::string marriage_year(const family_record* f) {
  for (const event_structure* e = f->events; e; e = e->next) {
    if (e->tag && e->tag->value == TAG_MARR && e->date) {
      std::string_view year = year_of(e->date);
      if (!year.empty())
        return std::string(year);
    }
  }
  return {};
}

// The public children of f not yet met, below generation (the families of
// r, a person of that generation): counted only once the section is full.
void count_rest(descendant_walk& w, const individual_record* r, int generation) {
  if (generation >= w.depth)
    return;
  for (const struct xref* s = r->fams; s; s = s->next) {
    const family_record* f = s->pointer.family;
    if (!f)
      continue;
    for (const struct xref* c = f->children; c; c = c->next) {
      const individual_record* child = c->pointer.individual;
      if (!child || is_private(child) || !w.seen.insert(child).second)
        continue;
      ++w.left_out;
      count_rest(w, child, generation + 1);
    }
  }
}

void write_families(descendant_walk& w, individual_record* r, int generation);

void write_child(descendant_walk& w, individual_record* child, int generation) {
  if (w.written >= most_entries) {
    if (w.seen.insert(child).second) {
      ++w.left_out;
      count_rest(w, child, generation);
    }
    return;
  }
  ++w.written;
  w.out += "<li>" + linked_name(child);
  if (!w.seen.insert(child).second) {
    w.out += " " + std::string(translated("(see above)")) + "</li>\n";
    return;
  }
  std::string span = person_life_span(child);
  if (!span.empty())
    w.out += " <span class=\"life\">" + html_escaped(span) + "</span>";
  w.out += "\n";
  write_families(w, child, generation);
  w.out += "</li>\n";
}

// The families of r, a person of the given generation (0: the page's own),
// with their children of the next one.
void write_families(descendant_walk& w, individual_record* r, int generation) {
  if (generation >= w.depth || !r->fams)
    return;
  std::string families;
  std::swap(families, w.out);
  for (const struct xref* s = r->fams; s; s = s->next) {
    family_record* f = s->pointer.family;
    if (!f)
      continue;
    individual_record* husband = f->husband ? f->husband->pointer.individual : nullptr;
    individual_record* wife = f->wife ? f->wife->pointer.individual : nullptr;
    individual_record* spouse = husband == r ? wife : husband;
    std::string heading;
    if (spouse && !is_private(spouse)) {
      heading = std::string(translated("Family with")) + " " + linked_name(spouse);
    } else {
      heading = std::string(translated("Family"));
    }
    std::string year = marriage_year(f);
    if (!year.empty())
      heading += " <span class=\"married\">" + std::string(translated("Marriage")) + " " +
                 html_escaped(year) + "</span>";
    std::string children;
    std::swap(children, w.out);
    for (const struct xref* c = f->children; c; c = c->next) {
      individual_record* child = c->pointer.individual;
      if (child && !is_private(child))
        write_child(w, child, generation + 1);
    }
    std::swap(children, w.out);
    if (children.empty() && (!spouse || is_private(spouse)))
      continue;  // nothing to say of this family
    w.out += "<li class=\"family\">" + heading + "\n";
    if (!children.empty())
      w.out += "<ul>\n" + children + "</ul>\n";
    w.out += "</li>\n";
  }
  std::swap(families, w.out);
  if (!families.empty())
    w.out += "<ul>\n" + families + "</ul>\n";
}

}  // namespace

std::string descendants_markup(individual_record* r, int depth) {
  if (!r || depth <= 0 || is_private(r))
    return {};
  descendant_walk w;
  w.depth = depth;
  w.seen.insert(r);
  write_families(w, r, 0);
  if (w.out.empty())
    return {};
  std::string out = "<section class=\"descendants\">\n<h2>" +
                    std::string(translated("Descendants")) + "</h2>\n" + w.out;
  if (w.left_out > 0) {
    std::string more(translated("and %1 more"));
    size_t at = more.find("%1");
    if (at != std::string::npos)
      more.replace(at, 2, std::to_string(w.left_out));
    out += "<p class=\"more\">" + html_escaped(more) + "</p>\n";
  }
  out += "</section>\n";
  return out;
}

void output_descendants(page_stream& page, individual_record* r, int depth) {
  std::string out = descendants_markup(r, depth);
  write_bytes(page, out.data(), out.size());
}

}  // namespace treeweft
