/*
 * Checks how the progress of a run is read and put into words. take_progress_reports eats finished
 * lines from a buffer that the caller keeps between calls and appends to, and leaves the newest
 * counts in a run_progress. running_title turns such counts into a percentage, ended_title words
 * the outcome, and run_subject picks the name that such titles can end with.
 */
#include "run_status.h"

#include <gtest/gtest.h>

namespace treeweft::windowed {
namespace {

TEST(RunStatus, ReportsArriveInPieces) {
  std::string pending;
  run_progress latest;
  // No newline yet, so more digits may follow: the text has to stay in the buffer.
  pending = "3 10";
  EXPECT_FALSE(take_progress_reports(&pending, &latest));
  EXPECT_EQ(pending, "3 10");
  pending += "\n4 10\n5 1";
  EXPECT_TRUE(take_progress_reports(&pending, &latest));
  // Two whole lines were waiting, "3 10" and "4 10", and the later one wins. The rest, "5 1", is
  // completed to "5 10" below.
  EXPECT_EQ(latest.finished, 4);
  EXPECT_EQ(latest.to_write, 10);
  EXPECT_EQ(pending, "5 1");
  pending += "0\nnonsense\n";
  EXPECT_TRUE(take_progress_reports(&pending, &latest));
  EXPECT_EQ(latest.finished, 5);  // the line that does not read is passed over
  EXPECT_EQ(latest.to_write, 10);
  EXPECT_EQ(pending, "");
  EXPECT_EQ(format_progress_report({7, 12}), "7 12\n");
}

TEST(RunStatus, Titles) {
  struct {
    // A std::string, so that EXPECT_EQ compares the text; two const char pointers would be
    // compared by address.
    std::string title;
    const char* expected;
  } const cases[] = {
      {running_title({37, 100}, "royal92.ged"), "treeweftw \u2013 37% \u2013 royal92.ged"},
      {running_title({2, 3}, "royal92.ged"), "treeweftw \u2013 66% \u2013 royal92.ged"},
      {running_title({0, 0}, "standard input"), "treeweftw \u2013 0% \u2013 standard input"},
      {running_title({5, 0}, ""), "treeweftw \u2013 0%"},  // total not known yet
      {running_title({12, 10}, "a.ged"), "treeweftw \u2013 100% \u2013 a.ged"},
      {ended_title(0, false, "royal92.ged"),
       "treeweftw \u2013 done (exit status 0) \u2013 royal92.ged"},
      {ended_title(1, false, "royal92.ged"),
       "treeweftw \u2013 failed (exit status 1) \u2013 royal92.ged"},
      {ended_title(137, true, "royal92.ged"), "treeweftw \u2013 stopped \u2013 royal92.ged"},
  };
  // Percentages are cut, not rounded (2 of 3 gives 66), held at 100 for 12 of 10, and 0 when the
  // total is 0. An empty subject drops its dash too, and a stopped run shows no exit status.
  for (const auto& c : cases)
    EXPECT_EQ(c.title, c.expected);
}

TEST(RunStatus, SubjectIsTheLastArgument) {
  struct {
    std::vector<std::string> arguments;
    const char* subject;
  } const cases[] = {
      {{"/x/royal92.ged"}, "royal92.ged"}, {{"-p", "4", "../in/family.ged"}, "family.ged"},
      {{"family.ged"}, "family.ged"},      {{}, "standard input"},
      {{"-c"}, "standard input"},
  };
  // The folder part is cut from the last argument. With no arguments, or with an option such as -c
  // in last place, the subject is standard input.
  for (const auto& c : cases)
    EXPECT_EQ(run_subject(c.arguments), c.subject);
}

}  // namespace
}  // namespace treeweft::windowed
