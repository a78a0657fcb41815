// The content key names a thumbnail: equal bytes must give it, any change
// must change it.
#include <cstdio>
#include <string>

#include "support.h"
#include "thumbnails.h"

namespace treeweft {
namespace {

using testing::scoped_temp_dir;

std::string key_of(const std::string& bytes) {
  FILE* f = std::fopen("file", "wb");
  if (!f)
    return "no file";
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return content_key("file");
}

TEST(ContentKey, FollowsEveryByte) {
  scoped_temp_dir dir;
  std::string base(100000, 'x');
  for (size_t i = 0; i < base.size(); ++i)
    base[i] = static_cast<char>(i * 7 % 251);
  const std::string key = key_of(base);
  EXPECT_EQ(key.size(), 16u);
  EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(key_of(base), key);

  // A changed bit in the first, a middle and the last stripe, and in the
  // partial stripe at the end.
  for (size_t at : {size_t{0}, size_t{31}, size_t{50007}, base.size() - 40, base.size() - 1}) {
    for (char bit : {'\x01', '\x80'}) {
      std::string changed = base;
      changed[at] ^= bit;
      EXPECT_NE(key_of(changed), key) << "byte " << at << " bit " << int(bit);
    }
  }
  // Zeros at the end are bytes too, though the last stripe is padded with them.
  EXPECT_NE(key_of(base + '\0'), key);
  EXPECT_NE(key_of("a"), key_of(std::string("a\0", 2)));
  EXPECT_NE(key_of(""), key_of(std::string(1, '\0')));
  EXPECT_NE(key_of(base.substr(0, 64)), key_of(base.substr(0, 32) + base.substr(0, 32)));
  // Two halves swapped.
  EXPECT_NE(key_of(base.substr(32, 32) + base.substr(0, 32)), key_of(base.substr(0, 64)));
}

// The keys of the Linux build, which every build must give: thumbnails
// named on one system are kept by a run on another.
TEST(ContentKey, SameOnEverySystem) {
  scoped_temp_dir dir;
  EXPECT_EQ(key_of(""), "c8167590e3a5cbeb");
  EXPECT_EQ(key_of("The quick brown fox jumps over the lazy dog"), "47302c7b0f8026b0");
}

TEST(ContentKey, EmptyWhenUnreadable) {
  scoped_temp_dir dir;
  EXPECT_EQ(content_key("missing"), "");
  EXPECT_EQ(content_key("."), "");
}

TEST(ThumbnailName, CarriesKeyAndSide) {
  EXPECT_EQ(thumbnail_name("0123456789abcdef", 400), "0123456789abcdef-400.jpg");
}

}  // namespace
}  // namespace treeweft
