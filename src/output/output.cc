// Page files, names and URLs. (placeholder, to be written)
#include "output.h"

namespace treeweft {

std::string safe_name(const char* id) { return id ? id : ""; }
void construct_url(std::string& dest) { dest.clear(); }
void output_individual(individual_record*) {}
void finish_individual_output() {}
void output_index(index_node*) {}
void output_surnames(index_node*) {}

}  // namespace treeweft
