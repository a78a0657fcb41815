#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "gedcom.h"
#include "read_helpers.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

using LineEnds = ReaderTest;

TEST_F(LineEnds, EachTerminatorEndsOneLine) {
  const char* const abc = "head\n1 0 ? ||\n  2 1 ? ||\n3 0 ? ||\n";
  struct {
    std::string_view text;
    const char* tree;
    long lines;
    const char* reports;
  } const cases[] = {
      {"0 A\n1 B\n0 C\n", abc, 3, ""},
      {"0 A\r\n1 B\r\n0 C\r\n", abc, 3, ""},
      {"0 A\n\r1 B\n\r0 C\n\r", abc, 3, ""},
      {"0 A\r1 B\r0 C\r", abc, 3, ""},  // older Macintosh files
      {"0 A\n1 B\n0 C", abc, 3, ""},    // the last line has no line end
      // Pairs are taken from the left; what remains is a line end of its own.
      {"0 A\r\n\r\n1 B\n\r\n0 C", "head\n1 0 ? ||\n  3 1 ? ||\n5 0 ? ||\n", 5, ""},
      {"0 A\r\r1 B\n\n0 C\r\n\n", "head\n1 0 ? ||\n  3 1 ? ||\n5 0 ? ||\n", 6, ""},
      // A CR inside a line ends it.
      {"0 NOTE a\rb\n", "head\n1 0 NOTE |a|\n", 2, "test.ged: 2: Malformed GEDCOM line ignored\n"},
      // A NUL ends the text but not the line.
      {"0 NOTE a\0b\r\n0 C\n"sv, "head\n1 0 NOTE |a|\n2 0 ? ||\n", 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    reset_all();
    EXPECT_EQ(read_reporting(std::string(c.text)), c.reports);
    EXPECT_EQ(dump_tree(), c.tree);
    EXPECT_EQ(reader.gedcom_lines, c.lines);
  }
}

TEST_F(LineEnds, NextLineTakesEachLineEndWhole) {
  std::string text = "ab\r\ncd\n\ref\rg\n\n\xff\0z"s;
  char* pos = text.data();
  char* const end = text.data() + text.size();
  const std::pair<const char*, long> lines[] = {{"ab", 4}, {"cd", 4}, {"ef", 3},
                                                {"g", 2},  {"", 1},   {"\xff", 3}};
  for (auto [line, length] : lines) {
    SCOPED_TRACE(line);
    char* start = pos;
    ASSERT_EQ(next_line(&pos, end), start);
    EXPECT_STREQ(start, line);  // the line end became a NUL
    EXPECT_EQ(pos - start, length);
  }
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(next_line(&pos, end), nullptr);
}

// Line ends near and beyond the first few hundred characters of a line.
TEST_F(LineEnds, NextLineFindsTheEndOfLongLines) {
  for (size_t length : {255, 256, 257, 1000}) {
    for (const char* line_end : {"\n", "\r", "\r\n", "\n\r"}) {
      SCOPED_TRACE(std::to_string(length) + ::testing::PrintToString(line_end));
      const std::string first = std::string(length, 'a');
      std::string text = first + line_end + "b" + line_end;
      char* pos = text.data();
      char* const end = text.data() + text.size();
      const char* line = next_line(&pos, end);
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line, first);
      EXPECT_EQ(static_cast<size_t>(pos - line), length + strlen(line_end));
      line = next_line(&pos, end);
      ASSERT_NE(line, nullptr);
      EXPECT_STREQ(line, "b");
      EXPECT_EQ(next_line(&pos, end), nullptr);
    }
  }
}

TEST_F(LineEnds, LinesOfAnyLength) {
  const std::string value(100000, 'x');
  EXPECT_EQ(read_reporting("0 HEAD\n0 NOTE " + value + "\n1 CONT y\n0 TRLR\n"), "");
  const node* note = reader.head.siblings->siblings;
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->rest, value);
  ASSERT_NE(note->children, nullptr);
  EXPECT_EQ(note->children->lineno, 3);
}

using Encodings = ReaderTest;

// The UTF-16 bytes of text, with a byte-order mark when asked.
std::string utf16(std::u16string_view text, bool big_endian, bool bom) {
  std::string out;
  auto put = [&](char16_t u) {
    char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += big_endian ? hi : lo;
    out += big_endian ? lo : hi;
  };
  if (bom)
    put(0xFEFF);
  for (char16_t u : text)
    put(u);
  return out;
}

TEST_F(Encodings, Utf16IsReadAsUtf8) {
  const std::u16string text =
      u"0 HEAD\r\n1 CHAR UNICODE\r\n0 @I1@ INDI\r\n1 NAME Jos\u00e9 /\U0001F600/\r\nx\r\n0 TRLR\r\n";
  const char* const tree =
      "head\n1 0 HEAD ||\n  2 1 CHAR |UNICODE|\n3 0 @I1@ INDI ||\n"
      "  4 1 NAME |Jos\xC3\xA9 /\xF0\x9F\x98\x80/|\n6 0 TRLR ||\n";
  for (bool big_endian : {false, true}) {
    for (bool bom : {true, false}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + (bom ? " with" : " without"));
      reset_all();
      EXPECT_EQ(read_reporting(utf16(text, big_endian, bom)),
                "test.ged: 5: Malformed GEDCOM line ignored\n");
      EXPECT_EQ(dump_tree(), tree);
      EXPECT_EQ(reader.gedcom_lines, 6);
    }
  }
}

TEST_F(Encodings, BadUtf16) {
  struct {
    std::string bytes;
    const char* tree;
  } const cases[] = {
      // Lone surrogates become U+FFFD.
      {utf16(u"0 NOTE a\xD800"
             u"b\xDC00"
             u"c\xDBFF\xDBFF\xDC00\n",
             false, true),
       "head\n1 0 NOTE |a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD"
       "c\xEF\xBF\xBD\xF4\x8F\xB0\x80|\n"},
      {utf16(u"0 NOTE a\xD83D", true, true), "head\n1 0 NOTE |a\xEF\xBF\xBD|\n"},
      // An odd last byte is dropped.
      {utf16(u"0 NOTE a", false, true) + "z", "head\n1 0 NOTE |a|\n"},
      {utf16(u"0 NOTE a", true, false) + "\n", "head\n1 0 NOTE |a|\n"},
      // U+0000 is a NUL: it ends the text.
      {utf16(u"0 NOTE a"s + u'\0' + u"b\n0 C", false, false), "head\n1 0 NOTE |a|\n2 0 ? ||\n"},
      {"\xFF\xFE", "head\n"},
      {"\xFE\xFF\0"s, "head\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    reset_all();
    EXPECT_EQ(read_reporting(c.bytes), "");
    EXPECT_EQ(dump_tree(), c.tree);
  }
}

TEST_F(Encodings, SurrogatePairsAcrossBlocks) {
  // An odd number of units before the pairs puts a pair across every block
  // boundary of the decoder.
  std::u16string faces;
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    faces += u"\U0001F600";
    expected += "\xF0\x9F\x98\x80";
  }
  for (auto [prefix, big_endian, bom] :
       {std::tuple{u"0 NOTE ", false, false}, std::tuple{u"0 NOTE  ", true, true}}) {
    reset_all();
    EXPECT_EQ(read_reporting(utf16(prefix + faces + u"\n0 TRLR\n", big_endian, bom)), "");
    ASSERT_NE(reader.head.siblings, nullptr);
    EXPECT_EQ(reader.head.siblings->rest, expected);
    EXPECT_EQ(reader.gedcom_lines, 2);
  }
}

TEST_F(Encodings, Utf8ByteOrderMarkAtTheStartIsSkipped) {
  struct {
    std::string_view bytes;
    const char* tree;
    const char* reports;
  } const cases[] = {
      {"\xEF\xBB\xBF"
       "0 HEAD\n1 CHAR UTF-8\n0 TRLR\n",
       "head\n1 0 HEAD ||\n  2 1 CHAR |UTF-8|\n3 0 TRLR ||\n", ""},
      {"\xEF\xBB\xBF", "head\n", ""},
      {"0 HEAD\n\xEF\xBB\xBF"
       "1 CHAR UTF-8\n",
       "head\n1 0 HEAD ||\n", "test.ged: 2: Malformed GEDCOM line ignored\n"},
      {"\xEF\xBB"
       "0 HEAD\n",
       "head\n", "test.ged: 1: Malformed GEDCOM line ignored\n"},
      {"\xFF", "head\n", "test.ged: 1: Malformed GEDCOM line ignored\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes));
    reset_all();
    EXPECT_EQ(read_reporting(std::string(c.bytes)), c.reports);
    EXPECT_EQ(dump_tree(), c.tree);
  }
}

// Under -u an input reaches the line reader decoded: by its CHAR line, by
// its byte-order mark, or by UTF-16, which is decoded once and only once.
TEST_F(Encodings, DecodedToUtf8UnderU) {
  struct {
    std::string bytes;
    const char* tree;
    const char* reports;
  } const cases[] = {
      {"0 HEAD\n1 CHAR ANSEL\n0 NOTE \xE2"
       "e\n",
       "head\n1 0 HEAD ||\n  2 1 CHAR |ANSEL|\n3 0 NOTE |\xC3\xA9|\n", ""},
      {"\xEF\xBB\xBF"
       "0 HEAD\n1 CHAR ANSEL\n0 NOTE \xC3\xA9 \xE9\n",
       "head\n1 0 HEAD ||\n  2 1 CHAR |ANSEL|\n3 0 NOTE |\xC3\xA9 \xC3\xA9|\n",
       "test.ged: 3: Invalid UTF-8 read as Windows-1252\n"},
      {utf16(u"0 HEAD\n1 CHAR ANSEL\n0 NOTE \u00e9\n", false, true),
       "head\n1 0 HEAD ||\n  2 1 CHAR |ANSEL|\n3 0 NOTE |\xC3\xA9|\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    reset_all();
    settings.convert_to_utf8 = 1;
    EXPECT_EQ(read_reporting(c.bytes), c.reports);
    EXPECT_EQ(dump_tree(), c.tree);
  }
}

// Under -u text is composed once where it is decoded: a letter and a
// combining accent that Unicode has as one character become that one,
// whatever the input's encoding. Without -u the bytes stay as they are.
TEST_F(Encodings, ComposedUnderU) {
  const std::string decomposed = "0 NOTE Jose\xCC\x81 A\xCC\x8A\xCC\x81 q\xCC\x81\n";
  struct {
    std::string bytes;
    int convert;
    const char* tree;
  } const cases[] = {
      // é; Å with an acute is Ǻ; q has no accented form and keeps its mark.
      {decomposed, 1, "head\n1 0 NOTE |Jos\xC3\xA9 \xC7\xBA q\xCC\x81|\n"},
      {"\xEF\xBB\xBF" + decomposed, 1, "head\n1 0 NOTE |Jos\xC3\xA9 \xC7\xBA q\xCC\x81|\n"},
      {utf16(u"0 NOTE Jose\u0301\n", false, true), 1, "head\n1 0 NOTE |Jos\xC3\xA9|\n"},
      {decomposed, 0, "head\n1 0 NOTE |Jose\xCC\x81 A\xCC\x8A\xCC\x81 q\xCC\x81|\n"},
      {"0 NOTE plain ASCII\n", 1, "head\n1 0 NOTE |plain ASCII|\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    reset_all();
    settings.convert_to_utf8 = c.convert;
    EXPECT_EQ(read_reporting(c.bytes), "");
    EXPECT_EQ(dump_tree(), c.tree);
  }
}

using BadInput = ReaderTest;

TEST_F(BadInput, EmptyInputAddsNothing) {
  EXPECT_EQ(read_reporting(""), "");
  EXPECT_EQ(dump_tree(), "head\n");
  EXPECT_EQ(reader.gedcom_lines, 0);
}

// Every node in the tree has its texts; an accepted line is never lost.
void expect_sound_tree() {
  std::vector<const node*> stack{&reader.head};
  while (!stack.empty()) {
    const node* n = stack.back();
    stack.pop_back();
    if (n != &reader.head) {
      ASSERT_NE(n->rest, nullptr);
      EXPECT_GT(n->lineno, 0);
      EXPECT_LE(n->lineno, reader.current_lineno);
    }
    if (n->siblings)
      stack.push_back(n->siblings);
    if (n->children)
      stack.push_back(n->children);
  }
}

TEST_F(BadInput, BinaryGarbage) {
  // Bytes drawn mostly from what the syntax reacts to, so that lines of
  // every kind come up.
  const std::string alphabet = "0123456789  @@\n\r\t\xff\x80NOTEAB"s + '\0';
  std::string text;
  unsigned x = 12345;
  for (int i = 0; i < 1 << 20; ++i) {
    x = x * 1103515245 + 12345;
    text += (x >> 24) % 4 ? alphabet[(x >> 16) % alphabet.size()] : static_cast<char>(x >> 16);
  }
  ::testing::internal::CaptureStderr();
  read_text(text);
  fflush(stderr);
  ::testing::internal::GetCapturedStderr();
  EXPECT_GT(reader.gedcom_lines, 1000);
  EXPECT_NE(reader.head.siblings, nullptr);
  expect_sound_tree();
}

TEST_F(BadInput, ReadErrorIsReported) {
  // Reading a directory fails after it was opened.
  FILE* f = fopen("/", "r");
  if (!f)
    GTEST_SKIP() << "cannot open a directory as a stream here";
  reader.current_gedcom = "/";
  ::testing::internal::CaptureStderr();
  read_gedcom_input(f, &reader.head);
  fflush(stderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "/: 0: Error reading GEDCOM file\n");
  fclose(f);
}

TEST(Corpus, EveryFileReads) {
  const std::filesystem::path dir = "../shared/corpus";
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "no corpus";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    reset_all();
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    reader.current_gedcom = path.c_str();
    ::testing::internal::CaptureStderr();
    read_gedcom_input(f, &reader.head);
    fflush(stderr);
    ::testing::internal::GetCapturedStderr();
    fclose(f);
    EXPECT_GT(reader.gedcom_lines, 0);
    EXPECT_NE(reader.head.siblings, nullptr);
    expect_sound_tree();
    ++files;
  }
  EXPECT_GT(files, 0);
}

// Reads a corpus file alone; returns its level-0 lines, or -1 when absent.
long count_records(const char* path) {
  reset_all();
  FILE* f = fopen(path, "rb");
  if (!f)
    return -1;
  reader.current_gedcom = path;
  read_gedcom_input(f, &reader.head);
  fclose(f);
  long records = 0;
  for (const node* n = reader.head.siblings; n; n = n->siblings)
    ++records;
  return records;
}

TEST(Corpus, LineCounts) {
  // royal92.ged: 30682 LF-ended lines, 4435 of them level 0.
  long records = count_records("../shared/corpus/royal92.ged");
  if (records < 0)
    GTEST_SKIP() << "no corpus";
  EXPECT_EQ(reader.gedcom_lines, 30682);
  EXPECT_EQ(records, 4435);
  // The same tree once with CR line ends and once with LF: 2161 lines, 65
  // records.
  for (const char* path : {"../shared/corpus/TGC551.ged", "../shared/corpus/TGC551LF.ged"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(count_records(path), 65);
    EXPECT_EQ(reader.gedcom_lines, 2161);
  }
}

}  // namespace
}  // namespace treeweft::testing
