/*
 * Feeds raw bytes to the GEDCOM reader through an in-memory stream; reader.on_record decides
 * whether they are read record by record or appended to the node tree.
 */
#include "fuzz_support.h"

#include <cstdlib>

#include "gedcom.h"

namespace treeweft::fuzz {

void quiet_messages() {
  const char* verbose = std::getenv("TREEWEFT_FUZZ_VERBOSE");
  if (verbose && *verbose == '1')
    return;
  // Sanitizer reports go to file descriptor 2 directly and stay visible.
  if (FILE* sink = std::fopen("/dev/null", "w"))
    stderr = sink;
}

FILE* open_bytes(const uint8_t* data, size_t n, std::string& storage) {
  if (n == 0)
    return std::fopen("/dev/null", "r");  // fmemopen refuses an empty buffer
  // The stream reads straight from this copy, which is why storage must outlive it.
  storage.assign(reinterpret_cast<const char*>(data), n);
  return fmemopen(storage.data(), storage.size(), "r");
}

void read_bytes(const uint8_t* data, size_t n) {
  std::string storage;
  FILE* f = open_bytes(data, n, storage);
  if (!f)
    return;
  reader.current_gedcom = "fuzz.ged";
  reader.current_lineno = 0;
  if (reader.on_record) {
    read_gedcom_records(f);
    std::fclose(f);
    end_of_input();
    return;
  }
  // Appending starts at the last sibling, so nodes from earlier inputs stay linked.
  node* tail = &reader.head;
  while (tail->siblings)
    tail = tail->siblings;
  read_gedcom_input(f, tail);
  std::fclose(f);
}

}  // namespace treeweft::fuzz
