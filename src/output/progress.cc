// How far a run's output has got.
#include "progress.h"

namespace treeweft {

progress_counters progress;

}  // namespace treeweft
