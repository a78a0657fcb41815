// The driver's own state.
#include "driver.h"

namespace treeweft {

driver_state driver;

}  // namespace treeweft
