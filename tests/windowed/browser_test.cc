/*
 * Checks that a page's path reaches the program named by BROWSER as one unchanged argument, and
 * that a program that cannot start gives a message. A small script records its arguments in a
 * file, which the test reads back.
 */
#include "browser.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "support.h"

namespace treeweft::windowed {
namespace {

TEST(Browser, GetsThePathAsOneArgument) {
  testing::scoped_temp_dir dir;
  // A path a shell would read as two commands.
  std::string page = dir.path() + "/a b;touch injected/index.htm";
  // The script writes under a temporary name and then renames, so the loop below cannot read a
  // half-written result.
  testing::write_file(
      "browser", "#!/bin/sh\nprintf '%s|' \"$@\" >\"$0.got.tmp\"\nmv \"$0.got.tmp\" \"$0.got\"\n");
  chmod("browser", 0755);
  setenv("BROWSER", (dir.path() + "/browser").c_str(), 1);
  std::string err;
  EXPECT_TRUE(open_in_browser(page, &err)) << err;
  // Not waited for: the script ends on its own time.
  std::string got;
  for (int i = 0; i < 500 && (got = testing::read_file("browser.got")).empty(); ++i)
    poll(nullptr, 0, 10);
  EXPECT_EQ(got, page + "|");
  struct stat s;
  EXPECT_NE(stat("injected", &s), 0);
  unsetenv("BROWSER");
}

TEST(Browser, AProgramThatCannotStartIsReported) {
  setenv("BROWSER", "/nonexistent/browser", 1);
  std::string err;
  EXPECT_FALSE(open_in_browser("/tmp/index.htm", &err));
  EXPECT_EQ(err, "Can't start '/nonexistent/browser': No such file or directory");
  unsetenv("BROWSER");
}

}  // namespace
}  // namespace treeweft::windowed
