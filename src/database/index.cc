// Cross-reference table. (placeholder, to be written)
#include "database.h"

namespace treeweft {

int16_t hash(const char*) { return 0; }
int16_t index_enter(const char*, void*, record_kind) { return 0; }
void* index_find(const char*, record_kind) { return nullptr; }

}  // namespace treeweft
