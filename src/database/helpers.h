// Small helpers shared by the database's source files.
#pragma once

#include "database.h"

namespace treeweft {

/// The tag code of a line, or 0 when its tag is not in the table.
inline int16_t code_of(const node* np) {
  return np->tag_index < 0 ? 0 : gedcom_tags[np->tag_index].value;
}

/// Whether code is one of the 28 tags that make an event.
inline bool is_event_tag(int16_t code) {
  switch (code) {
  case TAG_ANUL:
  case TAG_BURI:
  case TAG_CENS:
  case TAG_CHR:
  case TAG_CHRA:
  case TAG_CONF:
  case TAG_DEAT:
  case TAG_DIV:
  case TAG_DIVF:
  case TAG_ENGA:
  case TAG_EMIG:
  case TAG_GRAD:
  case TAG_IMMI:
  case TAG_NATU:
  case TAG_ORDN:
  case TAG_PROB:
  case TAG_RETI:
  case TAG_WILL:
    return true;
  default:
    // CODE RUN BAPM..BLES and CODE RUN MARB..MARS
    return (code >= TAG_BAPM && code <= TAG_BLES) || (code >= TAG_MARB && code <= TAG_MARS);
  }
}

/// Links item after last, or makes it the head of an empty list, and makes
/// it the last. Whatever follows item stays linked, but last is item itself.
template <typename T>
void append(T*& head, T*& last, T* item) {
  if (last) {
    last->next = item;
  } else {
    head = item;
  }
  last = item;
}

// Version 7 structures (structures7.cc).
/// Whether the line's value is "@VOID@", a pointer that names no record.
bool is_void_pointer(const node* np);
/// The text of the first PHRASE line under np, or null.
const char* phrase_of(const node* np);
/// A DATE line's text with the text of its PHRASE line after it in
/// parentheses, as a date phrase is written in 5.5.1 ("5 JAN 1700 (Twelfth
/// Night)"), or the phrase alone in them when the date is empty.
const char* date_with_phrase(const node* date);
/// Set when an event line has an SDATE line under it: its record's events
/// are then put in date order once all are read.
extern bool sort_date_seen;
/// The events of list, built from the lines of np, put in the order of
/// their SDATE (or, without one, DATE) lines: the dated among the places
/// they hold, the others where they are.
void order_by_sort_dates(event_structure*& list, node* np);
/// An EXID line with its TYPE.
external_id* process_external_id(node* np);

}  // namespace treeweft
