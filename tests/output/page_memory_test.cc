// How long what selectors hand to the interpreter lives.
#include "page_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"
#include "support.h"

namespace treeweft::testing {
namespace {

// Within a page every text stays readable until the page ends, however
// many are made; the next page starts with none.
TEST(PageMemory, TextsLastTheirPage) {
  reset_run_state();
  interp.in_page = true;
  std::vector<const char*> texts;
  for (int i = 0; i < 1000; ++i)
    texts.push_back(page_text("text " + std::to_string(i)));
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(texts[static_cast<size_t>(i)], "text " + std::to_string(i));
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
  for_this_page<std::vector<int>>().push_back(1);
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 1u);
  ++interp.pages;  // the next page
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
  interp.in_page = false;
  reset_run_state();
}

// A store for the run (which may hold addresses of its records) is made
// afresh by the reset between runs, even when the interpreter's page count
// starts again where the last run's did.
TEST(PageMemory, StoresDoNotOutliveTheRun) {
  reset_run_state();
  for_this_run<std::vector<int>>().push_back(7);
  for_this_page<std::vector<int>>().push_back(7);
  EXPECT_EQ(for_this_run<std::vector<int>>().size(), 1u);
  reset_run_state();
  EXPECT_EQ(for_this_run<std::vector<int>>().size(), 0u);
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
}

}  // namespace
}  // namespace treeweft::testing
