// GEDZIP archives: gedcom.ged read from well-formed ones, every hostile or
// damaged one refused with its reason.
#include "gedzip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace treeweft::testing {
namespace {

// One entry of an archive made here, with what the directory may say of it
// in place of the truth.
struct made_entry {
  std::string name;
  std::string data;
  bool deflate = true;
  // Written to both headers. Bit 0 marks an entry as encrypted, which is how the "encrypted" case
  // sets 1 while the data itself stays plain deflate.
  uint16_t flags = 0;
  int method = -1;                  // -1: 8 when deflated, else 0
  // Wider than the 32-bit field it fills, so that -1 can mean "the truth" while 3000000000 and
  // 0xFFFFFFFF can still be claimed.
  int64_t size = -1;                // -1: the data's size
  // Goes into the local header only; the directory keeps the real name, so a case can make the two
  // disagree.
  std::string local_name = "\x01";  // "\x01": the name
};

// Appends the low `bytes` bytes of v, lowest first, as zip stores its numbers: 0x04034b50 in 4
// bytes becomes "PK\x03\x04". At most 4 bytes may be asked for, since a larger shift would exceed
// the width of v.
void put(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b += static_cast<char>(v >> (8 * i) & 0xFF);
}

std::string deflated(const std::string& data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream without the zlib header and checksum, which is
  // the form zip entries hold.
  deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound gives the worst case for these settings, so one deflate call with Z_FINISH has
  // room for the whole stream; the string is cut to the real length afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Builds local headers with their data in b and the matching directory records beside them, then
// joins the two and adds the end record. Only flags, method, unpacked size and local name can be
// made to lie; checksum, packed size and offsets stay true, so a case breaks just what it names.
std::string make_zip(const std::vector<made_entry>& entries) {
  std::string b, directory;
  for (const made_entry& e : entries) {
    std::string packed = e.deflate ? deflated(e.data) : e.data;
    // Taken over the unpacked data, as zip defines it, even when the claimed size differs.
    uint32_t crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    uint32_t size =
        e.size < 0 ? static_cast<uint32_t>(e.data.size()) : static_cast<uint32_t>(e.size);
    uint32_t method = e.method < 0 ? (e.deflate ? 8 : 0) : static_cast<uint32_t>(e.method);
    std::string local_name = e.local_name == "\x01" ? e.name : e.local_name;
    // Must be read before the local header is appended: the directory record points at the start
    // of that header, not at the data.
    uint32_t offset = static_cast<uint32_t>(b.size());
    put(b, 0x04034b50, 4);
    put(b, 20, 2);
    put(b, e.flags, 2);
    put(b, method, 2);
    put(b, 0, 4);  // time and date
    put(b, crc, 4);
    put(b, static_cast<uint32_t>(packed.size()), 4);
    put(b, size, 4);
    put(b, static_cast<uint32_t>(local_name.size()), 2);
    put(b, 0, 2);
    b += local_name + packed;
    put(directory, 0x02014b50, 4);
    put(directory, 20, 2);
    put(directory, 20, 2);
    put(directory, e.flags, 2);
    put(directory, method, 2);
    put(directory, 0, 4);
    put(directory, crc, 4);
    put(directory, static_cast<uint32_t>(packed.size()), 4);
    put(directory, size, 4);
    put(directory, static_cast<uint32_t>(e.name.size()), 2);
    put(directory, 0, 2);  // extra
    put(directory, 0, 2);  // comment
    put(directory, 0, 2);  // disk
    put(directory, 0, 2);  // internal attributes
    put(directory, 0, 4);  // external attributes
    put(directory, offset, 4);
    directory += e.name;
  }
  // Taken before the directory is appended, because the end record gives the position where the
  // directory starts.
  uint32_t directory_offset = static_cast<uint32_t>(b.size());
  b += directory;
  put(b, 0x06054b50, 4);
  put(b, 0, 2);
  put(b, 0, 2);
  put(b, static_cast<uint32_t>(entries.size()), 2);
  put(b, static_cast<uint32_t>(entries.size()), 2);
  put(b, static_cast<uint32_t>(directory.size()), 4);
  put(b, directory_offset, 4);
  put(b, 0, 2);
  return b;
}

const std::string ged = "0 HEAD\n1 GEDC\n2 VERS 7.0\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n";

TEST(Gedzip, ReadsGedcomGedStoredOrDeflatedAndKeepsTheMedia) {
  for (bool deflate : {false, true}) {
    std::string zip = make_zip({{"media/", "", false},
                                {"media/a b.jpg", std::string(5000, 'x'), deflate},
                                {"gedcom.ged", ged, deflate},
                                {"a..b/c.txt", "dots inside a name are no step up", deflate}});
    ASSERT_TRUE(looks_like_zip(zip));
    std::string out, error;
    // The media list keeps growing from one read to the next, so the second round of the loop, and
    // any test run before, must be counted from here and not from zero.
    size_t media_before = gedzip_media_entries().size();
    ASSERT_TRUE(read_gedzip(zip, "tree.gdz", out, error)) << error;
    EXPECT_EQ(out, ged);
    ASSERT_EQ(gedzip_media_entries().size(), media_before + 2);  // folders are no media
    const gedzip_media& m = gedzip_media_entries()[media_before];
    EXPECT_EQ(m.archive, "tree.gdz");
    EXPECT_EQ(m.entry.name, "media/a b.jpg");
    std::string picture;
    // Unpacks from the same archive bytes that the directory was read from; the media entry is
    // passed along to tell which part to unpack.
    ASSERT_TRUE(read_zip_entry(zip, m.entry, picture, error)) << error;
    EXPECT_EQ(picture, std::string(5000, 'x'));
  }
  EXPECT_FALSE(looks_like_zip(ged));
  EXPECT_FALSE(looks_like_zip("PK"));
}

TEST(Gedzip, RefusesHostileAndDamagedArchives) {
  // 1048576 equal bytes pack to a small stream, so an entry can claim 1000 bytes and be found out
  // only while it is unpacked.
  const std::string big(1 << 20, '\n');
  std::string flipped = make_zip({{"gedcom.ged", ged, false}});
  // The stored data starts at byte 40, after 30 bytes of local header and the 10 of "gedcom.ged".
  // Sizes and structure stay right, so only the checksum can tell.
  flipped[40] ^= 0x20;  // a byte of the stored data
  struct {
    const char* what;
    std::string zip;
    // Compared as the whole message, so a case must fail at the check it is named for. For
    // example, "x" deflates to 3 bytes, and deflate expands by little more than a thousand to one,
    // so a claim of 100000 is refused by ratio though it is far below the size limit. The claims
    // of 10 and 100 lie on either side of the 61 bytes in ged.
    const char* reason;
  } const cases[] = {
      {"no gedcom.ged", make_zip({{"other.ged", ged}}), "it holds no gedcom.ged"},
      {"a step up", make_zip({{"gedcom.ged", ged}, {"../../x", "out"}}),
       "entry '../../x' leads out of its folder"},
      {"a step up inside", make_zip({{"gedcom.ged", ged}, {"media/../../x", "out"}}),
       "entry 'media/../../x' leads out of its folder"},
      {"an absolute path", make_zip({{"gedcom.ged", ged}, {"/etc/x", "out"}}),
       "entry '/etc/x' is not a relative path"},
      {"a drive letter", make_zip({{"gedcom.ged", ged}, {"C:x", "out"}}),
       "entry 'C:x' is not a relative path"},
      {"a backslash", make_zip({{"gedcom.ged", ged}, {"..\\x", "out"}}),
       "entry '..\\x' has a backslash or NUL in its name"},
      {"twice", make_zip({{"gedcom.ged", ged}, {"gedcom.ged", ged}}),
       "entry 'gedcom.ged' is there twice"},
      {"encrypted", make_zip({{"gedcom.ged", ged, true, 1}}), "entry 'gedcom.ged' is encrypted"},
      {"another method", make_zip({{"gedcom.ged", ged, true, 0, 12}}),
       "entry 'gedcom.ged' is packed by method 12, neither stored nor deflated"},
      {"a bomb by its sizes", make_zip({{"gedcom.ged", big, true, 0, -1, 3000000000}}),
       "entry 'gedcom.ged' unpacks to 3000000000 bytes, more than 2147483648"},
      {"a bomb by its ratio", make_zip({{"gedcom.ged", "x", true, 0, -1, 100000}}),
       "entry 'gedcom.ged' unpacks to 100000 bytes from 3, more than any real file"},
      {"a lying size", make_zip({{"gedcom.ged", big, true, 0, -1, 1000}}),
       "entry 'gedcom.ged' unpacks to more than its 1000 bytes"},
      {"a short size", make_zip({{"gedcom.ged", ged, true, 0, -1, 10}}),
       "entry 'gedcom.ged' unpacks to more than its 10 bytes"},
      {"a long size", make_zip({{"gedcom.ged", ged, true, 0, -1, 100}}),
       "entry 'gedcom.ged' is damaged"},
      {"a damaged byte", flipped, "entry 'gedcom.ged' is damaged"},
      {"another local name", make_zip({{"gedcom.ged", ged, true, 0, -1, -1, "other.ged"}}),
       "entry 'gedcom.ged' lies outside the archive"},
      {"ZIP64 sizes", make_zip({{"gedcom.ged", ged, true, 0, -1, 0xFFFFFFFF}}),
       "entry 'gedcom.ged' has ZIP64 sizes, which are not read"},
      {"nothing", "", "it is cut short or no zip archive"},
      {"a header alone", "PK\x03\x04", "it is cut short or no zip archive"},
  };
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(read_gedzip(c.zip, "x.gdz", out, error)) << c.what;
    EXPECT_EQ(error, c.reason) << c.what;
  }
}

// Every prefix and every one-byte change of an archive is read or refused,
// never more: no read beyond the bytes, no crash.
TEST(Gedzip, EveryCutAndEveryChangedByteIsReadOrRefused) {
  const std::string zip =
      make_zip({{"gedcom.ged", ged}, {"media/p.jpg", std::string(300, 'p'), false}});
  // Stops before the full length. The end record is the last thing in the archive, so every
  // shorter prefix lacks part of it and has to be refused.
  for (size_t n = 0; n < zip.size(); ++n) {
    std::string out, error;
    EXPECT_FALSE(read_gedzip(std::string_view(zip).substr(0, n), "x.gdz", out, error)) << n;
    EXPECT_FALSE(error.empty()) << n;
  }
  for (size_t i = 0; i < zip.size(); ++i) {
    for (unsigned char c : {0x00, 0xFF, 0x80}) {
      // A fresh copy each time, so that exactly one position differs from the good archive.
      std::string changed = zip;
      changed[i] = static_cast<char>(c);
      std::string out, error;
      // Success is allowed here: writing 0x00 over a byte that is already zero changes nothing,
      // for one. Only a refusal without a reason fails the test.
      if (!read_gedzip(changed, "x.gdz", out, error)) {
        EXPECT_FALSE(error.empty()) << i;
      }
    }
  }
}

TEST(Gedzip, LimitsBoundEntriesAndTheirTotal) {
  std::string zip = make_zip({{"gedcom.ged", ged}, {"a.jpg", std::string(4000, 'a')}});
  zip_limits limits;
  // Each entry fits by itself, 61 and 4000 bytes, but their sum of 4061 does not.
  limits.max_total_size = 4000;
  EXPECT_EQ(read_zip_directory(zip, limits).error, "its entries unpack to more than 4000 bytes");
  // Back to the defaults, so that the bound set before is no longer in force and only the next one
  // is tight.
  limits = {};
  limits.max_entries = 1;
  EXPECT_EQ(read_zip_directory(zip, limits).error, "it has 2 entries, more than 1");
  limits = {};
  // One byte below the size of a.jpg, which tests the edge of the limit.
  limits.max_entry_size = 3999;
  EXPECT_EQ(read_zip_directory(zip, limits).error,
            "entry 'a.jpg' unpacks to 4000 bytes, more than 3999");
}

}  // namespace
}  // namespace treeweft::testing
