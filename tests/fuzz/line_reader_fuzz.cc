// The line reader on arbitrary bytes: every accepted line must become a
// well-formed node, whatever the levels, identifiers and line ends.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "driver.h"
#include "fuzz_support.h"
#include "gedcom.h"

using namespace treeweft;

namespace {

// Walks the tree without recursion (levels can nest a million deep) and
// stops the run on a node the reader should never have made.
void check_tree(const node* first) {
  std::vector<const node*> pending{first};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    if (!n)
      continue;
    if (!n->rest)
      std::abort();
    // The identifier lies before the rest of its line and ends before it.
    if (const char* xref = xref_of(n); xref && std::strlen(xref) >= n->xref_distance)
      std::abort();
    // The rest is a whole text, ended within its buffer.
    if (std::strlen(n->rest) > reader.line_limit)
      std::abort();
    pending.push_back(n->siblings);
    pending.push_back(n->children);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_messages();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  reset_run_state();
  fuzz::read_bytes(data, size);
  check_tree(reader.head.siblings);
  check_tree(reader.head.children);
  return 0;
}
