// The selectors of the pages of places, sources and the site as a whole.
#include <string>

#include "html_text.h"
#include "interpret.h"
#include "modern.h"
#include "output.h"
#include "page_worker.h"
#include "selector_table.h"
#include "site_pages.h"

namespace treeweft {

using namespace selector_parts;

namespace {

// Every place has at least one page, because page_places makes one even for a place with no
// events, so front() is valid here. A null place gives null, which is how PARENT ends at the root
// and NEXT at the last sibling.
const place_page* first_page(const site_place* p) {
  return p ? &p->pages.front() : nullptr;
}

// Stays within one place: a page's number is also its index in the place's pages. With three
// pages, step 1 from number 2 gives 3 and step -1 from number 0 gives -1, and both return null.
const place_page* page_beside(const place_page* r, int step) {
  if (!r)
    return nullptr;
  const int n = r->number + step;
  // The size is cast to int so that a negative n compares as negative; only an n already known to
  // be in range is turned into a size_t below.
  if (n < 0 || n >= static_cast<int>(r->place->pages.size()))
    return nullptr;
  return &r->place->pages[static_cast<size_t>(n)];
}

// The same walk over the pages of one source; going on to another source is left to next_source.
const source_page* source_page_beside(const source_page* r, int step) {
  if (!r)
    return nullptr;
  const int n = r->number + step;
  if (n < 0 || n >= static_cast<int>(r->source->pages.size()))
    return nullptr;
  return &r->source->pages[static_cast<size_t>(n)];
}

// A source's position is its index in site.sources, so the answer is the first page of the source
// after it, whichever page of its own source r is. The last source gives null.
const source_page* next_source(const source_page* r) {
  if (!r || r->source->position + 1 >= site.sources.size())
    return nullptr;
  return &site.sources[r->source->position + 1]->pages.front();
}

// The string made here is gone once the function returns, so its text is handed to page_text and
// the pointer comes from there.
const char* count_text(long n) {
  return page_text(std::to_string(n));
}

// Capped so that a large number doesn't wrap: 40000 gives 32767, where a bare cast would give
// -25536. Numbers count from 0, so the first page of a place shows as 0.
int16_t page_number(int n) {
  return static_cast<int16_t>(n > 32767 ? 32767 : n);
}

// The address of a row inside the vector, or null for an empty one; the later rows are reached
// through each row's next.
const site_figure* first_row(const std::vector<site_figure>& rows) {
  return rows.empty() ? nullptr : &rows.front();
}

// Each entry takes a null page and still sets a value: null, 0 or empty text. CHILDREN answers on
// page 0 only, so a place split over several pages lists its children once. EVENTS gives the
// page's first event, and page_places has cut the next links at the page's end, so a walk from
// there stays on the page. ROOTPATH climbs two folders since every place but the root lies in
// "places/" and a hash folder.
const selector<const place_page> place_page_table[] = {
    {"NAME", [](const place_page* r) { set(r ? r->place->name.c_str() : nullptr); }},
    {"FULLNAME", [](const place_page* r) { set(r ? r->place->full_name.c_str() : nullptr); }},
    {"PARENT", [](const place_page* r) { set(first_page(r ? r->place->parent : nullptr)); }},
    {"CHILDREN",
     [](const place_page* r) {
       set(r && r->number == 0 ? first_page(r->place->first_child) : nullptr);
     }},
    {"NEXT", [](const place_page* r) { set(first_page(r ? r->place->next_sibling : nullptr)); }},
    {"COUNT", [](const place_page* r) { set(count_text(r ? r->place->count : 0)); }},
    {"EVENTS",
     [](const place_page* r) {
       set(r && r->first < r->end ? &r->place->events[r->first] : nullptr);
     }},
    {"NUMBER", [](const place_page* r) { set_integer(page_number(r ? r->number : 0)); }},
    {"PAGES",
     [](const place_page* r) {
       set(count_text(r ? static_cast<long>(r->place->pages.size()) : 0));
     }},
    {"SPLIT", [](const place_page* r) { set_integer(r && r->place->pages.size() > 1); }},
    {"PREVPAGE", [](const place_page* r) { set(page_beside(r, -1)); }},
    {"NEXTPAGE", [](const place_page* r) { set(page_beside(r, 1)); }},
    {"ROOTPATH", [](const place_page* r) { set(r && r->place->parent ? "../../" : ""); }},
    {"LOCATED", [](const place_page* r) { set_integer(r && r->place->located); }},
    {"LATITUDE",
     [](const place_page* r) {
       set(r && r->place->located ? page_text(coordinate_text(r->place->latitude)) : nullptr);
     }},
    {"LONGITUDE",
     [](const place_page* r) {
       set(r && r->place->located ? page_text(coordinate_text(r->place->longitude)) : nullptr);
     }},
    {"OSM",
     [](const place_page* r) {
       // The address has an "&" between latitude and longitude, so it is escaped before it goes
       // out as markup.
       set_markup_or_nothing(r ? html_escaped(openstreetmap_url(*r->place)) : "");
     }},
    {"MAP", [](const place_page* r) { set_markup_or_nothing(r ? place_map(*r->place) : ""); }},
};

// For a person's own event PARTNER and FAMILY are null. For a family's event INDIV is the husband,
// or the wife when he is absent or not public, and PARTNER is set only when both can be shown.
const selector<const place_event> place_event_table[] = {
    {"EVENT", [](const place_event* r) { set(r ? r->event : nullptr); }},
    {"INDIV", [](const place_event* r) { set(r ? r->person : nullptr); }},
    {"PARTNER", [](const place_event* r) { set(r ? r->partner : nullptr); }},
    {"FAMILY", [](const place_event* r) { set(r ? r->family : nullptr); }},
    {"NEXT", [](const place_event* r) { set(r ? r->next : nullptr); }},
};

// COUNT is the number of citers of the whole source, while CITATIONS starts at this page's first
// one. NEXTPAGE stays in the source; NEXT leaves it for the following one.
const selector<const source_page> source_page_table[] = {
    {"SOURCE", [](const source_page* r) { set(r ? r->source->source : nullptr); }},
    {"CITATIONS",
     [](const source_page* r) {
       set(r && r->first < r->end ? &r->source->citers[r->first] : nullptr);
     }},
    {"COUNT",
     [](const source_page* r) {
       set(count_text(r ? static_cast<long>(r->source->citers.size()) : 0));
     }},
    {"NUMBER", [](const source_page* r) { set_integer(page_number(r ? r->number : 0)); }},
    {"PAGES",
     [](const source_page* r) {
       set(count_text(r ? static_cast<long>(r->source->pages.size()) : 0));
     }},
    {"SPLIT", [](const source_page* r) { set_integer(r && r->source->pages.size() > 1); }},
    {"PREVPAGE", [](const source_page* r) { set(source_page_beside(r, -1)); }},
    {"NEXTPAGE", [](const source_page* r) { set(source_page_beside(r, 1)); }},
    {"NEXT", [](const source_page* r) { set(next_source(r)); }},
};

const selector<const source_citer> citation_table[] = {
    {"INDIV", [](const source_citer* r) { set(r ? r->person : nullptr); }},
    {"FAMILY", [](const source_citer* r) { set(r ? r->family : nullptr); }},
    {"EVENT", [](const source_citer* r) { set(r ? r->event : nullptr); }},
    {"PAGE", [](const source_citer* r) { set(r ? page_of(r->citation) : nullptr); }},
    {"NEWPERSON", [](const source_citer* r) { set_integer(r && r->new_person); }},
    {"NEXT", [](const source_citer* r) { set(r ? r->next : nullptr); }},
};

// The front place is the nameless root that gather_places makes before any other, and the rest are
// reached from it through CHILDREN. The entries drawn from statistics() don't look at their
// record, so they answer for a null one too.
const selector<const site_pages_state> site_table[] = {
    {"PLACES",
     [](const site_pages_state* r) {
       set(r && !r->places.empty() ? first_page(r->places.front().get()) : nullptr);
     }},
    {"SOURCES",
     [](const site_pages_state* r) {
       set(r && !r->sources.empty() ? &r->sources.front()->pages.front() : nullptr);
     }},
    {"PEOPLE", [](const site_pages_state*) { set(statistics().people.c_str()); }},
    {"FAMILYCOUNT", [](const site_pages_state*) { set(statistics().families.c_str()); }},
    {"PLACECOUNT", [](const site_pages_state*) { set(statistics().places.c_str()); }},
    {"SOURCECOUNT", [](const site_pages_state*) { set(statistics().sources.c_str()); }},
    {"BIRTHS", [](const site_pages_state*) { set(first_row(statistics().births)); }},
    {"CENTURIES", [](const site_pages_state*) { set(first_row(statistics().centuries)); }},
    {"SURNAMECOUNTS", [](const site_pages_state*) { set(first_row(statistics().surnames)); }},
    {"OLDEST", [](const site_pages_state*) { set(first_row(statistics().oldest)); }},
    {"MOSTCHILDREN", [](const site_pages_state*) { set(first_row(statistics().most_children)); }},
};

const selector<const site_figure> figure_table[] = {
    {"LABEL", [](const site_figure* r) { set(r ? r->label.c_str() : nullptr); }},
    {"VALUE", [](const site_figure* r) { set(r ? r->value.c_str() : nullptr); }},
    {"EXTRA", [](const site_figure* r) { set(r ? r->extra.c_str() : nullptr); }},
    {"INDIV", [](const site_figure* r) { set(r ? r->person : nullptr); }},
    {"FAMILY", [](const site_figure* r) { set(r ? r->family : nullptr); }},
    {"HASLINK", [](const site_figure* r) { set_integer(r && !r->link.empty()); }},
    {"NEXT", [](const site_figure* r) { set(r ? r->next : nullptr); }},
};

const selector<repository_record> repository_table[] = {
    {"XREF", [](repository_record* r) { set(r ? shown_identifier(r->xref) : nullptr); }},
    {"NAME", [](repository_record* r) { set(r ? r->name : nullptr); }},
    {"ADDRESS", [](repository_record* r) { set(r ? r->address : nullptr); }},
    {"HASPAGE", [](repository_record* r) { set_integer(page_of_repository(r) != nullptr); }},
    {"SOURCES",
     [](repository_record* r) {
       // An xref can point to records of several kinds, so the kind is passed along with it. The
       // const_cast only drops the const that came with p; nothing is written here.
       const site_repository* p = page_of_repository(r);
       set(p && !p->sources.empty() ? const_cast<struct xref*>(&p->sources.front()) : nullptr,
           xref_kind::source);
     }},
};

}  // namespace

// The tables last for the whole program, so the span stays valid for its holder, and it takes its
// length from the array: a new entry needs no change here.
std::span<const selector<const site_figure>> figure_selectors() {
  return figure_table;
}

std::span<const selector<repository_record>> repository_selectors() {
  return repository_table;
}

std::span<const selector<const place_page>> place_page_selectors() {
  return place_page_table;
}
std::span<const selector<const place_event>> place_event_selectors() {
  return place_event_table;
}
std::span<const selector<const source_page>> source_page_selectors() {
  return source_page_table;
}
std::span<const selector<const source_citer>> citation_selectors() {
  return citation_table;
}
std::span<const selector<const site_pages_state>> site_selectors() {
  return site_table;
}

// Husband first, then wife, leaving out whoever is missing or not public. If neither can be shown
// the text is empty.
const char* partner_names(const family_record* f) {
  if (!f)
    return "";
  std::string names;
  for (const struct xref* x : {f->husband, f->wife}) {
    individual_record* r = x ? x->pointer.individual : nullptr;
    // Also turns away a null record, so shown_name is called with a real one only.
    if (!is_public_person(r))
      continue;
    // Joined only once a name is in, so a wife shown alone has no " & " before her.
    if (!names.empty())
      names += " & ";
    names += shown_name(r);
  }
  return page_text(std::move(names));
}

// Turns a file name counted from the top of the site into a link for the page being written;
// place_map uses it for its dots. With a prefix of "../../", "places/3f/x.htm" becomes
// "../../places/3f/x.htm". A prefix set for the page wins over one worked out from the person the
// page is about.
std::string url_on_page(const std::string& file) {
  if (interp.page_to_top)
    return interp.page_to_top + file;
  if (interp.root_type == T_INDIV && interp.root.indiv)
    return path_to_top(interp.root.indiv) + file;
  return file;
}

}  // namespace treeweft
