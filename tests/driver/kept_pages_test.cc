// Re-runs with -r that keep pages: how many pages a run keeps, which the
// byte-for-byte comparisons of the end-to-end test cannot see.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver.h"
#include "gedcom.h"
#include "page_cache.h"
#include "support.h"

namespace treeweft::testing {
namespace {

namespace fs = std::filesystem;

std::string five_people() {
  std::string text = "0 HEAD\n1 CHAR ASCII\n";
  for (int i = 1; i <= 5; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME Given" + std::to_string(i) +
            " /Sur/\n1 BIRT\n2 DATE " + std::to_string(1900 + i) + "\n";
  return text + "0 TRLR\n";
}

// One run in the working directory with the options of `line`.
void run_with(const std::string& line, const std::string& text) {
  reset_run_state();
  std::vector<std::string> words = {"treeweft"};
  for (size_t at = 0; at < line.size();) {
    size_t end = std::min(line.find(' ', at), line.size());
    if (end > at)
      words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  static std::vector<std::string> kept_words;  // the settings point into them
  kept_words = words;
  std::vector<char*> argv;
  for (std::string& w : kept_words)
    argv.push_back(w.data());
  argv.push_back(nullptr);
  scan_options(static_cast<int>(kept_words.size()), argv.data(), "treeweft");
  derive_settings();
  FILE* f = stream_of(text);
  ASSERT_NE(f, nullptr);
  read_input(f, "five.ged");
  std::fclose(f);
  end_of_input();
  prepare_records();
  write_output();
}

long pages_in_folder() {
  long pages = 0;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator("."))
    pages += e.path().extension() == ".htm";
  return pages;
}

// Every page is kept once its notes are there; a page that printed a
// message while rendered never is; a run without -r makes no notes.
TEST(KeptPages, CountOfPagesKept) {
  struct {
    const char* options;
    const char* person_template;  // null: the built-in one
    long rendered;                // pages rendered again all the same
  } const cases[] = {
      {"-r", nullptr, 0},
      {"-r -k", nullptr, 0},
      // search.htm and the like are written whole, from no template.
      {"-r -m", nullptr, 3},
      // "${@}" prints a record: a message on every person's page.
      {"-r -d 0 -n 0 -t person.tpl", "<P>${@}</P>\n", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    scoped_temp_dir dir;
    if (c.person_template)
      std::ofstream("person.tpl") << c.person_template;
    run_with(c.options, five_people());
    EXPECT_EQ(kept_page_count(), 0);
    ASSERT_TRUE(fs::exists(page_cache_name));
    const long pages = pages_in_folder();
    run_with(c.options, five_people());
    EXPECT_EQ(kept_page_count(), pages - c.rendered);
    // A changed input renders every page again.
    std::string changed = five_people();
    changed.replace(changed.find("1901"), 4, "1899");
    run_with(c.options, changed);
    EXPECT_EQ(kept_page_count(), 0);
  }
  {
    scoped_temp_dir dir;
    run_with("", five_people());
    run_with("", five_people());
    EXPECT_EQ(kept_page_count(), 0);
    EXPECT_FALSE(fs::exists(page_cache_name));
  }
  reset_run_state();
}

}  // namespace
}  // namespace treeweft::testing
