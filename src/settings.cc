// The process-wide settings. Every subsystem reads them, so they live in the
// library below the driver, which alone fills them from the command line.
#include "settings.h"

namespace treeweft {

settings_state settings;

}  // namespace treeweft
