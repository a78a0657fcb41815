// The place texts, file names and date order of the modern site's pages.
#include "site_pages.h"

#include <gtest/gtest.h>

#include <climits>

#include "sitemap.h"

namespace treeweft::testing {
namespace {

// Commas part the levels. Spaces and tabs around a level go, and a run of them inside one becomes
// a single space, so differently spaced spellings of one place come out as the same text.
TEST(SitePlaces, NormalizedText) {
  const struct {
    const char* text;
    const char* normalized;
  } cases[] = {
      {"Boston, Suffolk, Massachusetts, USA", "Boston, Suffolk, Massachusetts, USA"},
      {"Boston , Suffolk,  Massachusetts , USA", "Boston, Suffolk, Massachusetts, USA"},
      {"  New   York ,\tNY", "New York, NY"},
      {"Paris,, France", "Paris, France"},  // an empty level is dropped
      {", , ", ""},
      {"", ""},
      {"Uppsala", "Uppsala"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(normalized_place(c.text), c.normalized) << c.text;
}

TEST(SitePlaces, LevelsWidestFirst) {
  EXPECT_EQ(place_levels("Boston, Suffolk, Massachusetts, USA"),
            (std::vector<std::string>{"USA", "Massachusetts", "Suffolk", "Boston"}));
  EXPECT_EQ(place_levels("Uppsala"), std::vector<std::string>{"Uppsala"});
  // An empty text means no levels, not one level with an empty name.
  EXPECT_TRUE(place_levels("").empty());
}

// ASCII letters come out in lower case, and each byte of a UTF-8 letter as two hex digits, so ö,
// the bytes C3 B6, becomes "c3b6". The "-" is added only when the whole stem is a device name:
// "Con, Dordogne" gets none.
TEST(SitePlaces, FileStems) {
  const struct {
    const char* text;
    const char* stem;
  } cases[] = {
      {"Boston, Suffolk, Massachusetts, USA", "boston-suffolk-massachusetts-usa"},
      {"K\xc3\xb6ln", "kc3b6ln"},  // other bytes as hex digits
      {"St. Paul", "st-paul"},     // a run of others is one "-"
      {"..//..", "-"},             // never empty, never a folder name
      {"F1", "f1"},
      {"Con", "con-"},  // Windows' device names end in "-", which no other stem does
      {"NUL", "nul-"},
      {"Com1", "com1-"},
      {"Con, Dordogne", "con-dordogne"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(name_stem(c.text), c.stem) << c.text;
  EXPECT_LE(name_stem(std::string(500, 'a')).size(), 80u);
  // Two characters and the slash checked below, so a file name can follow directly.
  EXPECT_EQ(hash_folder("USA").size(), 3u);
  EXPECT_EQ(hash_folder("USA"), hash_folder("USA"));
  EXPECT_EQ(hash_folder("USA").back(), '/');
}

TEST(SitePlaces, DateOrder) {
  // A date without its month or day sorts no later than the fuller dates within it; qualifiers and
  // lower-case months must not upset the order.
  const char* in_order[] = {"1700",       "BEF 1800",         "1800",
                            "JAN 1800",   "ABT 12 JAN 1800",  "13 jan 1800",
                            "3 MAR 1802", "BET 1880 AND 1890"};
  // Neighbours may tie, so equal keys pass here; the strict checks below show that the day and the
  // year do count.
  for (size_t i = 1; i < std::size(in_order); ++i)
    EXPECT_LE(sort_key_of_date(in_order[i - 1]), sort_key_of_date(in_order[i]))
        << in_order[i - 1] << " / " << in_order[i];
  EXPECT_LT(sort_key_of_date("12 JAN 1800"), sort_key_of_date("13 JAN 1800"));
  EXPECT_LT(sort_key_of_date("31 DEC 1799"), sort_key_of_date("1 JAN 1800"));
  // Yearless and missing dates come after every dated event.
  EXPECT_EQ(sort_key_of_date("(unknown)"), LONG_MAX);
  EXPECT_EQ(sort_key_of_date(nullptr), LONG_MAX);
  EXPECT_LT(sort_key_of_date("9999"), sort_key_of_date(""));
}

}  // namespace
}  // namespace treeweft::testing

namespace treeweft::testing {
namespace {

TEST(SitePlaces, Coordinates) {
  const struct {
    const char* text;
    // Picks the letters allowed, N and S or E and W, and the limit, 90 or 180 degrees.
    bool latitude;
    // Forms that strtod would accept, such as "1e2", "nan" and "0x1A", are refused, and so is a
    // sign after a letter.
    bool good;
    const char* degrees;  // as coordinate_text writes them
  } cases[] = {
      {"N59.8586", true, true, "59.8586"},
      {"E17.6389", false, true, "17.6389"},
      {"S33.5", true, true, "-33.5"},
      {"W71.0589", false, true, "-71.0589"},
      {"-33.5", true, true, "-33.5"},
      {"+151.2093", false, true, "151.2093"},
      {"n10", true, true, "10"},
      {" N0.0 ", true, true, "0"},
      {"S0", true, true, "0"},  // no "-0"
      {"W180", false, true, "-180"},
      {"N90.0000001", true, false, ""},  // beyond the pole
      {"E180.5", false, false, ""},
      {"E17.6389", true, false, ""},  // a longitude's letter on a latitude
      {"N59.8586", false, false, ""},
      {"N", true, false, ""},
      {"", true, false, ""},
      {".", true, false, ""},
      {"12S", true, false, ""},
      {"N-5", true, false, ""},
      {"1e2", true, false, ""},
      {"1.2.3", true, false, ""},
      {"nan", false, false, ""},
      {"0x1A", false, false, ""},
      {"0045", true, false, ""},
  };
  for (const auto& c : cases) {
    // Outside both ranges, so a reader that returned true without setting it would fail the text
    // comparison.
    double degrees = 1234;
    EXPECT_EQ(read_coordinate(c.text, c.latitude, degrees), c.good) << c.text;
    if (c.good) {
      EXPECT_EQ(coordinate_text(degrees), c.degrees) << c.text;
    }
  }
  double unset = 0;
  EXPECT_FALSE(read_coordinate(nullptr, true, unset));
}

TEST(Sitemap, FilesAndEscaping) {
  // The index and one file per 50,000 URLs, one at least.
  const struct {
    // For 50001 URLs that is two files of addresses and the index, 3 in all; for none it is still
    // one and the index, 2.
    long urls, files;
  } counts[] = {{0, 2}, {1, 2}, {50000, 2}, {50001, 3}, {100000, 3}, {100001, 4}};
  for (const auto& c : counts)
    EXPECT_EQ(sitemap_file_count(c.urls), c.files) << c.urls;
  const std::string list = sitemap_text({"https://e.org/?a=1&b='2'"});
  // The whole element is looked for, so an unescaped & or ' in it fails the test.
  EXPECT_NE(list.find("<loc>https://e.org/?a=1&amp;b=&apos;2&apos;</loc>"), std::string::npos)
      << list;
  const std::string index = sitemap_index_text("https://e.org/<x>/", 2);
  EXPECT_NE(index.find("<loc>https://e.org/&lt;x&gt;/sitemap-2.xml</loc>"), std::string::npos)
      << index;
  // Two sitemaps were asked for, so the numbers must stop at 2.
  EXPECT_EQ(index.find("sitemap-3.xml"), std::string::npos);
}

}  // namespace
}  // namespace treeweft::testing
