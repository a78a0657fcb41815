/*
 * Checks the built-in page templates against fixed byte, line and indent counts, first each text
 * alone, then the individual template joined from its pieces. Both tests share the newline
 * counter, so the sums over the pieces must agree with the joined text.
 */
#include "builtin_templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "output.h"

namespace treeweft {
namespace {

// Counts newlines, so a last line without one would not be counted; the cases below also require a
// final newline.
size_t count_lines(const std::string& text) {
  size_t lines = 0;
  for (char c : text)
    lines += c == '\n';
  return lines;
}

// Lines that begin with a blank, counted over the whole text.
size_t count_indented_lines(const std::string& text) {
  size_t lines = 0;
  // The test for i == 0 comes first, so that text[i - 1] is never read before the start.
  for (size_t i = 0; i < text.size(); ++i)
    lines += text[i] == ' ' && (i == 0 || text[i - 1] == '\n');
  return lines;
}

// Known sizes catch a dropped, doubled or altered line in any text.
TEST(BuiltinTemplates, SizesAndLineCounts) {
  struct {
    const char* name;
    const char* text;
    size_t bytes;
    size_t lines;
    size_t indented;
  } const cases[] = {
      {"piece 0", individual_template_base[0], 1592, 71, 0},
      {"piece 1", individual_template_base[1], 241, 13, 0},
      {"piece 2", individual_template_base[2], 12, 1, 0},
      {"piece 3", individual_template_base[3], 34, 2, 0},
      {"piece 4", individual_template_base[4], 423, 32, 0},
      {"subdirectory piece 3", individual_template_subdirectory_piece, 33, 1, 0},
      {"index", builtin_index_template, 984, 47, 2},
      {"surname", builtin_surname_template, 310, 18, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text;
    EXPECT_EQ(text.size(), c.bytes);
    EXPECT_EQ(count_lines(text), c.lines);
    EXPECT_EQ(count_indented_lines(text), c.indented);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find("\n\n"), std::string::npos);
    EXPECT_EQ(text.find_first_of("\t\r"), std::string::npos);
    // Plain char may be signed, but a byte above 127 fails either way: it is negative or greater
    // than '~'.
    for (char ch : text) {
      ASSERT_TRUE(ch == '\n' || (ch >= ' ' && ch <= '~')) << static_cast<int>(ch);
    }
  }
}

TEST(BuiltinTemplates, JoinedIndividualTemplate) {
  std::string joined;
  for (const char* piece : individual_template_base)
    joined += piece;
  EXPECT_EQ(joined.size(), 2302u);
  EXPECT_EQ(count_lines(joined), 119u);

  std::string variant;
  for (int i = 0; i < individual_template_base_size; ++i) {
    // The variant differs in piece 3 alone: 2302 - 34 + 33 = 2301 bytes.
    variant += i == 3 ? individual_template_subdirectory_piece : individual_template_base[i];
  }
  EXPECT_EQ(variant.size(), 2301u);
  // Each search string runs across the join into piece 4, so it also proves the order of the
  // pieces.
  EXPECT_NE(joined.find("<A HREF=\"index.htm\">INDEX</A>\n<P>\n!IF @.NOTE\n"), std::string::npos);
  EXPECT_NE(variant.find("<A HREF=\"../index.htm\">INDEX</A>\n!IF @.NOTE\n"), std::string::npos);
}

}  // namespace
}  // namespace treeweft
