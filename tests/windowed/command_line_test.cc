/*
 * Fixes how an argument line is split into words and how a name is quoted to go into one. The two
 * must agree: the last test quotes each name, splits the result and expects the same name back, so
 * a change to the quoting rules on one side has to be matched on the other.
 */
#include "command_line.h"

#include <gtest/gtest.h>

namespace treeweft::windowed {
namespace {

TEST(CommandLine, SplitsLikeAShell) {
  struct {
    const char* line;
    std::vector<std::string> arguments;
  } const cases[] = {
      {"", {}},
      {"  \t ", {}},
      {"-d 0 family.ged", {"-d", "0", "family.ged"}},
      {"  -s  I1\tI2  ", {"-s", "I1", "I2"}},
      {"'My Family.ged'", {"My Family.ged"}},
      {"\"My Family.ged\" x", {"My Family.ged", "x"}},
      {"My\\ Family.ged", {"My Family.ged"}},
      {"-f '' -t -", {"-f", "", "-t", "-"}},             // an empty argument
      {"a'b c'd", {"ab cd"}},                            // quotes inside a word
      {"'it'\\''s'", {"it's"}},                          // how quote_argument writes a quote
      {"\"a \\\"b\\\" \\\\ \\n\"", {"a \"b\" \\ \\n"}},  // only \" and \\ escape in "..."
      {"'\\'", {"\\"}},                                  // nothing escapes in '...'
      {"trailing\\", {"trailing\\"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The leftover entry shows that earlier contents are replaced; for an empty line the result
    // must be an empty list.
    std::vector<std::string> arguments = {"stale"};
    std::string err;
    EXPECT_TRUE(split_arguments(c.line, &arguments, &err));
    EXPECT_EQ(arguments, c.arguments);
  }
}

TEST(CommandLine, RefusesAnOpenQuote) {
  struct {
    const char* line;
    const char* err;
  } const cases[] = {
      {"-d 0 'family.ged", "Unmatched ' in the argument line"},
      {"\"family.ged\\\"", "Unmatched \" in the argument line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<std::string> arguments;
    std::string err;
    // In the second row the final quote follows a backslash, so it is an ordinary character and
    // the opening quote stays unmatched.
    EXPECT_FALSE(split_arguments(c.line, &arguments, &err));
    EXPECT_EQ(err, c.err);
  }
}

TEST(CommandLine, QuotedNamesComeBackWhole) {
  struct {
    const char* name;
    const char* quoted;
  } const cases[] = {
      {"/home/ann/family.ged", "/home/ann/family.ged"},
      {"/home/ann/My Family.ged", "'/home/ann/My Family.ged'"},
      {"O'Brien.ged", "'O'\\''Brien.ged'"},
      {"", "''"},
      {"a\"b\\c$d*", "'a\"b\\c$d*'"},
      {"-", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quote_argument(c.name), c.quoted);
    std::vector<std::string> arguments;
    std::string err;
    // The extra word shows that the quoting ends where it should. An empty name left unquoted
    // would vanish, leaving only "next".
    EXPECT_TRUE(split_arguments(quote_argument(c.name) + " next", &arguments, &err));
    EXPECT_EQ(arguments, (std::vector<std::string>{c.name, "next"}));
  }
}

}  // namespace
}  // namespace treeweft::windowed
