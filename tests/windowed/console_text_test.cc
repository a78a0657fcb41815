/*
 * Checks how raw output bytes are made fit for display, and that saving, by contrast, leaves the
 * bytes as they are.
 */
#include "console_text.h"

#include <gtest/gtest.h>

#include "support.h"

namespace treeweft::windowed {
namespace {

TEST(ConsoleText, ControlCharactersShowInCaretNotation) {
  // The driver prints the NUL that ends a lone "-" as its option character.
  EXPECT_EQ(make_displayable(std::string("Unrecognized option: '\0'.\n", 26)),
            "Unrecognized option: '^@'.\n");
  // A caret stands before the byte with bit 0x40 flipped: 0x1b gives ^[ and 0x7f gives ^?. Tab and
  // newline stay.
  EXPECT_EQ(make_displayable("a\tb\r\n\x1b[1m\x7f"), "a\tb^M\n^[[1m^?");
  EXPECT_EQ(make_displayable("Jos\xe9 M\xc3\xbcller \xff"), "Jos\xe9 M\xc3\xbcller \xff");
}

TEST(ConsoleText, WritesTheLogByteForByte) {
  testing::scoped_temp_dir dir;
  // The length is given because the constructor would otherwise stop at the NUL.
  std::string log("banner\n\0\r\xff\n", 11);
  std::string err;
  ASSERT_TRUE(write_text_file("saved.log", log, &err)) << err;
  EXPECT_EQ(testing::read_file("saved.log"), log);
  EXPECT_FALSE(write_text_file("missing/saved.log", log, &err));
  EXPECT_EQ(err, "Can't write 'missing/saved.log': No such file or directory");
}

}  // namespace
}  // namespace treeweft::windowed
