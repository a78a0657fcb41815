// Helpers of the GEDCOM reader tests: reading text with its reports, and the
// line tree as text.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "gedcom.h"
#include "support.h"

namespace treeweft::testing {

/// Reads text as one input named `name`; returns what the reader reported.
inline std::string read_reporting(const std::string& text, const char* name = "test.ged") {
  ::testing::internal::CaptureStderr();
  read_text(text, name);
  fflush(stderr);
  return ::testing::internal::GetCapturedStderr();
}

/// The lines from n on, one node a line, indented two blanks per depth:
/// "lineno level [@xref@ ]TAG |rest|", with "?" for a word not in the
/// table. Children follow their parent; "head" stands for the list head.
/// The siblings of n itself are left out unless `siblings` is set.
inline std::string dump_lines(const node* first, bool siblings) {
  std::string out;
  std::vector<std::pair<const node*, size_t>> stack{{first, 0}};
  while (!stack.empty()) {
    auto [n, depth] = stack.back();
    stack.pop_back();
    out.append(2 * depth, ' ');
    if (n == &reader.head) {
      out += "head";
    } else {
      out += std::to_string(n->lineno) + " " + std::to_string(n->level) + " ";
      if (xref_of(n))
        out += "@" + std::string(xref_of(n)) + "@ ";
      out += tag_of(n) ? tag_of(n)->name : "?";
      out += " |" + std::string(n->rest) + "|";
    }
    out += '\n';
    if (n->siblings && (siblings || n != first))
      stack.push_back({n->siblings, depth});
    if (n->children)
      stack.push_back({n->children, depth + 1});
  }
  return out;
}

/// The line tree below reader.head, as dump_lines writes it.
inline std::string dump_tree() {
  return dump_lines(&reader.head, true);
}

class ReaderTest : public database_test {};

}  // namespace treeweft::testing
