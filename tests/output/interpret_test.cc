// The character loop, the control lines, variables and error reports.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "output.h"
#include "template_fixture.h"

namespace treeweft::testing {
namespace {

class Interpret : public template_test {};

TEST_F(Interpret, CopiesPlainTextByteForByte) {
  const char text[] = "a!b $$ \t!x\n\xe9\x01 ~\n\n  end";
  page p = run_individual(text, f->john);
  EXPECT_EQ(p.out, "a!b $ \t!x\n\xe9\x01 ~\n\n  end");
  EXPECT_EQ(p.err, "");
}

TEST_F(Interpret, ControlLinesAreNotWrittenButTheirIndentationIs) {
  page p = run_individual("  !IF @\nX\n\t !ENDIF\nY !IF\n", f->john);
  EXPECT_EQ(p.out, "  X\n\t Y !IF\n");
  EXPECT_EQ(p.err, "");
}

TEST_F(Interpret, LoneBangOrDollarAtTheEnd) {
  page p = run_individual("a\n!", f->john);
  EXPECT_EQ(p.out, "a\n");
  EXPECT_EQ(p.err, error("individual", 2, "Unrecognized control command"));
  // At the start of a run the result registers hold the integer 0.
  reset_all();
  f = std::make_unique<family_fixture>();
  p = run_individual("a$", f->john);
  EXPECT_EQ(p.out, "a1");
}

TEST_F(Interpret, TruthTest) {
  struct {
    const char* expr;
    bool truth;
  } const cases[] = {
      {"@.TITLE", true},      // "Sir"
      {"@.AFN", false},       // absent text: ""
      {"@.RFN", true},        // the text "0"
      {"zero", false},        // a new variable: 0
      {"@.ISMALE", true},     // 1
      {"@.ISFEMALE", false},  // 0
      {"@", true},            // a present record
      {"@.FATHER", false},    // an absent one
      {"@.FATHER.&", true},   // a URL, whatever it holds
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expr);
    std::string text = std::string("!IF ") + c.expr + "\nT\n!ELSE\nF\n!ENDIF\n";
    page p = run_individual(text.c_str(), f->john);
    EXPECT_EQ(p.out, c.truth ? "T\n" : "F\n");
    EXPECT_EQ(interp.skipping, 0);
    EXPECT_EQ(interp.if_stack_top, 0);
  }
}

TEST_F(Interpret, NestedSuppression) {
  const char text[] =
      "!IF @.FATHER\n"
      "A\n"
      "!IF @\n"
      "B\n"
      "!ELSE\n"
      "C\n"
      "!ENDIF\n"
      "D\n"
      "!ELSE\n"
      "E\n"
      "!IF @.TITLE\n"
      "F\n"
      "!ELSE\n"
      "G\n"
      "!ENDIF\n"
      "!ENDIF\n"
      "H\n";
  page p = run_individual(text, f->john);
  EXPECT_EQ(p.out, "E\nF\nH\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.skipping, 0);
  EXPECT_EQ(interp.if_stack_top, 0);
}

TEST_F(Interpret, NewlineRules) {
  struct {
    const char* text;
    const char* out;
    int error_line;  // of "Newline expected"; 0: none
    int open_ifs;
  } const cases[] = {
      // Blanks after a command without operand are passed over.
      {"!IF @\nA\n!ENDIF \t\nB\n", "A\nB\n", 0, 0},
      // An operand must be followed by the newline directly; the IF then
      // pushes nothing and the rest of its line is text.
      {"!IF @.FATHER x\nA\n", " x\nA\n", 1, 0},
      // The last line of the template has no newline: nothing is popped.
      {"!IF @\nA\n!ENDIF", "A\n", 3, 1},
      {"!ELSE x\n", "x\n", 1, 0},
      {"!WHILE @.FATHER \nA\n", " \nA\n", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reset_all();
    f = std::make_unique<family_fixture>();
    page p = run_individual(c.text, f->john);
    EXPECT_EQ(p.out, c.out);
    EXPECT_EQ(p.err, c.error_line ? error("individual", c.error_line, "Newline expected") : "");
    EXPECT_EQ(interp.if_stack_top, c.open_ifs);
    EXPECT_EQ(interp.while_stack_top, 0);
    EXPECT_EQ(interp.skipping, 0);
  }
}

TEST_F(Interpret, ResetAndIncrementActDespiteAMissingNewline) {
  page p = run_individual("!INCREMENT i\n!RESET i \n${i}\n!INCREMENT j x\n${j}\n", f->john);
  EXPECT_EQ(p.out, " \n1\n x\n2\n");
  EXPECT_EQ(p.err, error("individual", 2, "Newline expected") +
                       error("individual", 4, "Newline expected"));
}

TEST_F(Interpret, UnknownCommandLeavesTheRestOfTheLine) {
  page p = run_individual("!if  @.NAME\n!\tx\n", f->john);
  EXPECT_EQ(p.out, "@.NAME\nx\n");
  EXPECT_EQ(p.err, error("individual", 1, "Unrecognized control command") +
                       error("individual", 2, "Unrecognized control command"));
}

TEST_F(Interpret, ErrorsInsideASuppressedRegion) {
  // Only the structural messages are reported while skipping.
  const char text[] =
      "!IF @.PREV\n"
      "!bogus\n"
      "!ENDIF x\n"
      "!NEXT\n"
      "!PEDIGREE @.NAME\n"
      "${@.FOO}${@.NAME[i]}${@.NAME.XREF}${@}${@.EVENT[i}\n"
      "!ENDIF\n"
      "after\n";
  page p = run_index(text, f->first_leaf);
  EXPECT_EQ(p.out, "after\n");
  EXPECT_EQ(p.err, error("index", 2, "Unrecognized control command") +
                       error("index", 3, "Newline expected") +
                       error("index", 6, "Subscript fails to end with ']'"));
  EXPECT_EQ(interp.root.index, f->first_leaf);
}

TEST_F(Interpret, CountedLoopLeavesTheCounterOneHigher) {
  const char text[] =
      "!RESET i\n"
      "!WHILE @.FAMS[i]\n"
      "${i}:${@.FAMS[i].FAMILY.XREF}\n"
      "!INCREMENT i\n"
      "!END\n"
      "done\n";
  page p = run_individual(text, f->john);
  EXPECT_EQ(p.out, "1:F1\n2:F2\ndone\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(get_variable("i"), 3);
  EXPECT_EQ(interp.while_stack_top, 0);
  EXPECT_EQ(interp.skipping, 0);
}

TEST_F(Interpret, NestedLoops) {
  const char text[] =
      "!RESET i\n"
      "!WHILE @.NOTE[i]\n"
      "${@.NOTE[i].TEXT}\n"
      "!RESET j\n"
      "!WHILE @.NOTE[i].CONT[j]\n"
      "- ${@.NOTE[i].CONT[j].TEXT}\n"
      "!INCREMENT j\n"
      "!END\n"
      "!INCREMENT i\n"
      "!END\n";
  page p = run_individual(text, f->john);
  EXPECT_EQ(p.out, "Note one\n- more one\n- more two\nNote two\n");
  EXPECT_EQ(p.err, "");
}

TEST_F(Interpret, ResetAndIncrementActWhileSkipping) {
  page p = run_individual(
      "!INCREMENT j\n!IF @.FATHER\n!RESET j\n!INCREMENT j\n!INCREMENT k\n!ENDIF\n${j}${k}",
      f->john);
  EXPECT_EQ(p.out, "22");
}

TEST_F(Interpret, VariablesWrapAtSixteenBits) {
  set_variable("n", 32766);
  page p = run_individual("${n}\n!INCREMENT n\n${n}\n!INCREMENT n\n${n}", f->john);
  EXPECT_EQ(p.out, "32767\n-32768\n-32767");
  EXPECT_EQ(get_variable("n"), -32768);
}

TEST_F(Interpret, VariablesAreCreatedWithZeroAtTheHead) {
  EXPECT_EQ(get_variable("a"), 0);
  set_variable("b", 5);
  set_variable("a", 7);
  ASSERT_NE(interp.environment, nullptr);
  EXPECT_STREQ(interp.environment->name, "b");
  EXPECT_EQ(interp.environment->value, 5);
  ASSERT_NE(interp.environment->next, nullptr);
  EXPECT_STREQ(interp.environment->next->name, "a");
  EXPECT_EQ(interp.environment->next->value, 7);
  EXPECT_EQ(interp.environment->next->next, nullptr);
  // Case matters.
  EXPECT_EQ(get_variable("A"), 0);
  EXPECT_STREQ(interp.environment->name, "A");
}

TEST_F(Interpret, ManyVariablesKeepTheirValuesAndTheirOrder) {
  // Enough names for lookups to go through the index rather than the list.
  auto name = [](int n) {
    return std::string(1, static_cast<char>('a' + n % 26)) + std::string(n / 26, 'z');
  };
  for (int n = 0; n < 52; ++n)
    set_variable(name(n).c_str(), static_cast<int16_t>(n));
  for (int n = 0; n < 52; ++n)
    EXPECT_EQ(get_variable(name(n).c_str()), n) << name(n);
  int n = 52;
  for (const binding* b = interp.environment; b; b = b->next)
    EXPECT_EQ(b->name, name(--n));  // newest first
  EXPECT_EQ(n, 0);
  EXPECT_EQ(run_individual("!INCREMENT bz\n${bz} ${new}", f->john).out, "29 1");
  EXPECT_STREQ(interp.environment->name, "new");
}

TEST_F(Interpret, StateCarriesOverToTheNextPage) {
  const char counting[] = "!INCREMENT count\n${count}\n";
  EXPECT_EQ(run_individual(counting, f->john).out, "2\n");  // written one up
  EXPECT_EQ(run_individual(counting, f->mary).out, "3\n");
  // An unclosed false IF suppresses the next page until its ENDIF.
  EXPECT_EQ(run_individual("A\n!IF @.FATHER\nB\n", f->john).out, "A\n");
  EXPECT_EQ(run_individual("C\n!ENDIF\nD\n", f->mary).out, "D\n");
  // The previous page's last value is repeated by "$ ".
  run_individual("${@.XREF}", f->john);
  EXPECT_EQ(run_individual("$ ", f->mary).out, "I1 ");
}

// What a text holds is read on its first reading and kept; a later reading
// acts as the first did, messages and their lines included.
TEST_F(Interpret, ReadingATextAgainActsAsTheFirstReading) {
  const char text[] =
      "${@.NAME} ${@.FOO}\n"
      "!RESET k\n"
      "${@.FAMS[k].FAMILY.CHILDREN[1].INDIV.NAME} ${@.EVENT[@.NAME].DATE}\n"
      "!IF @.FATHER\n"
      "${@.EVENT[1} $$ ${k}\n"
      "!ENDIF\n"
      "${@.SOURCE[2].SOURCE.TEXT}${@.EVENT[k.DATE}\n"
      "!INCREMENT k\n"
      "!if\n";
  const std::string out = "John Smith \n??? 1 JAN 1900\n1 JAN 1900\n\n";
  const std::string err =
      error("individual", 1, "Unrecognized selector applied to individual record") +
      error("individual", 1, "Attempt to output something not an integer or string") +
      error("individual", 3, "Subscript is not an integer variable") +
      error("individual", 5, "Subscript fails to end with ']'") +  // reported while skipping
      error("individual", 7, "Subscript fails to end with ']'") +
      error("individual", 9, "Unrecognized control command");
  for (int reading = 1; reading <= 3; ++reading) {
    SCOPED_TRACE(reading);
    page p = run_individual(text, f->john);
    EXPECT_EQ(p.out, out);
    EXPECT_EQ(p.err, err);
    EXPECT_EQ(get_variable("k"), 1);
  }
}

TEST_F(Interpret, ATextChangedInPlaceIsReadAnew) {
  char text[] = "${@.NAME}\n!IF @.TITLE\nyes\n!ENDIF\n";
  EXPECT_EQ(run_individual(text, f->john).out, "John Smith\nyes\n");
  std::memcpy(text + 4, "XREF", 4);
  text[10] = '\0';  // ends after the first line
  EXPECT_EQ(run_individual(text, f->john).out, "I1\n");
  text[10] = '!';
  EXPECT_EQ(run_individual(text, f->john).out, "I1\nyes\n");
}

TEST_F(Interpret, WhileOverIndexNodesWithNext) {
  page p = run_index("!WHILE @\n${@.FIRST.XREF}..${@.LAST.XREF}\n!NEXT\n!END\n", f->first_leaf);
  EXPECT_EQ(p.out, "I1..I2\nI3..I4\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.root.index, nullptr);
  EXPECT_EQ(interp.root_type, T_INDEX);
}

TEST_F(Interpret, NextOffTheEnd) {
  page p = run_individual("${@.XREF}\n!NEXT\n${@.NAME}\n!NEXT\n", f->nobody);
  EXPECT_EQ(p.out, "I4\n???\n");
  EXPECT_EQ(p.err,
            error("individual", 4, "'NEXT' applied to something not an individual or index\n"));
  EXPECT_EQ(interp.root_type, T_INDIV);
  value v{};
  v.integer = 3;
  p = run_page("!NEXT\n", "surname", v, T_INTEGER);
  EXPECT_EQ(p.err, error("surname", 1, "'NEXT' applied to something not an individual or index\n"));
}

TEST_F(Interpret, StackMisuseIsReportedAndStaysInBounds) {
  struct {
    const char* text;
    const char* msg;
  } const cases[] = {
      {"x\n!ELSE\ny\n", "'ELSE' without a matching 'IF'"},
      {"x\n!ENDIF\ny\n", "'ENDIF' without a matching 'IF'"},
      {"x\n!END\ny\n", "'END' without a matching 'WHILE'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    page p = run_individual(c.text, f->john);
    EXPECT_EQ(p.out, "x\ny\n");
    EXPECT_EQ(p.err, error("individual", 2, c.msg));
    EXPECT_EQ(interp.skipping, 0);
  }
}

TEST_F(Interpret, AnEndInsideAnIfRegionLeavesTheCountAtZero) {
  // The END lowers the count the IF raised and closes the loop; the ENDIF
  // then finds nothing left to lower.
  page p = run_individual("!WHILE @\n!IF @.FATHER\n!END\n!ENDIF\nX\n", f->john);
  EXPECT_EQ(p.out, "X\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.skipping, 0);
  EXPECT_EQ(interp.while_stack_top, 0);
}

TEST_F(Interpret, ASuppressedEndWithNoLoopOpenStillLightensTheCount) {
  // The END is reported, and like any suppressed END it lowers the count the
  // false IF raised, so the text after it is written.
  page p = run_individual("!IF @.FATHER\n!END\nA\n", f->john);
  EXPECT_EQ(p.out, "A\n");
  EXPECT_EQ(p.err, error("individual", 2, "'END' without a matching 'WHILE'"));
  EXPECT_EQ(interp.skipping, 0);
}

TEST_F(Interpret, MoreThanAHundredOpenEntries) {
  std::string text;
  for (int i = 0; i < 101; ++i)
    text += "!IF @.FATHER\n";
  text += "hidden\n";
  for (int i = 0; i < 101; ++i)
    text += "!ENDIF\n";
  text += "shown\n";
  page p = run_individual(text.c_str(), f->john);
  // The 101st IF is not entered, so the 101st ENDIF finds none open.
  EXPECT_EQ(p.out, "shown\n");
  EXPECT_EQ(p.err, error("individual", 101, "Too many nested 'IF' commands") +
                       error("individual", 203, "'ENDIF' without a matching 'IF'"));
  EXPECT_EQ(interp.if_stack_top, 0);
  EXPECT_EQ(interp.skipping, 0);

  text.clear();
  for (int i = 0; i < 101; ++i)
    text += "!WHILE @.FATHER\n";
  for (int i = 0; i < 101; ++i)
    text += "!END\n";
  text += "shown\n";
  p = run_individual(text.c_str(), f->john);
  EXPECT_EQ(p.out, "shown\n");
  EXPECT_EQ(p.err, error("individual", 101, "Too many nested 'WHILE' commands") +
                       error("individual", 202, "'END' without a matching 'WHILE'"));
  EXPECT_EQ(interp.while_stack_top, 0);
  EXPECT_EQ(interp.skipping, 0);
}

TEST_F(Interpret, EndDoesNotJumpIntoAnotherTemplate) {
  // The index page leaves a true loop open; the surname page's END finds
  // no loop of its own text.
  run_index("!WHILE @\n", f->first_leaf);
  EXPECT_EQ(interp.while_stack_top, 1);
  value v{};
  v.index = f->first_leaf;
  page p = run_page("A\n!END\nB\n", "surname", v, T_INDEX);
  EXPECT_EQ(p.out, "A\nB\n");
  EXPECT_EQ(p.err, error("surname", 2, "'END' without a matching 'WHILE'"));
  EXPECT_EQ(interp.while_stack_top, 0);
}

TEST_F(Interpret, LineNumbersAndTemplateNames) {
  const char text[] = "1\n2\n3\n4\n\n6\n  !x\n";
  value v{};
  v.index = f->first_leaf;
  EXPECT_EQ(run_page(text, "index", v, T_INDEX).err,
            error("index", 7, "Unrecognized control command"));
  EXPECT_EQ(run_page(text, "surname", v, T_INDEX).err,
            error("surname", 7, "Unrecognized control command"));
  EXPECT_EQ(run_individual(text, f->john).err,
            error("individual", 7, "Unrecognized control command"));
  // The exact form, with the empty line that a message ending in a newline gives.
  EXPECT_EQ(run_individual("!NEXT\n", nullptr).err,
            "Output error: individual template line 1: 'NEXT' applied to something not an "
            "individual or index\n\n");
}

// Reports count lines from the one before, forward and back again through a
// loop; a second page gives the same numbers.
TEST_F(Interpret, LineNumbersThroughALoopAndOnTheNextPage) {
  const char text[] =
      "${@.BAD}\n"
      "!RESET i\n"
      "!WHILE @.EVENT[i]\n"
      "${@.BAD}\n"
      "!INCREMENT i\n"
      "!END\n"
      "${@.BAD}\n";
  // The unknown selector leaves the root, a record, to be written.
  auto bad = [](int line) {
    return error("individual", line, "Unrecognized selector applied to individual record") +
           error("individual", line, "Attempt to output something not an integer or string");
  };
  const std::string expected = bad(1) + bad(4) + bad(4) + bad(7);
  EXPECT_EQ(run_individual(text, f->john).err, expected);
  EXPECT_EQ(run_individual(text, f->john).err, expected);
}

TEST_F(Interpret, AnEndlessLoopIsLeftWhenThePageHasUsedItsBudget) {
  // Bodies of nothing, so that the budget is spent quickly; a second loop on
  // the same page is left at its first END, the next page starts afresh.
  const char text[] = "a\n!WHILE @\n!END\nb\n!WHILE @\n!END\nc\n";
  const std::string expected = error("individual", 3, "Too many loop iterations") +
                               error("individual", 6, "Too many loop iterations");
  for (int page = 0; page < 2; ++page) {
    auto p = run_individual(text, f->john);
    EXPECT_EQ(p.out, "a\nb\nc\n");
    EXPECT_EQ(p.err, expected);
    EXPECT_EQ(interp.while_stack_top, 0);
    EXPECT_EQ(interp.skipping, 0);
  }
  EXPECT_EQ(interp.loop_jumps, loop_budget() + 2);
}

// A loop whose body writes much is left once the page has written its
// output budget, long before it has used its iterations.
TEST_F(Interpret, AnEndlessLoopIsLeftWhenThePageHasWrittenItsBudget) {
  const std::string line(1 << 16, 'x');
  const std::string text = "!WHILE @\n" + line + "\n!END\nend\n";
  auto p = run_individual(text.c_str(), f->john);
  EXPECT_EQ(p.err, error("individual", 3, "Too many loop iterations"));
  const size_t pass = line.size() + 1;
  EXPECT_GT(p.out.size(), loop_output_budget);
  EXPECT_LE(p.out.size(), loop_output_budget + 2 * pass);
  EXPECT_EQ(p.out.substr(p.out.size() - 4), "end\n");
  EXPECT_LT(interp.loop_jumps, 10000);
}

// A suppressed region is passed over only when reading it would change
// nothing: with an IF left open by the page before, the nesting overflows
// the stack inside the region, which must then be read line by line.
TEST_F(Interpret, ASuppressedRegionNestedToTheStacksLimit) {
  std::string text = "!IF @.FATHER\n";
  for (int i = 0; i < stack_size - 1; ++i)
    text += "!IF @\n";
  text += "hidden\n";
  for (int i = 0; i < stack_size; ++i)
    text += "!ENDIF\n";
  text += "shown\n";
  page p = run_individual(text.c_str(), f->john);
  EXPECT_EQ(p.out, "shown\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.if_stack_top, 0);

  run_individual("!IF @\n", f->john);
  p = run_individual(text.c_str(), f->john);
  // The last ENDIF closes the IF of the page before.
  EXPECT_EQ(p.out, "shown\n");
  EXPECT_EQ(p.err, error("individual", stack_size, "Too many nested 'IF' commands"));
  EXPECT_EQ(interp.if_stack_top, 0);
  EXPECT_EQ(interp.skipping, 0);
}

// A text too long to keep is read a window of steps at a time; a loop goes
// back across windows, and messages keep their lines.
TEST_F(Interpret, ALongTextIsReadInWindows) {
  std::string values;
  for (int i = 0; i < 5000; ++i)
    values += "${i}";
  const std::string padding((1 << 20) + 10, 'p');
  const std::string text = "!RESET i\n!WHILE @.EVENT[i]\n" + values + "\n" + padding +
                           "\n${@.FOO}\n!INCREMENT i\n!END\nend\n";
  const std::string err =
      error("individual", 5, "Unrecognized selector applied to individual record") +
      error("individual", 5, "Attempt to output something not an integer or string");
  for (int reading = 1; reading <= 2; ++reading) {
    SCOPED_TRACE(reading);
    page p = run_individual(text.c_str(), f->john);
    const std::string pass_one = std::string(5000, '1') + "\n" + padding + "\n\n";
    const std::string pass_two = std::string(5000, '2') + "\n" + padding + "\n\n";
    EXPECT_TRUE(p.out == pass_one + pass_two + "end\n");
    EXPECT_EQ(p.err, err + err);
  }
}

// A loop may go back to a place that a text changed in place no longer
// reads as a line start: reading goes on from there as from a line start.
TEST_F(Interpret, ALoopGoesBackIntoAChangedText) {
  char text[32] = "A\n!WHILE @\n";
  run_individual(text, f->john);
  EXPECT_EQ(interp.while_stack_top, 1);
  std::strcpy(text, "xx!WHILE @\n!END\n");
  interp.least_loop_budget = 3;
  page p = run_individual(text, f->john);
  EXPECT_EQ(p.out, "xx!WHILE @\n");
  EXPECT_EQ(p.err, error("individual", 2, "Too many loop iterations"));
  EXPECT_EQ(interp.while_stack_top, 0);
  EXPECT_EQ(interp.loop_jumps, loop_budget() + 1);
  EXPECT_LT(loop_budget(), 1000);
}

TEST_F(Interpret, Pedigree) {
  struct {
    const char* text;
    const char* err;
  } const cases[] = {
      {"!PEDIGREE @.FATHER\n", ""},  // an absent individual: nothing at all
      {"!PEDIGREE @.NAME\n", "Attempt to output pedigree for non-individual\n"},
      // No operand: the value of the previous expression, a text.
      {"!PEDIGREE\n", "Attempt to output pedigree for non-individual\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    page p = run_individual(c.text, f->john);
    EXPECT_EQ(p.out, "");
    EXPECT_EQ(p.err, *c.err ? error("individual", 1, c.err) : "");
  }
  settings.pedigree_depth = 0;
  page p = run_individual("!PEDIGREE @\n", f->john);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.err, "");
}

TEST_F(Interpret, PedigreeDrawsTheChartOfTheValue) {
  settings.pedigree_depth = 3;
  page_stream chart;
  output_pedigree(chart, f->tom, 3);
  std::string expected(chart.bytes());
  page p = run_individual("<\n!PEDIGREE @.FAMS.FAMILY.CHILDREN.INDIV\n>\n", f->john);
  EXPECT_EQ(p.out, "<\n" + expected + ">\n");
}

class Include : public template_test {
 protected:
  scoped_temp_dir dir;
};

TEST_F(Include, CopiesTheFileUninterpreted) {
  write_file("I1.inc", "$x ${@.NAME}\n!IF @\n");
  page p = run_individual("<\n!INCLUDE @.inc\n>\n!INCLUDE @.img\n.\n", f->john);
  EXPECT_EQ(p.out, "<\n$x ${@.NAME}\n!IF @\n\n>\n\n.\n");
  EXPECT_EQ(p.err, "");
}

TEST_F(Include, NameForms) {
  write_file("a@b", "AT");
  write_file("a b", "BLANK");
  write_file("x.inc", "X");
  std::string long_name(200, 'n');
  write_file(long_name, "LONG");
  std::string text = "!INCLUDE a@@b\n!INCLUDE \t a b\n!INCLUDE " + long_name + "\n!INCLUDE x.inc";
  page p = run_individual(text.c_str(), f->john);
  EXPECT_EQ(p.out, "AT\nBLANK\nLONG\nX");
  EXPECT_EQ(p.err, "");
}

TEST_F(Include, AtOnANonIndividual) {
  write_file("x.inc", "X");
  page p = run_index("!INCLUDE x@.inc\n", f->first_leaf);
  EXPECT_EQ(p.out, "X\n");  // the "@" contributes nothing
  EXPECT_EQ(p.err, error("index", 1, "Use of '!INCLUDE @' on non-individual\n"));
  // Nothing is reported, opened or written while skipping.
  p = run_index("!IF @.PARENT.PARENT\n!INCLUDE x@.inc\n!ENDIF\n", f->first_leaf);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(p.err, "");
}

TEST_F(Include, CopiesLargeFilesExactly) {
  std::string big;
  for (int i = 0; i < 100000; ++i)
    big += static_cast<char>(i * 7 % 256);
  write_file("I1.inc", big);
  EXPECT_EQ(run_individual("!INCLUDE @.inc\n", f->john).out, big + "\n");
}

TEST_F(Include, IdentifiersCannotLeaveTheWorkingDirectory) {
  if (safe_name("a/b") == "a/b")
    GTEST_SKIP() << "file-name-safe identifiers not yet in place";
  std::filesystem::create_directory("work");
  write_file("outside.inc", "LEAK");
  std::filesystem::current_path("work");
  f->john->xref = "../outside";
  write_file(safe_name("../outside") + ".inc", "SAFE");
  EXPECT_EQ(run_individual("!INCLUDE @.inc\n", f->john).out, "SAFE\n");
}

}  // namespace
}  // namespace treeweft::testing
