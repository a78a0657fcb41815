// Thumbnails of pictures made here by libvips itself: sizes, orientation,
// colour, transparency, files that are no pictures, and re-runs.
#include <sys/stat.h>
#include <utime.h>
#include <vips/vips.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "console.h"
#include "page_worker.h"
#include "support.h"
#include "thumbnails.h"

namespace treeweft {
namespace {

using testing::read_file;
using testing::scoped_temp_dir;

struct pixel {
  int r, g, b;
};

// A width × height picture with `bands` bands, each pixel from fill(x, y, band).
template <typename Fill>
VipsImage* picture(int width, int height, int bands, Fill fill) {
  std::vector<unsigned char> data(size_t(width) * height * bands);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int b = 0; b < bands; ++b)
        data[(size_t(y) * width + x) * bands + b] = static_cast<unsigned char>(fill(x, y, b));
  return vips_image_new_from_memory_copy(data.data(), data.size(), width, height, bands,
                                         VIPS_FORMAT_UCHAR);
}

VipsImage* plain(int width, int height, int bands = 3) {
  return picture(width, height, bands, [](int x, int y, int b) { return (x + y + 50 * b) % 256; });
}

// Saves image (and drops it) to path with the saver the name's ending picks,
// options appended in libvips' "[...]" form.
void save(VipsImage* image, const std::string& path, const std::string& options = "") {
  ASSERT_TRUE(image);
  int failed = vips_image_write_to_file(image, (path + options).c_str(), nullptr);
  g_object_unref(image);
  ASSERT_EQ(failed, 0) << vips_error_buffer();
}

struct loaded {
  int width = 0, height = 0, bands = 0;
  std::string loader;
  bool has_orientation = false;
  bool has_profile = false;
};

loaded load(const std::string& path) {
  loaded result;
  VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
  if (!image)
    return result;
  result.width = vips_image_get_width(image);
  result.height = vips_image_get_height(image);
  result.bands = vips_image_get_bands(image);
  const char* loader = nullptr;
  if (vips_image_get_string(image, "vips-loader", &loader) == 0)
    result.loader = loader;
  result.has_orientation = vips_image_get_typeof(image, VIPS_META_ORIENTATION) != 0;
  result.has_profile = vips_image_get_typeof(image, VIPS_META_ICC_NAME) != 0;
  g_object_unref(image);
  return result;
}

pixel pixel_at(const std::string& path, int x, int y) {
  VipsImage* image = vips_image_new_from_file(path.c_str(), nullptr);
  double* values = nullptr;
  int n = 0;
  pixel p{-1, -1, -1};
  if (image && vips_getpoint(image, &values, &n, x, y, nullptr) == 0 && n >= 3)
    p = {int(values[0]), int(values[1]), int(values[2])};
  g_free(values);
  if (image)
    g_object_unref(image);
  return p;
}

void write_bytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

class ThumbnailTest : public testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    ASSERT_TRUE(start_thumbnails());
  }
  scoped_temp_dir dir;
};

TEST_F(ThumbnailTest, FitsTheLongestSideAndNeverEnlarges) {
  struct {
    const char* name;
    int width, height, bands;
    int side;
    int thumb_width, thumb_height;
  } cases[] = {
      {"wide.jpg", 1600, 900, 3, 400, 400, 225},  {"tall.png", 900, 1600, 3, 400, 225, 400},
      {"small.png", 300, 200, 3, 400, 300, 200},  {"exact.jpg", 400, 300, 3, 400, 400, 300},
      {"grey.jpg", 1000, 500, 1, 400, 400, 200},  {"other-side.jpg", 1600, 900, 3, 160, 160, 90},
      {"square.tif", 800, 800, 3, 400, 400, 400}, {"wide.webp", 1200, 600, 3, 400, 400, 200},
      {"anim.gif", 500, 250, 3, 400, 400, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    save(plain(c.width, c.height, c.bands), c.name);
    std::string dest = std::string(c.name) + ".thumb.jpg";
    EXPECT_EQ(make_thumbnail(c.name, dest, c.side), thumbnail_result::made);
    loaded thumb = load(dest);
    EXPECT_EQ(thumb.loader, "jpegload");
    EXPECT_EQ(thumb.width, c.thumb_width);
    EXPECT_EQ(thumb.height, c.thumb_height);
    EXPECT_EQ(thumb.bands, c.bands);
    EXPECT_FALSE(thumb.has_profile);
  }
}

// Orientation 6: the picture is stored turned a quarter to the left, and is
// shown turned a quarter to the right; its left half comes to the top.
TEST_F(ThumbnailTest, TurnsAsTheOrientationSays) {
  VipsImage* image = picture(600, 400, 3, [](int x, int, int b) {
    return x < 300 ? (b == 0 ? 255 : 0) : (b == 2 ? 255 : 0);  // red | blue
  });
  vips_image_set_int(image, VIPS_META_ORIENTATION, 6);
  save(image, "turned.jpg");
  ASSERT_TRUE(load("turned.jpg").has_orientation);
  ASSERT_EQ(make_thumbnail("turned.jpg", "t.jpg"), thumbnail_result::made);
  loaded thumb = load("t.jpg");
  EXPECT_EQ(thumb.width, 267);
  EXPECT_EQ(thumb.height, 400);
  EXPECT_FALSE(thumb.has_orientation);  // a browser must not turn it again
  pixel top = pixel_at("t.jpg", 133, 50), bottom = pixel_at("t.jpg", 133, 350);
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.b, 60);
  EXPECT_GT(bottom.b, 200);
  EXPECT_LT(bottom.r, 60);
}

// Without a conversion the thumbnail would hold the same numbers in sRGB,
// which shows the colours of another space wrongly.
TEST_F(ThumbnailTest, ConvertsColourProfilesToSrgb) {
  save(picture(500, 500, 3, [](int, int, int b) { return b == 0   ? 200
                                                         : b == 1 ? 100
                                                                  : 50; }),
       "p3.png", "[profile=p3]");
  ASSERT_TRUE(load("p3.png").has_profile);
  ASSERT_EQ(make_thumbnail("p3.png", "p3-thumb.jpg"), thumbnail_result::made);
  pixel p3 = pixel_at("p3-thumb.jpg", 200, 200);
  EXPECT_GT(p3.r, 206);  // display P3's red is redder than sRGB's
  EXPECT_LT(p3.b, 46);

  // Without a profile the numbers are sRGB already and stay as they are.
  save(picture(500, 500, 3, [](int, int, int b) { return b == 2 ? 255 : 0; }), "blue.png");
  ASSERT_EQ(make_thumbnail("blue.png", "blue-thumb.jpg"), thumbnail_result::made);
  pixel blue = pixel_at("blue-thumb.jpg", 200, 200);
  EXPECT_LT(blue.r, 10);
  EXPECT_LT(blue.g, 10);
  EXPECT_GT(blue.b, 245);

  // Cyan ink alone, in CMYK without a profile of its own.
  VipsImage* ink = picture(500, 500, 4, [](int, int, int b) { return b == 0 ? 255 : 0; });
  VipsImage* cmyk = nullptr;
  ASSERT_EQ(vips_copy(ink, &cmyk, "interpretation", VIPS_INTERPRETATION_CMYK, nullptr), 0);
  g_object_unref(ink);
  save(cmyk, "cmyk.jpg");
  ASSERT_EQ(load("cmyk.jpg").bands, 4);
  ASSERT_EQ(make_thumbnail("cmyk.jpg", "cmyk-thumb.jpg"), thumbnail_result::made);
  EXPECT_EQ(load("cmyk-thumb.jpg").bands, 3);
  pixel cyan = pixel_at("cmyk-thumb.jpg", 200, 200);
  EXPECT_LT(cyan.r, 100);
  EXPECT_GT(cyan.g, 120);
  EXPECT_GT(cyan.b, 180);
}

TEST_F(ThumbnailTest, LaysTransparencyOnWhite) {
  save(picture(800, 800, 4, [](int x, int, int b) { return b == 3 ? (x < 400 ? 0 : 255) : 0; }),
       "clear.png");
  ASSERT_EQ(make_thumbnail("clear.png", "clear-thumb.jpg"), thumbnail_result::made);
  loaded thumb = load("clear-thumb.jpg");
  EXPECT_EQ(thumb.bands, 3);
  pixel clear = pixel_at("clear-thumb.jpg", 50, 200), black = pixel_at("clear-thumb.jpg", 350, 200);
  EXPECT_GT(clear.r + clear.g + clear.b, 3 * 245);
  EXPECT_LT(black.r + black.g + black.b, 3 * 10);
}

// What cannot be decoded, or is only a header claiming a giant picture,
// gives no thumbnail and no file.
TEST_F(ThumbnailTest, NoThumbnailOfWhatIsNoPicture) {
  write_bytes("garbage.jpg", "this is not a picture at all, only words\n");
  write_bytes("empty.png", "");
  write_bytes("drawing.svg",
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\">"
              "<rect width=\"100\" height=\"100\" fill=\"red\"/></svg>");
  save(plain(64, 64), "whole.jpg");
  std::string jpeg = read_file("whole.jpg");
  write_bytes("cut.jpg", jpeg.substr(0, 20));
  // The same picture with its frame header saying 30000 by 30000 pixels.
  size_t frame = jpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  std::string giant = jpeg;
  giant.replace(frame + 5, 4, std::string("\x75\x30\x75\x30", 4));
  write_bytes("giant.jpg", giant);
  mkdir("folder.jpg", 0777);

  for (const char* source : {"garbage.jpg", "empty.png", "drawing.svg", "cut.jpg", "giant.jpg",
                             "folder.jpg", "missing.jpg"}) {
    SCOPED_TRACE(source);
    EXPECT_EQ(make_thumbnail(source, "thumb.jpg"), thumbnail_result::unreadable);
    EXPECT_EQ(read_file("thumb.jpg"), "");
  }
  EXPECT_EQ(make_thumbnail("whole.jpg", "thumb.jpg"), thumbnail_result::made);
}

// Cut short or with a byte changed, a picture of each format gives a
// thumbnail of the right size or none, never a crash or a hang.
TEST_F(ThumbnailTest, DamagedPicturesEndWell) {
  int n = 0;
  for (const char* format : {"jpg", "png", "gif", "webp", "tif"}) {
    SCOPED_TRACE(format);
    std::string whole_name = std::string("whole.") + format;
    save(picture(300, 200, 4, [](int x, int y, int b) { return (x * 13 + y * 7 + b * 31) % 256; }),
         whole_name);
    const std::string whole = read_file(whole_name);
    ASSERT_FALSE(whole.empty());
    for (size_t length = 1; length < whole.size() + 1; length += 1 + length / 5) {
      for (bool flip : {false, true}) {
        std::string bytes = whole.substr(0, length);
        if (flip)
          bytes[length / 2] ^= 0x5a;
        write_bytes("damaged", bytes);
        std::string dest = "d" + std::to_string(n++) + ".jpg";
        thumbnail_result result = make_thumbnail("damaged", dest, 100);
        if (result == thumbnail_result::made) {
          loaded thumb = load(dest);
          EXPECT_EQ(thumb.width, 100) << length;
          EXPECT_EQ(thumb.height, 67) << length;
        } else {
          EXPECT_EQ(result, thumbnail_result::unreadable) << length;
          EXPECT_EQ(read_file(dest), "") << length;
        }
      }
    }
    write_bytes("damaged", whole);
    EXPECT_EQ(make_thumbnail("damaged", "whole-" + std::string(format) + ".jpg", 100),
              thumbnail_result::made);
  }
}

// A picture whose bytes are unchanged has a thumbnail of the same name,
// which a second run leaves as it is.
TEST_F(ThumbnailTest, UnchangedPictureKeepsItsThumbnail) {
  save(plain(1000, 800), "photo.jpg");
  std::string name = thumbnail_name(content_key("photo.jpg"), default_thumbnail_side);
  ASSERT_EQ(make_thumbnail("photo.jpg", name), thumbnail_result::made);
  std::string first = read_file(name);
  struct utimbuf long_ago = {1000000000, 1000000000};
  ASSERT_EQ(utime(name.c_str(), &long_ago), 0);

  EXPECT_EQ(make_thumbnail("photo.jpg", thumbnail_name(content_key("photo.jpg"), 400)),
            thumbnail_result::kept);
  struct stat st;
  ASSERT_EQ(stat(name.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1000000000);
  EXPECT_EQ(read_file(name), first);

  save(plain(1000, 700), "photo.jpg");
  std::string changed = thumbnail_name(content_key("photo.jpg"), default_thumbnail_side);
  EXPECT_NE(changed, name);
  EXPECT_EQ(make_thumbnail("photo.jpg", changed), thumbnail_result::made);
  EXPECT_EQ(load(changed).height, 280);
}

TEST_F(ThumbnailTest, FailureToWriteIsReported) {
  save(plain(500, 500), "photo.jpg");
  mkdir("taken.jpg", 0777);
  std::string messages;
  this_worker->console = &messages;
  EXPECT_EQ(make_thumbnail("photo.jpg", "no-folder/t.jpg"), thumbnail_result::failed);
  EXPECT_EQ(make_thumbnail("photo.jpg", "taken.jpg"), thumbnail_result::failed);
  this_worker->console = nullptr;
  EXPECT_EQ(messages,
            "Failed to create file no-folder/t.jpg: No such file or directory\n"
            "Failed to create file taken.jpg: Is a directory\n");
}

TEST_F(ThumbnailTest, ThreadsMakeThumbnailsSideBySide) {
  constexpr int count = 24;
  for (int i = 0; i < count; ++i)
    save(plain(800 + 10 * i, 600), "p" + std::to_string(i) + ".jpg");
  std::vector<thumbnail_result> results(count);
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t)
    threads.emplace_back([t, &results] {
      for (int i = t; i < count; i += 6)
        results[i] =
            make_thumbnail("p" + std::to_string(i) + ".jpg", "t" + std::to_string(i) + ".jpg");
    });
  for (auto& thread : threads)
    thread.join();
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(results[i], thumbnail_result::made);
    EXPECT_EQ(load("t" + std::to_string(i) + ".jpg").width, 400);
  }
}

// The test program ends as the program does, with the library stopped, so
// that what stopping leaves behind shows under LeakSanitizer.
struct stop_library : ::testing::Environment {
  void TearDown() override { stop_thumbnails(); }
};
const auto* const stopping = ::testing::AddGlobalTestEnvironment(new stop_library);

}  // namespace
}  // namespace treeweft
