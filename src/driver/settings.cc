#include "settings.h"

namespace treeweft {

settings_state settings;

}  // namespace treeweft
