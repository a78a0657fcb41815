// Pedigree charts. (placeholder, to be written)
#include "output.h"

namespace treeweft {

void output_pedigree(FILE*, individual_record*, int) {}

}  // namespace treeweft
