#include "stale_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treeweft {
namespace {

// Only names that stay inside the output folder may stand in the list, and
// only those are ever read from it.
TEST(StaleFiles, ListableNames) {
  struct {
    const char* path;
    bool listable;
  } const cases[] = {
      {"index.htm", true},
      {"p/3f/i12.htm", true},
      {"search/p-0.js", true},
      {"..htm", true},  // a name that only begins with dots
      {"", false},
      {"/etc/passwd", false},
      {"../x.htm", false},
      {"p/../../x.htm", false},
      {"p/./x.htm", false},
      {"p//x.htm", false},
      {"p/", false},
      {"a\rb.htm", false},
      {".treeweft-files", false},  // the list never lists itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_listable_path(c.path), c.listable);
  }
  EXPECT_EQ(read_file_list("index.htm\n../up.htm\n/abs\n\np/3f/i1.htm"),
            (std::vector<std::string>{"index.htm", "p/3f/i1.htm"}));
  // Folders are named with a slash after them, and only folders inside.
  EXPECT_EQ(read_folder_list("p/\nindex.htm\n../up/\n/\np//\np/3f/\n"),
            (std::vector<std::string>{"p", "p/3f"}));
  EXPECT_EQ(read_file_list("p/\np/3f/\n"), std::vector<std::string>{});
}

}  // namespace
}  // namespace treeweft
