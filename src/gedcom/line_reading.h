// The line reader's working state, shared by the reading of a whole input
// (read.cc) and of the shares of one (read_shares.cc).
#pragma once

#include <string>

#include "gedcom.h"

namespace treeweft {

/// One reading of lines: a whole input on the reader's own state, or one
/// share of an input on a thread of its own.
struct line_reading {
  long lineno = 0;              // lines of the input read, up to the latest
  long lines = 0;               // lines this reading took
  long records = 0;             // level-0 lines this reading took
  pool<node>* nodes = nullptr;  // where its nodes are made
  node* head = nullptr;         // list head of the lines before the first record
  node* open_record = nullptr;  // the latest level-0 line, not yet handed on
  std::string* held = nullptr;  // set: the reports wait here, in input order
  bool input_end = true;        // the text ends where the input does
  bool fatal = false;           // a held report ends the run: nothing after it was read
  bool input_failed = false;    // the input could not be read to its end
};

/// Reads the lines of [*pos, end) at `level` after prev, as read_gedcom
/// does, into r.
node* read_lines(line_reading& r, char** pos, char* end, node* prev, int level);

/// The number of lines of [p, end), counted as reading them counts them.
long count_lines(const char* p, const char* end);

}  // namespace treeweft
