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

}  // namespace treeweft
