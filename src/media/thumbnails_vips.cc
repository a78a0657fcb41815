// Thumbnails made with libvips. vips_thumbnail_source decodes a JPEG (and
// the other formats that can) already shrunk, several times faster than
// decoding the whole picture, and applies the EXIF orientation. Each call
// makes one thumbnail on its own caller's thread: the library's own
// threads are held to one per call, and its cache of operations is off, so
// memory stays that of the pictures in hand.
#include <vips/vips.h>

#include <atomic>
#include <cstdint>
#include <mutex>

#include "file_writer.h"
#include "platform.h"
#include "progress.h"
#include "stale_files.h"
#include "thumbnails.h"

namespace treeweft {

namespace {

// More pixels than this is no picture for a web page; it may be built to
// take minutes to decode (a few bytes of PNG can say 50000 by 50000).
constexpr uint64_t most_pixels = uint64_t{1} << 28;
constexpr int jpeg_quality = 85;

std::once_flag start_once;
bool started = false;
std::atomic<bool> stopped{false};

// The library's warnings (a truncated file, an odd marker) would go to
// standard error line by line; a picture that cannot be made is reported by
// the caller instead, once.
void drop_message(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void start_library() {
  if (VIPS_INIT("treeweft") != 0) {
    vips_error_clear();
    return;
  }
  g_log_set_handler("VIPS",
                    static_cast<GLogLevelFlags>(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                    drop_message, nullptr);
  vips_cache_set_max(0);
  vips_cache_set_max_mem(0);
  vips_cache_set_max_files(0);
  // The run's workers make thumbnails side by side; more threads per
  // thumbnail would only contend with them.
  vips_concurrency_set(1);
  // Loaders for formats no browser shows, and those not built to face
  // hostile files (FITS, Matlab, OpenEXR, SVG, PDF, ImageMagick's), stay off.
  vips_block_untrusted_set(TRUE);
  started = true;
}

// Unrefs a libvips object when it goes out of scope.
template <typename T>
struct held {
  T* p = nullptr;
  ~held() {
    if (p)
      g_object_unref(p);
  }
};

// The thumbnail of what source holds, as JPEG bytes; false when it cannot
// be decoded or is too large.
bool thumbnail_bytes(VipsSource* source, int longest_side, std::string& bytes) {
  bool in_srgb = true;
  {
    held<VipsImage> header;
    header.p = vips_image_new_from_source(source, "", "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!header.p)
      return false;
    uint64_t pixels =
        uint64_t(vips_image_get_width(header.p)) * uint64_t(vips_image_get_height(header.p));
    if (pixels > most_pixels)
      return false;
    in_srgb = !vips_image_get_typeof(header.p, VIPS_META_ICC_NAME) &&
              vips_image_get_interpretation(header.p) != VIPS_INTERPRETATION_CMYK;
  }
  // A picture that names no colour profile is in sRGB already and is left
  // so: asked for sRGB, vips_thumbnail would take it for another space and
  // shift its strongest colours (pure blue came out as 85, 15, 253). One
  // with a profile, and CMYK, is converted to sRGB.
  held<VipsImage> small;
  int failed =
      in_srgb ? vips_thumbnail_source(source, &small.p, longest_side, "height", longest_side,
                                      "size", VIPS_SIZE_DOWN, nullptr)
              : vips_thumbnail_source(source, &small.p, longest_side, "height", longest_side,
                                      "size", VIPS_SIZE_DOWN, "export_profile", "srgb", nullptr);
  if (failed)
    return false;
  VipsImage* shown = small.p;
  held<VipsImage> flat;
  if (vips_image_hasalpha(shown)) {
    VipsArrayDouble* white = vips_array_double_newv(1, 255.0);
    failed = vips_flatten(shown, &flat.p, "background", white, nullptr);
    vips_area_unref(VIPS_AREA(white));
    if (failed)
      return false;
    shown = flat.p;
  }
  void* buffer = nullptr;
  size_t size = 0;
  if (vips_jpegsave_buffer(shown, &buffer, &size, "Q", jpeg_quality, "strip", TRUE,
                           "optimize_coding", TRUE, nullptr) != 0)
    return false;
  bytes.assign(static_cast<const char*>(buffer), size);
  g_free(buffer);
  return true;
}

}  // namespace

bool start_thumbnails() {
  std::call_once(start_once, start_library);
  return started && !stopped;
}

void stop_thumbnails() {
  if (started && !stopped)
    vips_shutdown();
  stopped = true;
}

thumbnail_result make_thumbnail(const std::string& source, const std::string& dest,
                                int longest_side) {
  if (!start_thumbnails())
    return thumbnail_result::unavailable;
  if (status_of(output_path(dest)).kind == file_kind::regular) {
    note_produced_file(dest);
    count_finished_file();
    return thumbnail_result::kept;
  }
  file_status status;
  int fd = longest_side > 0 ? open_regular_file(source, status) : -1;
  if (fd >= 0 && status.size == 0) {
    close_file(fd);  // libvips asserts on an empty file rather than failing
    fd = -1;
  }
  if (fd < 0)
    return thumbnail_result::unreadable;
  std::string bytes;
  bool decoded = false;
  {
    held<VipsSource> input;
    input.p = vips_source_new_from_descriptor(fd);
    decoded = input.p && thumbnail_bytes(input.p, longest_side, bytes);
  }
  close_file(fd);
  if (!decoded) {
    vips_error_clear();  // the reason is not shown; the buffer would only fill
    return thumbnail_result::unreadable;
  }
  output_file f;
  write_result written = write_output_file(f, dest, bytes);
  if (written == write_result::not_created)
    print_not_created("file", f);
  if (written == write_result::not_created || written == write_result::failed)
    return thumbnail_result::failed;
  return thumbnail_result::made;
}

}  // namespace treeweft
