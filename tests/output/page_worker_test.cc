// What each thread that makes pages has of its own, and how long it lasts.
#include "page_worker.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "console.h"
#include "driver.h"
#include "support.h"

namespace treeweft::testing {
namespace {

// Within a page every text stays readable until the next page begins,
// however many are made; the next page starts with no stores.
TEST(PageWorker, TextsLastTheirPage) {
  reset_run_state();
  begin_page_work();
  std::vector<const char*> texts;
  for (int i = 0; i < 1000; ++i)
    texts.push_back(page_text("text " + std::to_string(i)));
  for (int i = 0; i < 1000; ++i)
    ASSERT_EQ(texts[static_cast<size_t>(i)], "text " + std::to_string(i));
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
  for_this_page<std::vector<int>>().push_back(1);
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 1u);
  begin_page_work();
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
  EXPECT_STREQ(page_text("after"), "after");
  reset_run_state();
}

// Texts made outside any page (by a caller that copies them) last as
// long as those of a page: many made one after another all stay readable.
TEST(PageWorker, TextsOutsideAPageLastUntilOneBegins) {
  reset_run_state();
  std::vector<const char*> texts;
  for (int i = 0; i < 100; ++i)
    texts.push_back(page_text(std::string(200, static_cast<char>('a' + i % 26))));
  for (int i = 0; i < 100; ++i)
    ASSERT_EQ(texts[static_cast<size_t>(i)], std::string(200, static_cast<char>('a' + i % 26)));
  reset_run_state();
}

// A store for the run (which may hold addresses of its records) is made
// afresh by the reset between runs, even when the interpreter's page count
// starts again where the last run's did.
TEST(PageWorker, StoresDoNotOutliveTheRun) {
  reset_run_state();
  for_this_run<std::vector<int>>().push_back(7);
  for_this_page<std::vector<int>>().push_back(7);
  EXPECT_EQ(for_this_run<std::vector<int>>().size(), 1u);
  reset_run_state();
  EXPECT_EQ(for_this_run<std::vector<int>>().size(), 0u);
  EXPECT_EQ(for_this_page<std::vector<int>>().size(), 0u);
}

// A thread with a worker of its own shares no register, store or message
// buffer with the main thread, and its worker ends with it.
TEST(PageWorker, AThreadsOwnWorkerSharesNothing) {
  reset_run_state();
  for_this_run<std::vector<int>>().push_back(7);
  interp.current_url = "main";
  std::string captured;
  size_t thread_store = 1;
  std::string thread_url = "unset";
  std::thread([&] {
    own_page_worker own;
    thread_store = for_this_run<std::vector<int>>().size();
    thread_url = interp.current_url;
    for_this_run<std::vector<int>>().push_back(8);
    this_worker->console = &captured;
    console_printf("kept %d\n", 1);
  }).join();
  EXPECT_EQ(thread_store, 0u);
  EXPECT_EQ(thread_url, "");
  EXPECT_EQ(captured, "kept 1\n");
  EXPECT_EQ(for_this_run<std::vector<int>>(), std::vector<int>{7});
  EXPECT_EQ(interp.current_url, "main");
  EXPECT_EQ(this_worker, &main_worker);
  reset_run_state();
}

}  // namespace
}  // namespace treeweft::testing
