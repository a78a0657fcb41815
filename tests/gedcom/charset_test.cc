#include "charset.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace treeweft::testing {
namespace {

using namespace std::string_view_literals;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

TEST(Charset, NamesInAnyCase) {
  struct {
    const char* name;
    charset set;
  } const cases[] = {
      {"ANSEL", charset::ansel},        {"ansel", charset::ansel},
      {" UTF-8 ", charset::utf8},       {"utf8", charset::utf8},
      {"UNICODE", charset::utf8},       {"ANSI", charset::cp1252},
      {"IBM WINDOWS", charset::cp1252}, {"ASCII", charset::cp1252},
      {"IbmPc", charset::cp437},        {"MSDOS", charset::cp437},
      {"IBM DOS", charset::cp437},      {"Macintosh", charset::mac_roman},
      {"cp850", charset::cp850},        {"CP1250", charset::cp1250},
      {"latin1", charset::latin1},      {"ISO-8859-1", charset::latin1},
      {"EBCDIC", charset::unknown},     {"", charset::unknown},
      {"ANSELX", charset::unknown},     {"ANSE", charset::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_charset(c.name), c.set);
  }
}

TEST(Charset, DeclaredInTheHeadRecord) {
  std::string long_head = "0 HEAD\n";
  for (int i = 0; i < 200; ++i)
    long_head += "1 NOTE a line of the header\n";
  long_head += "1 CHAR IBMPC\n0 TRLR\n";
  struct {
    std::string text;
    charset set;
  } const cases[] = {
      {"0 HEAD\n1 SOUR X\n1 CHAR ANSEL\n2 VERS 1.0\n0 @I1@ INDI\n", charset::ansel},
      {long_head, charset::cp437},  // far down a long header
      {"  0 HEAD\r  1  CHAR  Macintosh  \r0 TRLR\r", charset::mac_roman},
      {"0 HEAD\r\n1 CHAR ANSEL 1.0\r\n", charset::ansel},         // by the first word
      {"0 HEAD\n2 CHAR ANSEL\n", charset::unknown},               // not a line of HEAD itself
      {"0 HEAD\n0 @I1@ INDI\n1 CHAR ANSEL\n", charset::unknown},  // after the header
      {"0 @I1@ INDI\n0 HEAD\n1 CHAR ANSEL\n", charset::unknown},  // HEAD comes first
      {"0 HEAD\n1 CHAR\n", charset::unknown},
      {"0 HEAD\n1 CHAR KLINGON\n1 CHAR ANSEL\n", charset::unknown},  // the first counts
      {"", charset::unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    EXPECT_EQ(declared_charset(c.text), c.set);
  }
}

TEST(Charset, VersionSevenByTheGedcVersLineOfTheHead) {
  struct {
    const char* text;
    bool seven;
  } const cases[] = {
      {"0 HEAD\n1 GEDC\n2 VERS 7.0\n0 TRLR\n", true},
      {"0 HEAD\r\n1 GEDC\r\n2 VERS 7.0.14\r\n", true},
      {"0 HEAD\n1 SOUR X\n2 VERS 1\n1 GEDC\n2 FORM LINEAGE-LINKED\n2 VERS 7.1\n", true},
      {"0 HEAD\n1 GEDC\n2 VERS 5.5.1\n", false},
      {"0 HEAD\n1 SOUR Legacy\n2 VERS 7.0\n1 GEDC\n2 VERS 5.5\n", false},  // a program's version
      {"0 HEAD\n1 GEDC\n2 VERS 70\n", false},
      {"0 HEAD\n1 GEDC\n0 @I1@ INDI\n2 VERS 7.0\n", false},  // after the header
      {"0 @I1@ INDI\n0 HEAD\n1 GEDC\n2 VERS 7.0\n", false},  // HEAD comes first
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(declares_version_7(c.text), c.seven);
  }
}

// Each input byte written by hand from the character set's table, each
// expected UTF-8 byte from the Unicode character it stands for.
TEST(Charset, DecodesEachCharacterSet) {
  struct {
    charset set;
    std::string_view in;
    std::string_view out;
  } const cases[] = {
      {charset::ansel,
       "Dolor\xE1"
       "es",
       "Dolor\xC3\xA8s"},  // è: the mark moves after e
      {charset::ansel,
       "\xE2"
       "e",
       "\xC3\xA9"},  // é
      {charset::ansel,
       "\xE3\xE2"
       "a",
       "\xE1\xBA\xA5"},  // ấ: two marks, in their order
      {charset::ansel,
       "\xF2\xE3"
       "a",
       "\xE1\xBA\xAD"},  // ậ: dot below, then circumflex
      {charset::ansel,
       "\xE3\xF2"
       "a",
       "\xE1\xBA\xAD"},  // ậ: the same in the other order
      {charset::ansel,
       "\xF0"
       "c",
       "\xC3\xA7"},  // ç
      {charset::ansel,
       "\xE9"
       "x",
       "x\xCC\x8C"},                                     // no precomposed x with caron
      {charset::ansel, "\xE8\xA5", "\xC3\x86\xCC\x88"},  // a mark on a spacing ANSEL letter
      {charset::ansel, "\xA1\xB2\xCF\xC3", "\xC5\x81\xC3\xB8\xC3\x9F\xC2\xA9"},  // Łøß©
      {charset::ansel, "ab\xE8\n", "ab\xC2\xA0\xCC\x88\n"},  // a mark at the end of a value
      {charset::ansel, "ab\xE8", "ab\xC2\xA0\xCC\x88"},      // and at the end of the input
      {charset::ansel, "\xE2\r\n", "\xC2\xA0\xCC\x81\r\n"},
      {charset::ansel, "\xFF\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // no meaning: shown, not dropped
      {charset::cp1252, "\x80\x96\xE9\x81", "\xE2\x82\xAC\xE2\x80\x93\xC3\xA9\xC2\x81"},  // €–é
      {charset::cp437, "\x81\x9A\xE1\x9B", "\xC3\xBC\xC3\x9C\xC3\x9F\xC2\xA2"},  // üÜß¢
      {charset::cp850, "\x9B\x9D", "\xC3\xB8\xC3\x98"},                          // øØ
      {charset::cp1250, "\x8A\xE8\xB9", "\xC5\xA0\xC4\x8D\xC4\x85"},             // Ščą
      {charset::mac_roman, "\x8A\x8E\xA5", "\xC3\xA4\xC3\xA9\xE2\x80\xA2"},      // äé•
      {charset::latin1, "\xE9\x80", "\xC3\xA9\xC2\x80"},
      {charset::utf8, "J\xC3\xB6ns \xE1\xBA\xA5", "J\xC3\xB6ns \xE1\xBA\xA5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(decode_to_utf8(c.in, c.set), c.out);
  }
}

TEST(Charset, InvalidUtf8ReadAsWindows1252) {
  struct {
    std::string_view in;
    std::string_view out;
    long first_invalid_line;
  } const cases[] = {
      {"0 A\n1 B caf\xE9\n1 C \xE9\n", "0 A\n1 B caf\xC3\xA9\n1 C \xC3\xA9\n", 2},
      {"a\r\nb\n\rc\r\xFF", "a\r\nb\n\rc\r\xC3\xBF", 4},    // pairs count as one line end
      {"\xC0\xAF", "\xC3\x80\xC2\xAF", 1},                  // an overlong "/"
      {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC", 1},  // a surrogate
      {"\xC3", "\xC3\x83", 1},                              // cut short
      {"\xF0\x9F\x98\x80 ok", "\xF0\x9F\x98\x80 ok", 0},
      // Long ASCII runs around the first bad byte, and good letters after it.
      {"0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI Caf\xE9 \xC3\xA9 \xFF\n",
       "0 HEAD\r\n1 CHAR UTF-8\r\n0 @I1@ INDI Caf\xC3\xA9 \xC3\xA9 \xC3\xBF\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    long line = -1;
    EXPECT_EQ(decode_to_utf8(c.in, charset::utf8, &line), c.out);
    EXPECT_EQ(line, c.first_invalid_line);
    EXPECT_EQ(is_valid_utf8(c.in), c.first_invalid_line == 0);
  }
}

TEST(Charset, ConvertsAnInputByWhatItDeclares) {
  struct {
    std::string_view in;
    charset forced;
    std::string_view out;
    const char* report;
  } const cases[] = {
      {"0 HEAD\n1 CHAR ANSEL\n0 X \xE2"
       "e\n",
       charset::unknown, "0 HEAD\n1 CHAR ANSEL\n0 X \xC3\xA9\n", ""},
      // Nothing declared: UTF-8 when all of it is, else all Windows-1252.
      {"0 X \xC3\xA9\n", charset::unknown, "0 X \xC3\xA9\n", ""},
      {"0 X \xC3\xA9 \xE9\n", charset::unknown, "0 X \xC3\x83\xC2\xA9 \xC3\xA9\n", ""},
      {"0 HEAD\n1 CHAR KLINGON\n0 X \xE9\n", charset::unknown,
       "0 HEAD\n1 CHAR KLINGON\n0 X \xC3\xA9\n", ""},
      // Declared UTF-8 keeps its valid characters and reports the first bad line.
      {"0 HEAD\n1 CHAR UTF-8\n0 X \xC3\xA9 \xE9\n0 Y \xE9\n", charset::unknown,
       "0 HEAD\n1 CHAR UTF-8\n0 X \xC3\xA9 \xC3\xA9\n0 Y \xC3\xA9\n",
       "in.ged: 3: Invalid UTF-8 read as Windows-1252\n"},
      // A forced character set wins over the declared one.
      {"0 HEAD\n1 CHAR ANSEL\n0 X \xE9\n", charset::cp1252, "0 HEAD\n1 CHAR ANSEL\n0 X \xC3\xA9\n",
       ""},
      // Windows-1252 letters under another name: said once, read as declared.
      {"0 HEAD\n1 CHAR Macintosh\n0 X Jos\xE9 Ren\xE9"
       "e Z\xFCrich Lef\xE8vre\n",
       charset::unknown,
       "0 HEAD\n1 CHAR Macintosh\n0 X Jos\xC3\x88 Ren\xC3\x88"
       "e Z\xC2\xB8rich Lef\xC3\x8Bvre\n",
       "in.ged: letters look like Windows-1252, not Macintosh: try -e ANSI\n"},
      {"0 HEAD\n1 CHAR MACINTOSH\n0 X Jos\xE9 Ren\xE9"
       "e Z\xFCrich Lef\xE8vre\n",
       charset::mac_roman,
       "0 HEAD\n1 CHAR MACINTOSH\n0 X Jos\xC3\x88 Ren\xC3\x88"
       "e Z\xC2\xB8rich Lef\xC3\x8Bvre\n",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text(c.in);
    CaptureStderr();
    convert_input_to_utf8(text, c.forced, "in.ged");
    EXPECT_EQ(text, c.out);
    EXPECT_EQ(GetCapturedStderr(), c.report);
  }
}

TEST(Charset, InputThatNeedsNoDecodingIsKeptInPlace) {
  struct {
    std::string_view in;
    charset forced;
  } const cases[] = {
      {"0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI J\xC3\xB6ns \xE1\xBA\xA5\n", charset::unknown},
      {"0 HEAD\n0 @I1@ INDI J\xC3\xB6ns\n", charset::unknown},
      {"0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI Jones\n", charset::unknown},
      {"0 HEAD\n0 @I1@ INDI Jones\n", charset::mac_roman},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string text(c.in);
    const char* before = text.data();
    convert_input_to_utf8(text, c.forced, "in.ged");
    EXPECT_EQ(text, c.in);
    EXPECT_EQ(text.data(), before);
  }
}

// Text written in Windows-1252 but declared in another set, beside text
// truly written in that set: names with their accents, as genealogy files
// hold them.
TEST(Charset, LettersThatLookLikeWindows1252) {
  // José Müller, François, Hélène, Renée in Windows-1252.
  const std::string_view windows =
      "Jos\xE9 M\xFCller Fran\xE7ois H\xE9l\xE8ne Ren\xE9"
      "e";
  struct {
    std::string_view text;
    charset declared;
    bool looks;
  } const cases[] = {
      {windows, charset::mac_roman, true},
      {windows, charset::cp437, true},
      {windows, charset::cp850, true},
      // In ANSEL an accent byte before a letter is as it should be: the
      // ones that end a word tell.
      {"Jos\xE9 Andr\xE9 D\xE9sir\xE9 Stra\xDF"
       "e M\xFCller",
       charset::ansel, true},
      // The same names in the declared sets themselves.
      {"Jos\x8E M\x9Fller Fran\x8Dois H\x8El\x8Fne Ren\x8E"
       "e",
       charset::mac_roman, false},
      {"Jos\x82 M\x81ller Fran\x87ois H\x82l\x8Ane Ren\x82"
       "e",
       charset::cp437, false},
      {"Jos\x82 M\x81ller Fran\x87ois H\x82l\x8Ane Ren\x82"
       "e",
       charset::cp850, false},
      {"Jos\xE2"
       "e M\xE8uller Fran\xF0"
       "cois H\xE2"
       "el\xE1"
       "ene Ren\xE2"
       "ee",
       charset::ansel, false},
      // Mac Roman's quotes and dashes are Windows-1252 capitals; its
      // capitals where capitals belong.
      {"\xD2Le Roi\xD3 d\xD5Orl\xE9"
       "ans 1253\xD0"
       "1300 TH\xE9VRE \xEBle",
       charset::mac_roman, false},
      // Too few bytes to tell.
      {"Jos\xE9 Ren\xE9"
       "e Lef\xE8vre",
       charset::mac_roman, false},
      // UTF-8 throughout, or a set that is Windows-1252 or like it.
      {"Jos\xC3\xA9 Ren\xC3\xA9"
       "e Z\xC3\xBCrich Lef\xC3\xA8vre",
       charset::mac_roman, false},
      {windows, charset::cp1252, false},
      {windows, charset::cp1250, false},
      {windows, charset::latin1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(looks_like_cp1252(c.text, c.declared), c.looks);
  }
}

}  // namespace
}  // namespace treeweft::testing
