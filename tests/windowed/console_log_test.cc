/*
 * Feeds a console_log text as a run would and checks what comes out at both ends: shown(), which
 * drops the oldest lines of a long log and puts a note in their place, and save(), which writes
 * out everything that was added.
 */
#include "console_log.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace treeweft::windowed {
namespace {

TEST(ConsoleLog, TheViewKeepsTheLastLinesAndSavingKeepsAll) {
  console_log log;
  std::string all;
  // Three times the view's size, so lines have to be dropped from the view.
  const int total = 3 * log_view_lines;
  // In chunks that end inside a line, as a pipe hands them over.
  std::string pending;
  for (int i = 0; i < total; ++i) {
    pending += "Creating d" + std::to_string(i) + ".htm\n";
    if (pending.size() > 1000) {
      log.add(pending.substr(0, 777));
      all += pending.substr(0, 777);
      pending.erase(0, 777);
    }
  }
  log.add(pending);
  all += pending;

  std::string shown = log.shown();
  long lines = std::count(shown.begin(), shown.end(), '\n');
  EXPECT_GE(lines, log_view_lines);
  EXPECT_LE(lines, log_view_lines + log_view_lines / 5 + 1);
  // A note says how many lines went; those shown are the last of them.
  std::string header = shown.substr(0, shown.find('\n') + 1);
  // The header ends in a newline too and is counted in lines, so only lines - 1 of them come from
  // the log.
  long hidden = total - (lines - 1);
  EXPECT_EQ(header, "[" + std::to_string(hidden) +
                        " earlier lines are not shown here; File > Save output saves them all]\n");
  EXPECT_EQ(shown.substr(header.size()), all.substr(all.size() - (shown.size() - header.size())));
  // The cut falls between two lines, although the chunks ended inside them.
  EXPECT_EQ(shown.substr(header.size(), 10), "Creating d");

  testing::scoped_temp_dir dir;
  std::string err;
  ASSERT_TRUE(log.save("saved.log", &err)) << err;
  EXPECT_EQ(testing::read_file("saved.log"), all);
}

TEST(ConsoleLog, AShortLogIsShownWhole) {
  console_log log;
  log.add("banner\n");
  log.add_note("finished, exit status 0");
  EXPECT_EQ(log.shown(), "banner\n[finished, exit status 0]\n");
  // With no newline at the end here, add_note has to supply one before its bracket; after
  // "banner\n" it adds none.
  log.add("no end");
  log.add_note("stopped");
  EXPECT_EQ(log.shown(), "banner\n[finished, exit status 0]\nno end\n[stopped]\n");
}

}  // namespace
}  // namespace treeweft::windowed
