// Times the thumbnails of a folder of generated photographs: made on one
// thread and on several, then a second pass over the same pictures, which
// only reads their bytes for the content key and keeps every thumbnail.
// For comparison, one thread decoding each picture whole before shrinking
// it (no shrink-on-load).
//   thumbnail_bench FOLDER [COUNT [WIDTH HEIGHT [THREADS]]]
// FOLDER must not exist; defaults: 1000 pictures of 2000 x 1500, as many
// threads as processors. The pictures are JPEG at quality 90, eight
// different ones, each copy made distinct by a comment of its own.
#include <sys/stat.h>
#include <unistd.h>
#include <vips/vips.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "thumbnails.h"

using namespace treeweft;

namespace {

// A photograph-like picture: noise blurred into blotches of colour.
std::string photograph(int width, int height, int seed) {
  VipsImage* bands[3];
  for (int b = 0; b < 3; ++b)
    vips_gaussnoise(&bands[b], width, height, "sigma", 60.0, "mean", 100.0 + 20 * b, "seed",
                    seed * 3 + b, nullptr);
  VipsImage *joined, *blurred;
  vips_bandjoin(bands, &joined, 3, nullptr);
  vips_gaussblur(joined, &blurred, 2.0, nullptr);
  VipsImage* colour;
  vips_copy(blurred, &colour, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
  void* buffer = nullptr;
  size_t size = 0;
  if (vips_jpegsave_buffer(colour, &buffer, &size, "Q", 90, nullptr) != 0) {
    std::fprintf(stderr, "thumbnail_bench: %s", vips_error_buffer());
    std::exit(1);
  }
  std::string bytes(static_cast<char*>(buffer), size);
  g_free(buffer);
  for (VipsImage* image : {bands[0], bands[1], bands[2], joined, blurred, colour})
    g_object_unref(image);
  return bytes;
}

// The JPEG with a comment segment after its start marker.
std::string with_comment(const std::string& jpeg, const std::string& text) {
  std::string segment = "\xff\xfe";
  segment += static_cast<char>((text.size() + 2) >> 8);
  segment += static_cast<char>((text.size() + 2) & 0xff);
  return jpeg.substr(0, 2) + segment + text + jpeg.substr(2);
}

double seconds_on(int threads, int count, const std::function<void(int)>& work) {
  std::atomic<int> next{0};
  auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&] {
      for (int i; (i = next++) < count;)
        work(i);
    });
  for (auto& worker : workers)
    worker.join();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string picture_name(int i) {
  return "pictures/" + std::to_string(i) + ".jpg";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [COUNT [WIDTH HEIGHT [THREADS]]]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int width = argc > 4 ? std::atoi(argv[3]) : 2000;
  const int height = argc > 4 ? std::atoi(argv[4]) : 1500;
  const int threads =
      argc > 5 ? std::atoi(argv[5]) : static_cast<int>(std::thread::hardware_concurrency());
  if (mkdir(argv[1], 0777) != 0 || chdir(argv[1]) != 0 || mkdir("pictures", 0777) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  if (!start_thumbnails()) {
    std::fprintf(stderr, "thumbnail_bench: libvips did not start\n");
    return 1;
  }

  std::vector<std::string> originals;
  for (int i = 0; i < 8; ++i)
    originals.push_back(photograph(width, height, i));
  double bytes = 0;
  for (int i = 0; i < count; ++i) {
    std::string jpeg = with_comment(originals[i % 8], "picture " + std::to_string(i));
    std::ofstream(picture_name(i), std::ios::binary) << jpeg;
    bytes += jpeg.size();
  }
  std::printf("%d pictures of %d x %d, %.2f MB each on average\n", count, width, height,
              bytes / count / 1e6);

  auto make_all = [&](const std::string& folder, int jobs) {
    mkdir(folder.c_str(), 0777);
    return seconds_on(jobs, count, [&](int i) {
      std::string key = content_key(picture_name(i));
      if (make_thumbnail(picture_name(i), folder + "/" + thumbnail_name(key, 400)) ==
          thumbnail_result::unreadable)
        std::fprintf(stderr, "thumbnail_bench: picture %d unreadable\n", i);
    });
  };
  auto report = [&](const char* what, int jobs, double s) {
    std::printf("%-34s %2d thread%s %7.2f s %8.1f pictures/s\n", what, jobs, jobs == 1 ? " " : "s",
                s, count / s);
  };

  report("thumbnails", 1, make_all("one", 1));
  report("thumbnails", threads, make_all("all", threads));
  report("again, all kept", threads, make_all("all", threads));

  // The whole picture decoded, then shrunk: what shrink-on-load saves.
  double whole = seconds_on(1, count, [&](int i) {
    VipsImage* image = vips_image_new_from_file(picture_name(i).c_str(), "access",
                                                VIPS_ACCESS_SEQUENTIAL, nullptr);
    VipsImage* small = nullptr;
    void* buffer = nullptr;
    size_t size = 0;
    if (image && vips_thumbnail_image(image, &small, 400, nullptr) == 0 &&
        vips_jpegsave_buffer(small, &buffer, &size, "Q", 85, "strip", TRUE, nullptr) == 0)
      g_free(buffer);
    if (small)
      g_object_unref(small);
    if (image)
      g_object_unref(image);
  });
  report("whole decode, then shrink", 1, whole);
  stop_thumbnails();
  return 0;
}
