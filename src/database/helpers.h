// Small helpers shared by the database's source files.
#pragma once

#include "database.h"

namespace treeweft {

/// The tag code of a line, or 0 when its tag is not in the table.
inline int16_t code_of(const node* np) {
  return np->tag ? np->tag->value : 0;
}

/// Appends item (and whatever follows it) to the list head..last.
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
