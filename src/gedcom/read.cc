// GEDCOM line reader. (placeholder, to be written)
#include <cstdlib>

#include "gedcom.h"

namespace treeweft {

reader_state reader;

node* read_gedcom(FILE*, node*, int) { return nullptr; }
void read_gedcom_input(FILE*, node*) {}
const char* fgetln(FILE*, size_t* size) {
  *size = 0;
  return nullptr;
}
node* newnode() { return reader.nodes.make(); }
void out_of_memory() {
  fprintf(stderr, "Insufficient memory available for processing.\n");
  exit(1);
}

}  // namespace treeweft
