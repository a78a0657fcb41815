// The process-wide settings and the driver's own state.
#include "settings.h"

#include "driver.h"

namespace treeweft {

settings_state settings;
driver_state driver;

}  // namespace treeweft
