// A build without libvips (the Windows one) makes no thumbnails: the pages
// link every picture as it is.
#include "thumbnails.h"

namespace treeweft {

bool start_thumbnails() {
  return false;
}

void stop_thumbnails() {}

thumbnail_result make_thumbnail(const std::string&, const std::string&, int) {
  return thumbnail_result::unavailable;
}

}  // namespace treeweft
