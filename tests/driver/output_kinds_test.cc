// The table of output kinds against what a run really writes: the count of
// files known before writing, and the names the thread analysis expects
// (a name it does not know would let an include of that file race its
// writing).
#include "output_kinds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "driver.h"
#include "progress.h"
#include "settings.h"
#include "support.h"
#include "template_analysis.h"

namespace treeweft::testing {
namespace {

namespace fs = std::filesystem;

// Thirty people under six surnames, two to a family.
std::string thirty_people() {
  std::string text = "0 HEAD\n1 CHAR ASCII\n";
  for (int i = 1; i <= 30; ++i) {
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Given" + std::to_string(i) + " /Sur" +
            std::to_string(i % 6) + "/\n1 BIRT\n2 DATE 1 JAN " + std::to_string(1900 + i) + "\n";
    text +=
        "1 " + std::string(i % 2 ? "FAMS" : "FAMC") + " @F" + std::to_string((i + 1) / 2) + "@\n";
  }
  for (int f = 1; f <= 15; ++f)
    text += "0 @F" + std::to_string(f) + "@ FAM\n1 HUSB @I" + std::to_string(2 * f - 1) +
            "@\n1 CHIL @I" + std::to_string(2 * f) + "@\n";
  return text + "0 TRLR\n";
}

// Runs the program's record phase and writer over text with the options
// of `line` (words split at blanks) in the working directory. The settings
// point into `words`, which holds them.
void run_with(const std::string& line, const std::string& text, std::vector<std::string>& words) {
  reset_run_state();
  words = {"treeweft"};
  for (size_t at = 0; at < line.size();) {
    size_t end = line.find(' ', at);
    if (end == std::string::npos)
      end = line.size();
    if (end > at)
      words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  std::vector<char*> argv;
  for (std::string& w : words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  scan_options(static_cast<int>(words.size()), argv.data(), "treeweft");
  derive_settings();
  FILE* f = testing::stream_of(text);
  ASSERT_NE(f, nullptr);
  read_input(f, "kinds.ged");
  std::fclose(f);
  end_of_input();
  ASSERT_GT(reader.records_read, 0);
  prepare_records();
  write_output();
}

TEST(OutputKinds, CountAndNamesFitWhatARunWrites) {
  const char* const option_lines[] = {
      "-j 1",
      "-j 4 -w 2",
      "-j 1 -d 0 -n 0",
      "-j 4 -n 3 -d 2 -w 3",
      "-j 1 -i",
      "-j 1 -i -g",
      "-j 4 -m",
      "-j 1 -m -k",
      "-j 4 -k -r",
      "-j 1 -n 0 -d 2 -f %s.html",
      "-j 4 -s I3 I7 I8 -n 2",
  };
  const std::string text = thirty_people();
  for (const char* line : option_lines) {
    SCOPED_TRACE(line);
    scoped_temp_dir dir;
    std::vector<std::string> words;
    run_with(line, text, words);
    const std::vector<name_pattern> names = written_file_patterns();
    long files = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(".")) {
      if (!e.is_regular_file())
        continue;
      ++files;
      const std::string path = fs::relative(e.path(), ".").generic_string();
      bool known = false;
      for (const name_pattern& n : names)
        known = known || patterns_meet(literal_name(path), n);
      EXPECT_TRUE(known) << path << " is written under no name of the table";
    }
    EXPECT_EQ(progress.files_to_write.load(), files);
  }
  reset_run_state();
}

}  // namespace
}  // namespace treeweft::testing
