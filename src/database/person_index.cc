// Person index tree and surname list. (placeholder, to be written)
#include "database.h"

namespace treeweft {

void index_individuals() {}
index_node* build_index(int, individual_record*, index_node*, index_node*) { return nullptr; }
void index_surnames(index_node*) {}

}  // namespace treeweft
