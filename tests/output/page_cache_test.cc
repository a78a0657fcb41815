#include "page_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sha256.h"

namespace treeweft {
namespace {

std::string hex(const sha256_digest& d) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The digests FIPS 180-4's examples give, and lengths around the block
// and padding edges, hashed whole and a byte at a time.
TEST(Sha256, KnownDigests) {
  struct {
    std::string text;
    const char* digest;
  } const cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.size());
    EXPECT_EQ(hex(sha256_of(c.text)), c.digest);
  }
  for (size_t n : {55, 56, 63, 64, 65, 119, 120, 128}) {
    const std::string text(n, 'q');
    sha256 h;
    for (char ch : text)
      h.add({&ch, 1});
    EXPECT_EQ(h.finish(), sha256_of(text)) << n;
  }
}

// The digest in pieces depends on the text and the piece size alone, not on
// the threads, and any changed byte changes it.
TEST(Sha256, InPieces) {
  std::string text(300000, 'g');
  const sha256_digest one = sha256_in_pieces(text, 4096, 1);
  EXPECT_EQ(sha256_in_pieces(text, 4096, 8), one);
  text[299999] = 'h';
  EXPECT_NE(sha256_in_pieces(text, 4096, 8), one);
  EXPECT_NE(sha256_in_pieces("", 4096, 1), sha256_in_pieces(std::string(1, '\0'), 4096, 1));
}

page_cache_contents sample() {
  page_cache_contents c;
  c.forms = {{"", ".inc"}, {"notes/", ".txt"}};
  page_record a;
  a.stamp = {1, 2, 300, 4000, 5000};
  a.empty_forms = {1, 0};
  page_record b;
  b.stamp = {7, 8, 9, 10, 11};
  b.includes.push_back({"notes/I1.inc", true, sha256_of("text")});
  b.includes.push_back({"notes/I1.alt", false, {}});
  c.records = {{"index.htm", a}, {"p/3f/i12.htm", b}};
  return c;
}

sha256_digest fingerprint() {
  return sha256_of("run");
}

bool same(const page_cache_contents& a, const page_cache_contents& b) {
  return a.forms == b.forms && a.records == b.records;
}

TEST(PageCache, ReadsWhatItWrote) {
  EXPECT_TRUE(same(read_page_cache(page_cache_text(fingerprint(), sample()), fingerprint(), 6000),
                   sample()));
}

// Anything but a whole cache of this run's fingerprint reads as empty, and
// so does every page changed as late as the cache was written.
TEST(PageCache, RefusesWhatIsNotAWholeCacheOfThisRun) {
  const std::string text = page_cache_text(fingerprint(), sample());
  EXPECT_TRUE(read_page_cache(text, sha256_of("other run"), 6000).records.empty());
  EXPECT_TRUE(read_page_cache(page_cache_text({}, sample()), {}, 6000).records.empty());
  for (size_t cut = 0; cut < text.size(); ++cut)
    EXPECT_TRUE(read_page_cache(text.substr(0, cut), fingerprint(), 6000).records.empty()) << cut;
  EXPECT_TRUE(read_page_cache(text + "x", fingerprint(), 6000).records.empty());
  std::string other_head = text;
  other_head[0] = 'T';
  EXPECT_TRUE(read_page_cache(other_head, fingerprint(), 6000).records.empty());
  // The first page was changed at 5000, the second at 11.
  const page_cache_contents late = read_page_cache(text, fingerprint(), 5000);
  ASSERT_EQ(late.records.size(), 1u);
  EXPECT_EQ(late.records[0].first, "p/3f/i12.htm");
}

// Crafted records: paths that leave the output folder are dropped, and
// counts, lengths and form numbers beyond what is there end the reading,
// without reserving what they claim.
TEST(PageCache, HostileRecords) {
  page_cache_contents crafted = sample();
  crafted.records.push_back({"../outside.htm", {}});
  crafted.records.push_back({"/etc/passwd", {}});
  crafted.records.push_back({".treeweft-pages", {}});
  EXPECT_TRUE(same(read_page_cache(page_cache_text(fingerprint(), crafted), fingerprint(), 6000),
                   sample()));

  page_cache_contents unknown_form = sample();
  unknown_form.records[0].second.empty_forms.push_back(2);
  EXPECT_TRUE(read_page_cache(page_cache_text(fingerprint(), unknown_form), fingerprint(), 6000)
                  .records.empty());

  std::string text = page_cache_text(fingerprint(), {});
  const size_t count_at = text.size() - 8;
  text.replace(count_at, 8, std::string(8, '\xff'));
  EXPECT_TRUE(read_page_cache(text, fingerprint(), 6000).records.empty());
  // One record whose path claims 2^63 bytes.
  page_cache_contents one;
  one.records = {{"a", {}}};
  std::string huge = page_cache_text(fingerprint(), one);
  const size_t path_at = huge.size() - (8 + 1 + 5 * 8 + 8 + 8);
  huge.replace(path_at, 8, std::string("\0\0\0\0\0\0\0\x80", 8));
  EXPECT_TRUE(read_page_cache(huge, fingerprint(), 6000).records.empty());
}

}  // namespace
}  // namespace treeweft
