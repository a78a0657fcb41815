// The run sequence. (placeholder, to be written)
#include <cstdlib>

#include "driver.h"

namespace treeweft {

void run(int, char**) { exit(0); }

}  // namespace treeweft
