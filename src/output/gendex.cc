// GENDEX index file. (placeholder, to be written)
#include "output.h"

namespace treeweft {

void output_gendex(individual_record*) {}

}  // namespace treeweft
