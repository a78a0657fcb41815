// The pieces of the media of the modern site that need no files.
#include "media.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treeweft {
namespace {

// Checks what can be told about a media file from its path, its declared format and its first
// bytes, without opening a file. Paths are split into base name and extension, an extension or
// format decides whether it is a picture, and a path from a GEDCOM file is matched to a list of
// candidates. The cases share no state, so their order is free.
TEST(Media, NamesAndKinds) {
  struct {
    const char* path;
    const char* base;
    const char* extension;
    bool url;
  } const cases[] = {
      {"C:\\Users\\Me\\Media\\Anna.JPG", "Anna.JPG", "jpg", false},
      {"photos/sub/wedding.png", "wedding.png", "png", false},
      {"mixed/path\\to/x.Tiff", "x.Tiff", "tiff", false},
      {"noextension", "noextension", "", false},
      {".hidden", ".hidden", "", false},
      {"odd.j p g", "odd.j p g", "", false},
      {"dir.d/", "", "", false},
      {"https://example.org/a/b.jpeg", "b.jpeg", "jpeg", true},
      {"HTTP://EXAMPLE.ORG/x.gif", "x.gif", "gif", true},
      {"ftp://example.org/x.gif", "x.gif", "gif", false},
      {"httpx.jpg", "httpx.jpg", "jpg", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(media_base_name(c.path), c.base) << c.path;
    EXPECT_EQ(media_extension(c.path), c.extension) << c.path;
    EXPECT_EQ(is_media_url(c.path), c.url) << c.path;
  }
  // The second argument counts only when the extension is empty. It may be a MIME type or a bare
  // format such as "JPG", in either case of letters, and null means no format is known.
  EXPECT_TRUE(is_picture("jpg", nullptr));
  EXPECT_FALSE(is_picture("pdf", "image/jpeg"));  // the name wins
  EXPECT_TRUE(is_picture("", "image/png"));
  EXPECT_TRUE(is_picture("", "JPG"));
  EXPECT_FALSE(is_picture("", "application/pdf"));
  EXPECT_FALSE(is_picture("", nullptr));
}

TEST(Media, TheLongestMatchingEndingWins) {
  const std::vector<std::string> candidates = {"a/x.jpg", "b/Photos/X.JPG", "c/x.jpg"};
  // Case and the kind of slash are ignored. Candidate 1 shares "photos/x.jpg" with the path, the
  // other two only "x.jpg", so the longer ending beats the earlier place in the list.
  EXPECT_EQ(best_media_match("C:\\Users\\photos\\x.jpg", candidates), 1);
  // All three candidates match equally well here, and the first of them is taken.
  EXPECT_EQ(best_media_match("x.jpg", candidates), 0);
  EXPECT_EQ(best_media_match("c/x.jpg", candidates), 2);
  EXPECT_EQ(best_media_match("x.jpg", {}), -1);
}

TEST(Media, PictureSizesFromTheirFirstBytes) {
  // The length is passed because the bytes hold NULs, at which a string made from the bare literal
  // would end. PNG stores its sizes high byte first: 01 90 is 400 and c8 is 200.
  const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x90\0\0\0\xc8\x08\x02\0\0\0", 29);
  // GIF stores the low byte first: 20 03 is 0x0320, or 800, and 58 02 is 0x0258, or 600.
  const std::string gif("GIF89a\x20\x03\x58\x02", 10);
  // A JPEG with an APP0 segment before its frame of 640 x 480.
  const std::string jpeg(
      "\xff\xd8\xff\xe0\0\x04\0\0\xff\xc0\0\x11\x08\x01\xe0\x02\x80\x03\0\0\0\0\0\0", 24);
  struct {
    std::string bytes;
    bool known;
    int width, height;
  } const cases[] = {
      {png, true, 400, 200},
      {gif, true, 800, 600},
      {jpeg, true, 640, 480},
      {png.substr(0, 20), false, 0, 0},
      {jpeg.substr(0, 10), false, 0, 0},
      {"\xff\xd8\xff\xe0\xff\xff\xff\xff\xff\xff\xff\xff", false, 0, 0},
      {"GIF89a\0\0\0\0", false, 0, 0},
      {"not a picture at all, just words", false, 0, 0},
  };
  for (const auto& c : cases) {
    // Both start at zero, and the cases of unknown size expect zero, so a size half read from
    // cut-off bytes would fail here.
    int w = 0, h = 0;
    EXPECT_EQ(picture_size(c.bytes, w, h), c.known) << c.bytes.size();
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
  }
}

}  // namespace
}  // namespace treeweft
