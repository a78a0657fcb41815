// The parts the selector tables are made of: a table entry, the setters of
// the result of each type, and the lookup of a name in a table.
#pragma once

#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <utility>

#include "interpret.h"

namespace treeweft {
namespace selector_parts {

inline void set(const char* text) {
  interp.current_value.string = text ? text : "";
  interp.current_type = T_STRING;
}
inline void set(place_structure* r) {
  interp.current_value.place = r;
  interp.current_type = T_PLACE;
}
inline void set(note_structure* r) {
  interp.current_value.note = r;
  interp.current_type = T_NOTE;
}
inline void set(struct xref* r, xref_kind kind) {
  interp.current_value.xref = r;
  interp.current_type = T_XREF;
  interp.current_xref_kind = kind;
}
inline void set(source_record* r) {
  interp.current_value.source = r;
  interp.current_type = T_SOURCE;
}
inline void set(event_structure* r) {
  interp.current_value.event = r;
  interp.current_type = T_EVENT;
}
inline void set(individual_record* r) {
  interp.current_value.indiv = r;
  interp.current_type = T_INDIV;
}
inline void set(family_record* r) {
  interp.current_value.family = r;
  interp.current_type = T_FAMILY;
}
inline void set(continuation* r) {
  interp.current_value.cont = r;
  interp.current_type = T_CONT;
}
inline void set(index_node* r) {
  interp.current_value.index = r;
  interp.current_type = T_INDEX;
}
// Markup made here, written as it is: a URL is the one such value.
inline void set_markup(std::string markup) {
  interp.current_url = std::move(markup);
  interp.current_type = T_URL;
}
// The same, or an empty text, which tests false, for no markup.
inline void set_markup_or_nothing(std::string markup) {
  if (markup.empty())
    set("");
  else
    set_markup(std::move(markup));
}
inline void set_fact(event_structure* r) {
  interp.current_value.event = r;
  interp.current_type = T_FACT;
}
inline void set(const place_page* r) {
  interp.current_value.placepage = r;
  interp.current_type = T_PLACEPAGE;
}
inline void set(const place_event* r) {
  interp.current_value.placeevent = r;
  interp.current_type = T_PLACEEVENT;
}
inline void set(const source_page* r) {
  interp.current_value.sourcepage = r;
  interp.current_type = T_SOURCEPAGE;
}
inline void set(const source_citer* r) {
  interp.current_value.citation = r;
  interp.current_type = T_CITATION;
}
inline void set(repository_record* r) {
  interp.current_value.repository = r;
  interp.current_type = T_REPOSITORY;
}
inline void set(const site_figure* r) {
  interp.current_value.figure = r;
  interp.current_type = T_FIGURE;
}
inline void set(const site_pages_state* r) {
  interp.current_value.site = r;
  interp.current_type = T_SITE;
}

// One selector of a kind of record; r may be absent.
template <typename R>
struct selector {
  const char* name;
  void (*apply)(R* r);
};

// The entry of table named name, or -1.
template <typename Table>
int8_t find_in(const Table& table, const char* name) {
  for (size_t i = 0; i < std::size(table); ++i) {
    if (std::strcmp(table[i].name, name) == 0)
      return static_cast<int8_t>(i);  // no table has more than 127 entries
  }
  return -1;
}

// Applies entry `entry` of table to r; -1 reports unrecognized.
template <typename Table, typename R>
void apply_in(const Table& table, int8_t entry, R* r, const char* unrecognized) {
  if (entry < 0) {
    output_error(unrecognized);
    return;
  }
  table[entry].apply(r);
}

}  // namespace selector_parts

// The selectors of the modern site's own pages (site_selectors.cc).
std::span<const selector_parts::selector<const place_page>> place_page_selectors();
std::span<const selector_parts::selector<const place_event>> place_event_selectors();
std::span<const selector_parts::selector<const source_page>> source_page_selectors();
std::span<const selector_parts::selector<const source_citer>> citation_selectors();
std::span<const selector_parts::selector<const site_pages_state>> site_selectors();
std::span<const selector_parts::selector<repository_record>> repository_selectors();
std::span<const selector_parts::selector<const site_figure>> figure_selectors();

}  // namespace treeweft
