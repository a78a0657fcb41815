#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "gedcom.h"
#include "read_helpers.h"
#include "support.h"

namespace treeweft::testing {
namespace {

using namespace std::string_view_literals;

using LineSyntax = ReaderTest;

TEST_F(LineSyntax, AcceptsAndRejects) {
  // Each text is line 3 of its input, after two blank lines and before a
  // line that closes its level; `tree` is its node, if any.
  struct {
    std::string_view text;
    const char* tree;
    const char* reports;
  } const cases[] = {
      {"0 @I1@ INDI", "3 0 @I1@ INDI ||\n", ""},
      {"  1 NAME John /Smith/  ", "  3 1 NAME |John /Smith/  |\n", ""},
      {"0 @I1@INDI", "3 0 @I1@ INDI ||\n", ""},  // no blank needed after the "@"
      {"0 @@ NOTE", "3 0 @@ NOTE ||\n", ""},     // empty identifier, not a null one
      {"0   @N1@   NOTE   a  b ", "3 0 @N1@ NOTE |a  b |\n", ""},
      {"0 @I 1@ INDI", "3 0 @I 1@ INDI ||\n", ""},
      {"01 DATE 1900", "  3 1 DATE |1900|\n", ""},
      {"1 DATE", "  3 1 DATE ||\n", ""},
      {"1 DATE  ", "  3 1 DATE ||\n", ""},
      {"1 NOTE a @b@\tc", "  3 1 NOTE |a @b@\tc|\n", ""},
      {"1 name x", "  3 1 ? |x|\n", ""},  // lookup is case-sensitive
      {"1 _CUSTOM x", "  3 1 ? |x|\n", ""},
      {"1 \tNAME x", "  3 1 ? |x|\n", ""},  // the tab belongs to the word
      {"1 BIRT\tY", "  3 1 ? ||\n", ""},
      {"1 NOTE \xff\xfe", "  3 1 NOTE |\xff\xfe|\n", ""},
      {"1 \xff x", "  3 1 ? |x|\n", ""},
      {"1 NOTE a\0b c"sv, "  3 1 NOTE |a|\n", ""},  // a NUL ends the text
      {"2 NAME x", "  3 2 NAME |x|\n", "test.ged: 3: Level number increased by more than one\n"},
      // A level too large for the field saturates.
      {"99999999999999999999 NOTE x", "  3 2147483647 NOTE |x|\n",
       "test.ged: 3: Level number increased by more than one\n"},
      {"", "", ""},
      {"     ", "", ""},
      {"1 @ NOTE text", "", "test.ged: 3: Non-terminated cross-reference -- line ignored\n"},
      {"0 @I1", "", "test.ged: 3: Non-terminated cross-reference -- line ignored\n"},
      {"0 @I1@", "", "test.ged: 3: Ignored GEDCOM line with no tag\n"},
      {"0 @I1@  ", "", "test.ged: 3: Ignored GEDCOM line with no tag\n"},
      {"1", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"1 ", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"1   ", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"1X NAME", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"NAME x", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"1\tNAME x", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"\t1 NAME x", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"-1 NAME x", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"@I1@ INDI", "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
      {"1\0 NAME x"sv, "", "test.ged: 3: Malformed GEDCOM line ignored\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    reset_all();
    std::string text = "\n\n" + std::string(c.text) + "\n0 TRLR\n";
    EXPECT_EQ(read_reporting(text), c.reports);
    EXPECT_EQ(dump_tree(), "head\n" + std::string(c.tree) + "4 0 TRLR ||\n");
    EXPECT_EQ(reader.gedcom_lines, 4);
    EXPECT_EQ(reader.current_lineno, 4);
  }
}

TEST_F(LineSyntax, TextsStayInTheInputBuffer) {
  read_text("  1 @X1@ NAME John /Smith/  \n");
  const node* n = reader.head.children;
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(reader.inputs.size(), 1u);
  const char* line = reader.inputs[0].bytes.data();
  // The separators became NULs, so the buffer read as a string shows only
  // the leading blanks and the level digits.
  EXPECT_STREQ(line, "  1");
  EXPECT_EQ(xref_of(n), line + 5);
  EXPECT_STREQ(xref_of(n), "X1");
  EXPECT_EQ(n->rest, line + 14);
  EXPECT_STREQ(n->rest, "John /Smith/  ");
  EXPECT_EQ(tag_of(n), findtag("NAME", gedcom_tags, gedcom_tags_size));
  EXPECT_EQ(n->hook, nullptr);
  EXPECT_EQ(n->children, nullptr);
  EXPECT_EQ(n->siblings, nullptr);
}

TEST_F(LineSyntax, TagWordOfKnownAndUnknownTags) {
  read_text(
      "0 @I1@ INDI\n"
      "  1   RESN   privacy\n"
      "1 @X2@ CREM\n"
      "1 @X3@_CUSTOM text\n"
      "1 CREM\n"
      "1 NAME John\n");
  const node* indi = reader.head.siblings;
  ASSERT_NE(indi, nullptr);
  std::vector<std::string_view> words{tag_word(indi)};
  for (const node* c = indi->children; c; c = c->siblings)
    words.push_back(tag_word(c));
  EXPECT_EQ(words,
            (std::vector<std::string_view>{"INDI", "RESN", "CREM", "_CUSTOM", "CREM", "NAME"}));
}

TEST_F(LineSyntax, RejectedLinesTakeNoStorage) {
  read_text("0 A\n\n1\n1 @x\n0 @I1@\n   \n0 B\n");
  const node* a = reader.head.siblings;
  ASSERT_NE(a, nullptr);
  const node* b = a->siblings;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->lineno, 7);
  // Nodes are handed out in sequence, so nothing came between; the texts
  // take no storage of their own.
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(b->rest,
            reader.inputs[0].bytes.data() + sizeof("0 A\n\n1\n1 @x\n0 @I1@\n   \n0 B") - 1);
}

// The line end does not count; a line that spans several input blocks is
// measured whole, whether it ends in LF, CR LF or the end of the input.
TEST_F(LineSyntax, LineLongerThanTheLimitEndsTheRun) {
  struct {
    size_t limit;
    size_t length;  // of "1 NOTE xxx..."
    const char* end;
    bool refused;
  } cases[] = {
      {16, 16, "\n", false},      {16, 16, "\r\n", false},       {16, 17, "\n", true},
      {16, 17, "", true},         {100000, 100000, "\n", false}, {100000, 100001, "\n", true},
      {100000, 300000, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " of " + std::to_string(c.limit));
    reset_all();
    reader.line_limit = c.limit;
    std::string text = "0 HEAD\n1 NOTE " + std::string(c.length - 7, 'x') + c.end + "0 TRLR\n";
    if (c.refused) {
      std::string message = "test.ged: 2: Line longer than " + std::to_string(c.limit) +
                            " bytes -- reading stopped\n";
      EXPECT_EXIT(read_text(text), ::testing::ExitedWithCode(1), message);
    } else {
      EXPECT_EQ(read_reporting(text), "");
      ASSERT_NE(reader.head.siblings, nullptr);
      EXPECT_EQ(std::string_view(reader.head.siblings->children->rest).size(), c.length - 7);
    }
  }
}

using Nesting = ReaderTest;

TEST_F(Nesting, BuildsTheTreeByLevel) {
  std::string reports = read_reporting(
      "0 HEAD\n1 SOUR X\n2 VERS 1\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1900\n"
      "2 PLAC Here\n0 TRLR\n");
  EXPECT_EQ(reports, "");
  EXPECT_EQ(dump_tree(),
            "head\n"
            "1 0 HEAD ||\n"
            "  2 1 SOUR |X|\n"
            "    3 2 VERS |1|\n"
            "  4 1 CHAR |ASCII|\n"
            "5 0 @I1@ INDI ||\n"
            "  6 1 NAME |A /B/|\n"
            "  7 1 BIRT ||\n"
            "    8 2 DATE |1900|\n"
            "    9 2 PLAC |Here|\n"
            "10 0 TRLR ||\n");
}

TEST_F(Nesting, RisesByMoreThanOne) {
  struct {
    const char* text;
    const char* tree;
    const char* reports;
  } const cases[] = {
      // The level-1 line comes back from the level-2 reading and joins the
      // chain of level-0 lines.
      {"0 @I1@ INDI\n2 DATE x\n1 NAME y\n0 TRLR\n",
       "head\n1 0 @I1@ INDI ||\n  2 2 DATE |x|\n3 1 NAME |y|\n4 0 TRLR ||\n",
       "test.ged: 2: Level number increased by more than one\n"},
      // A level-2 line that comes back joins the level-1 chain; the next
      // level-3 line is two deeper than it.
      {"0 A\n1 B\n3 C\n2 D\n3 G\n1 E\n0 F\n",
       "head\n1 0 ? ||\n  2 1 ? ||\n    3 3 ? ||\n  4 2 ? ||\n    5 3 ? ||\n  6 1 ? ||\n"
       "7 0 ? ||\n",
       "test.ged: 3: Level number increased by more than one\n"
       "test.ged: 5: Level number increased by more than one\n"},
      // One nested reading is open at the end, so one end report.
      {"0 A\n2 B\n\n", "head\n1 0 ? ||\n  2 2 ? ||\n",
       "test.ged: 2: Level number increased by more than one\n"
       "test.ged: 3 GEDCOM file does not end at level 0\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reset_all();
    EXPECT_EQ(read_reporting(c.text), c.reports);
    EXPECT_EQ(dump_tree(), c.tree);
  }
}

TEST_F(Nesting, EndAboveLevelZeroIsReportedByEachOpenLevel) {
  EXPECT_EQ(read_reporting("0 A\n1 B\n2 C\n"),
            "test.ged: 3 GEDCOM file does not end at level 0\n"
            "test.ged: 3 GEDCOM file does not end at level 0\n");
  EXPECT_EQ(dump_tree(), "head\n1 0 ? ||\n  2 1 ? ||\n    3 2 ? ||\n");
}

TEST_F(Nesting, LinesBeforeTheFirstRecordBelongToTheHead) {
  EXPECT_EQ(read_reporting("1 X\n2 Y\n1 Z\n0 HEAD\n"), "");
  EXPECT_EQ(dump_tree(), "head\n  1 1 ? ||\n    2 2 ? ||\n  3 1 ? ||\n4 0 HEAD ||\n");
}

TEST_F(Nesting, LaterInputContinuesTheChain) {
  EXPECT_EQ(read_reporting("0 A\n1 B\n", "one.ged"),
            "one.ged: 2 GEDCOM file does not end at level 0\n");
  // Its first lines replace the first child of the earlier input's last
  // record; line numbers start again.
  EXPECT_EQ(read_reporting("x\n1 C\n0 D\n", "two.ged"),
            "two.ged: 1: Malformed GEDCOM line ignored\n");
  EXPECT_EQ(dump_tree(), "head\n1 0 ? ||\n  2 1 ? ||\n3 0 ? ||\n");
  EXPECT_EQ(reader.gedcom_lines, 5);
  EXPECT_EQ(reader.current_lineno, 3);
}

TEST_F(Nesting, ReturnsTheFirstLineBelowItsLevel) {
  std::string text = "1 A\n2 B\n1 C\n0 D\n1 E\n";
  reader.current_gedcom = "test.ged";
  node parent;
  char* pos = text.data();
  node* below = read_gedcom(&pos, text.data() + text.size(), &parent, 1);
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->lineno, 4);
  EXPECT_EQ(below->level, 0);
  EXPECT_EQ(below->siblings, nullptr);
  ASSERT_NE(parent.siblings, nullptr);
  EXPECT_EQ(parent.siblings->lineno, 1);
  EXPECT_EQ(parent.siblings->children->lineno, 2);
  EXPECT_EQ(parent.siblings->siblings->lineno, 3);
  EXPECT_EQ(parent.siblings->siblings->siblings, nullptr);
  EXPECT_STREQ(pos, "1 E\n");  // the line after the one returned
}

TEST_F(Nesting, DeepNestingNeedsNoCallStack) {
  constexpr int depth = 200000;
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += std::to_string(i) + " NOTE\n";
  text += "0 TRLR\n";
  EXPECT_EQ(read_reporting(text), "");
  const node* n = reader.head.siblings;
  int wrong = 0;
  for (int i = 0; i < depth; ++i, n = n->children) {
    ASSERT_NE(n, nullptr);
    if (n->level != i || n->lineno != i + 1 || (i > 0 && n->siblings)) {
      ++wrong;
    }
  }
  EXPECT_EQ(n, nullptr);
  EXPECT_EQ(wrong, 0);
  ASSERT_NE(reader.head.siblings->siblings, nullptr);
  EXPECT_EQ(reader.head.siblings->siblings->lineno, depth + 1);
}

TEST_F(Nesting, DeepEndReportsOncePerNestedLevel) {
  constexpr int depth = 1000;
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += std::to_string(i) + " NOTE\n";
  std::string expected;
  for (int i = 1; i < depth; ++i)
    expected += "test.ged: 1000 GEDCOM file does not end at level 0\n";
  EXPECT_EQ(read_reporting(text), expected);
}

// Read record by record, the inputs hand on the same records, line for
// line, as the chain that reading them whole builds, and each record's
// nodes are reused for the next.
using RecordByRecord = ReaderTest;

std::string handed;                     // each record given to the handler
std::vector<const node*> record_nodes;  // where each record's line was

void take_record(node* record) {
  handed += "record\n" + dump_lines(record, false);
  record_nodes.push_back(record);
}

// Reads the inputs as the driver does and returns the reports.
std::string read_by_record(const std::vector<std::string>& inputs) {
  handed.clear();
  record_nodes.clear();
  reader.on_record = take_record;
  ::testing::internal::CaptureStderr();
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string name = "in" + std::to_string(i) + ".ged";
    FILE* f = testing::stream_of(inputs[i]);
    if (!f)
      return "no stream for the input";
    reader.current_gedcom = name.c_str();
    reader.current_lineno = 0;
    read_gedcom_records(f);
    fclose(f);
  }
  end_of_input();
  fflush(stderr);
  return ::testing::internal::GetCapturedStderr();
}

TEST_F(RecordByRecord, HandsOnTheRecordsOfTheWholeChain) {
  const std::vector<std::vector<std::string>> cases = {
      {"0 HEAD\n1 SOUR X\n2 VERS 1\n0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n"},
      // Lines before the first record go nowhere.
      {"1 X\n2 Y\n0 @I1@ INDI\n1 NAME A\n"},
      // A level-1 line back from a level-2 reading starts a record of its own.
      {"0 @I1@ INDI\n2 DATE x\n1 NAME y\n2 NOTE z\n0 TRLR\n"},
      // The next input's first lines replace the last record's sub-lines.
      {"0 A\n1 B\n2 C\n", "x\n1 D\n2 E\n0 F\n1 G\n", "1 H\n"},
      {"1 X\n", "", "0 A\n1 B\n"},
      {"", "1 X\n"},
  };
  for (const auto& inputs : cases) {
    SCOPED_TRACE(inputs[0]);
    reset_all();
    std::string whole_reports;
    for (size_t i = 0; i < inputs.size(); ++i)
      whole_reports += read_reporting(inputs[i], ("in" + std::to_string(i) + ".ged").c_str());
    std::string whole;
    for (const node* np = reader.head.siblings; np; np = np->siblings)
      whole += "record\n" + dump_lines(np, false);
    long lines = reader.gedcom_lines;
    reset_all();
    EXPECT_EQ(read_by_record(inputs), whole_reports);
    EXPECT_EQ(handed, whole);
    EXPECT_EQ(reader.gedcom_lines, lines);
    EXPECT_EQ(reader.records_read, static_cast<long>(record_nodes.size()));
  }
}

TEST_F(RecordByRecord, ReusesTheNodesOfEachRecord) {
  std::string text;
  for (int i = 0; i < 1000; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n1 BIRT\n2 DATE 1900\n";
  EXPECT_EQ(read_by_record({text + "0 TRLR\n"}), "");
  ASSERT_EQ(record_nodes.size(), 1001u);
  for (const node* n : record_nodes)
    EXPECT_EQ(n, record_nodes[0]);
}

}  // namespace
}  // namespace treeweft::testing
