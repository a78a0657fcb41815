// Linking and name order. (placeholder, to be written)
#include "database.h"

namespace treeweft {

void link_records(node*) {}
void link_individual_record(node*) {}
void link_family_record(node*) {}
int compare_name(const individual_record*, const individual_record*) { return 0; }

}  // namespace treeweft
