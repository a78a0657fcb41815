// Expressions: syntax, subscripts, URLs, skipped expressions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "output.h"
#include "parsed_text.h"
#include "template_fixture.h"

namespace treeweft::testing {
namespace {

class Expression : public template_test {};

TEST_F(Expression, Syntax) {
  set_variable("i", 4);
  const expression_case cases[] = {
      {"$$", "$", ""},
      {"$$$i", "$5", ""},            // "$$", then the variable
      {"$i,$iz", "5,1", ""},         // iz is another variable
      {"${i}${{i}}", "55", ""},      // any number of braces
      {"${i}}", "5}", ""},           // a closing brace too many is text
      {"${i.NAME}", "5.NAME}", ""},  // a variable takes no selectors
      {"@.NAME", "@.NAME", ""},      // no "$": text
      {"$@.NAME, ${@.NAME}", "John Smith, John Smith", ""},
      {"$@.NAME}", "John Smith}", ""},
      {"$@.NAME.", "John Smith", ""},  // a "." is part of the path
      {"${@.FOO.NAME}", "John Smith", "Unrecognized selector applied to individual record"},
      {"${@}", "}", "Attempt to output something not an integer or string"},
      {"$@", "", "Attempt to output something not an integer or string"},
      {"${@.NAME.XREF}", "John Smith", "Can't apply selector to an integer or string"},
  };
  check_individual(cases, f->john);
}

// The steps each text is read into, one word a step: "[(" and ")" enclose a
// subscript's own expression, "]" applies the index; "[0]" and "[i]" are
// single steps.
TEST_F(Expression, ReadIntoSteps) {
  struct {
    const char* text;
    const char* steps;
  } const cases[] = {
      {"${@.FAMS[i].HUSBAND.&}", "@ .FAMS [i] .HUSBAND &"},
      {"$$", "$$"},
      {"$@.EVENT[0].DATE", "@ .EVENT [0] .DATE"},
      {"$@[@.ISMALE][2]", "@ [( @ .ISMALE ) ] [2]"},
      {"$@[{i}][i}]", "@ [i] [( i ) <unclosed> ]"},
      {"$@.EVENT[2.DATE", "@ .EVENT [2 <unclosed> ] .DATE"},
      {"${i.NAME}", "i"},  // a variable takes no selectors
      {"${@.FOO}", "@ .FOO"},
      {"${@.EVENT[i.DATE}", "@ .EVENT [( i ) <unclosed> ] .DATE"},
      {"${&}", "&"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    run_individual(c.text, f->john);
    const parsed_text& kept = *find_parsed_text(c.text);
    ASSERT_EQ(kept.steps.front().kind, program_step::substitution);
    EXPECT_EQ(dump(*kept.steps.front().value), c.steps);
  }
}

TEST_F(Expression, AnEmptyExpressionRepeatsThePreviousValue) {
  page p = run_individual("$ ${@.XREF}-$ -$,${}$", f->john);
  EXPECT_EQ(p.out, "1 I1-I1 -I1,I1I1");
  EXPECT_EQ(p.err, "");
}

TEST_F(Expression, TheEndOfTheTextEndsAnyExpression) {
  const std::string not_integer = "Subscript is not an integer variable";
  const std::string unended = "Subscript fails to end with ']'";
  const std::string record = "Attempt to output something not an integer or string";
  struct {
    const char* text;
    const char* out;
    std::vector<std::string> msgs;
  } const cases[] = {
      {"${", "1", {}},
      {"${{@.", "", {record}},
      // The empty index leaves the event list current, which is no integer.
      {"$@.EVENT[", "", {not_integer, unended, record}},
      {"$@.EVENT[i", "", {unended, record}},
      {"$@.EVENT[0", "", {unended, record}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    reset_all();
    f = std::make_unique<family_fixture>();
    // A copy of exactly the text's bytes, so that a read past the end shows.
    std::unique_ptr<char[]> text(new char[strlen(c.text) + 1]);
    memcpy(text.get(), c.text, strlen(c.text) + 1);
    page p = run_individual(text.get(), f->john);
    EXPECT_EQ(p.out, c.out);
    std::string err;
    for (const std::string& m : c.msgs)
      err += error("individual", 1, m);
    EXPECT_EQ(p.err, err);
  }
}

TEST_F(Expression, IdentifiersKeepTheirFirst63Letters) {
  std::string name(70, 'v');
  std::string other = std::string(63, 'v') + "wxyz";
  std::string text = "!INCREMENT " + name + "\n${" + other + "}|$" + name + "1";
  page p = run_individual(text.c_str(), f->john);
  EXPECT_EQ(p.out, "2|21");  // the whole run is read; the digit is text
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(std::string(interp.environment->name), std::string(63, 'v'));
  EXPECT_EQ(interp.environment->next, nullptr);
}

TEST_F(Expression, Subscripts) {
  set_variable("i", 1);
  set_variable("minus", -1);
  const expression_case cases[] = {
      {"${@.EVENT[i].DATE}", "2 FEB 1970", ""},
      {"${@.EVENT[0].DATE}|${@.EVENT[1].TAG}", "1 JAN 1900|DEATH", ""},  // literal indexes
      {"${@.EVENT[2].TAG}${@.EVENT[65535].TAG}", "", ""},                // past the end
      {"${@.EVENT[minus].DATE}", "", ""},                                // 65535 steps
      {"${@.FAMS[i].FAMILY.XREF}", "F2", ""},
      {"$@[i].NAME", "Mary Jones", ""},  // a subscript right after "@"
      {"$@[i][i].NAME", "Tom Smith", ""},
      // The value before the subscript stays current.
      {"${@.EVENT[@.NAME].DATE}", "1 JAN 1900", "Subscript is not an integer variable"},
      {"${@.EVENT[i.DATE}", "2 FEB 1970", "Subscript fails to end with ']'"},
      {"${@.NAME[i]}", "John Smith", "Can't apply subscript to an integer or string"},
      // The index is an expression of its own.
      {"${@.EVENT[{i}].DATE}", "2 FEB 1970", ""},
      {"${@.FAMS[@.ISMALE].FAMILY.XREF}", "F2", ""},
  };
  check_individual(cases, f->john);
  // Places have no NEXT: each step reports.
  page p = run_individual("${@.EVENT.PLACE[2].NAME}", f->john);
  EXPECT_EQ(p.out, "London");
  std::string place_msg =
      error("individual", 1, "Unrecognized selector applied to place structure");
  EXPECT_EQ(p.err, place_msg + place_msg);
}

// A subscript that a loop reads again goes on from the element it reached
// last; whatever the order of the indexes, the elements are those counted
// from the head of the list.
TEST_F(Expression, SubscriptsReadAgainInALoop) {
  const char text[] =
      "!RESET i\n"
      "!WHILE @.FAMS[i]\n"
      "!RESET j\n"
      "!WHILE @.FAMS[i].FAMILY.CHILDREN[j]\n"
      "${i}${j}:${@.FAMS[i].FAMILY.CHILDREN[j].INDIV.XREF}${@.NOTE.CONT[j].TEXT}\n"
      "!INCREMENT j\n"
      "!END\n"
      "!INCREMENT i\n"
      "!END\n";
  // The second family has no children; the same steps then start at its
  // empty list, and the note's continuations are read from index 0 again.
  const char* out = "11:I3more one\n12:I4more two\n";
  EXPECT_EQ(run_individual(text, f->john).out, out);
  // A list changed between pages is counted anew.
  f->second_family->children = f->link(f->mary, nullptr);
  EXPECT_EQ(run_individual(text, f->john).out, std::string(out) + "21:I2more one\n");
  // The same element read again on a later page, after one was put before it.
  const char second[] = "${@.EVENT[k].DATE}";
  set_variable("k", 1);
  EXPECT_EQ(run_individual(second, f->john).out, "2 FEB 1970");
  event_structure* between = f->event(&f->marriage, "3 MAR 1950", nullptr);
  between->next = f->john->events->next;
  f->john->events->next = between;
  EXPECT_EQ(run_individual(second, f->john).out, "3 MAR 1950");
}

TEST_F(Expression, DeeplyNestedSubscriptsStop) {
  auto nested = [](int depth) {
    return "${@.EVENT" + std::string(depth, '[') + "0" + std::string(depth, ']') + ".DATE}";
  };
  std::string ok = nested(subscript_depth_limit);
  page p = run_individual(ok.c_str(), f->john);
  EXPECT_EQ(p.err.find("Subscripts nested too deeply"), std::string::npos);
  std::string deep = nested(subscript_depth_limit + 1);
  p = run_individual(deep.c_str(), f->john);
  EXPECT_NE(p.err.find(error("individual", 1, "Subscripts nested too deeply")), std::string::npos);
  EXPECT_EQ(interp.subscript_depth, 0);
  // Past the limit each further "[" is passed over with a message, in a loop.
  std::string hostile = "$@" + std::string(5000, '[') + "\nafter";
  p = run_individual(hostile.c_str(), f->john);
  EXPECT_EQ(p.out, "\nafter");
}

// The URL itself is construct_url's business; the expression hands on
// whatever it made, as a value that takes no selectors or subscripts.
TEST_F(Expression, UrlsComeFromConstructUrl) {
  std::string john_url = individual_url(f->john, false);
  std::string mary_url = individual_url(f->mary, false);
  interp.current_value.index = f->first_leaf;
  interp.current_type = T_INDEX;
  std::string leaf_url;
  construct_url(leaf_url);

  // "$[" works on the current value: here a URL, which ignores it. After
  // "&" only a "}" continues the expression.
  page p = run_individual("<${@.NEXT.&}>$ |$,$[0].NAME|${@.&[i]}\n", f->john);
  EXPECT_EQ(p.out, "<" + mary_url + ">" + mary_url + " |" + mary_url + "," + mary_url + "|" +
                       john_url + "[i]}\n");
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.current_type, T_URL);
  EXPECT_EQ(interp.current_value.url, interp.current_url.c_str());
  p = run_index("${@.&}", f->first_leaf);
  EXPECT_EQ(p.out, leaf_url);
  EXPECT_EQ(p.err, "");
}

TEST_F(Expression, SkippedExpressionsAreReadNotEvaluated) {
  page p = run_individual("!IF @.AFN\n$$${@.NEXT.&}$@.FOO${i}$@.NEXT.XREF\n!ENDIF\n[$ ]", f->john);
  EXPECT_EQ(p.out, "[ ]");  // still the empty text the IF tested
  EXPECT_EQ(p.err, "");
  EXPECT_EQ(interp.environment, nullptr);  // not even a variable was created
  EXPECT_EQ(interp.current_url, "");
}

}  // namespace
}  // namespace treeweft::testing