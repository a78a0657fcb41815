// The threads of a run: -j as given, or for -j 0 the processors the process
// may use, by its CPU mask and its control groups' CPU quotas.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

TEST(Threads, ProcessorsOfAQuota) {
  struct {
    const char* cpu_max;
    int processors;
  } const cases[] = {
      {"max 100000", 0},
      {"200000 100000", 2},
      {"150000 100000", 2},
      {"50000 100000", 1},
      {"1 100000", 1},
      {"100000 100000", 1},
      {"", 0},
      {"100000", 0},
      {"abc 100000", 0},
      {"100000 0", 0},
      {"0 100000", 0},
      {"-1 100000", 0},
      {"100000  100000", 0},
      {"99999999999999999999 1", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cpu_max);
    EXPECT_EQ(processors_of_quota(c.cpu_max), c.processors);
  }
}

TEST(Threads, MaskCutByTheTightestQuota) {
  struct {
    int in_mask;
    std::vector<std::string> quotas;
    int threads;
  } const cases[] = {
      {15, {}, 15},
      {15, {"max 100000"}, 15},
      {15, {"max 100000", "200000 100000"}, 2},  // a group above is tighter
      {15, {"400000 100000", "150000 100000"}, 2},
      {2, {"800000 100000"}, 2},  // a quota never adds processors
      {0, {}, 1},                 // nothing known: one thread
      {0, {"300000 100000"}, 3},
      {1, {"garbage"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in_mask);
    EXPECT_EQ(usable_processors(c.in_mask, c.quotas), c.threads);
  }
}

// settings.threads after the options `jobs` of -j, as derive_settings
// resolves them.
int threads_for_jobs(const char* jobs) {
  reset_run_state();
  char program[] = "treeweft", option[] = "-j", file[] = "x.ged";
  std::string value = jobs;
  char* argv[] = {program, option, value.data(), file, nullptr};
  scan_options(4, argv, "treeweft");
  derive_settings();
  return settings.threads;
}

// Restricts the process to the first `count` processors it may use now and
// ends it with the threads that -j 0 then gives.
[[noreturn]] void exit_with_threads_on(int count) {
  cpu_set_t allowed, chosen;
  CPU_ZERO(&chosen);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
    std::exit(100);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) {
      CPU_SET(cpu, &chosen);
      ++taken;
    }
  }
  if (sched_setaffinity(0, sizeof chosen, &chosen) != 0)
    std::exit(101);
  std::exit(threads_for_jobs("0"));
}

TEST(Threads, DefaultJobsFollowTheCpuMask) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  EXPECT_EXIT(exit_with_threads_on(1), ::testing::ExitedWithCode(1), "");
  if (CPU_COUNT(&allowed) >= 2 && threads_for_jobs("0") >= 2) {
    EXPECT_EXIT(exit_with_threads_on(2), ::testing::ExitedWithCode(2), "");
  }
  EXPECT_EQ(threads_for_jobs("3"), 3);  // a number given is kept
  reset_run_state();
}

// Run by CTest under "taskset -c 0": a mask the process started with.
TEST(Threads, DefaultJobsUnderOneCpu) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  if (CPU_COUNT(&allowed) != 1)
    GTEST_SKIP() << "for a process started with one CPU (taskset -c 0)";
  EXPECT_EQ(threads_for_jobs("0"), 1);
  reset_run_state();
}

}  // namespace
}  // namespace treeweft::testing
