// Expressions and selectors. (placeholder, to be written)
#include "interpret.h"

namespace treeweft {

void variable(FILE*) {}
void collect_identifier(const char** ret) { *ret = interp.identifier; }
void indiv_select(const char*) {}
void family_select(const char*) {}
void event_select(const char*) {}
void note_select(const char*) {}
void source_select(const char*) {}
void cont_select(const char*) {}
void place_select(const char*) {}
void xref_select(const char*) {}
void index_select(const char*) {}
void write_value(FILE*) {}

}  // namespace treeweft
