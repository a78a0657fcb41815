#include <gtest/gtest.h>

#include <cstdio>

#include "driver.h"

namespace treeweft {
namespace {

// A program started with an empty argument vector (argc 0, argv[0] null) is
// refused like one started without arguments, under a name of its own.
TEST(Run, EmptyArgumentVectorGivesTheUsage) {
  char* argv[] = {nullptr};
  EXPECT_EXIT(run(0, argv), ::testing::ExitedWithCode(1), "^Usage: treeweft \\[-Hcgiv\\]");
}

// Standard output that cannot be written turns a run that would end with
// status 0 into one that ends with status 1, with the reason.
void run_into_full_device(const char* option) {
  if (!std::freopen("/dev/full", "w", stdout))
    std::exit(3);
  char program[] = "treeweft";
  char argument[8];
  std::snprintf(argument, sizeof argument, "%s", option);
  char* argv[] = {program, argument, nullptr};
  run(2, argv);
}

TEST(Run, FailingStandardOutputEndsWithStatus1) {
  for (const char* option : {"-v", "-H", "-t-"}) {
    SCOPED_TRACE(option);
    EXPECT_EXIT(run_into_full_device(option), ::testing::ExitedWithCode(1),
                "Failed to write stdout: No space left on device\n$");
  }
}

}  // namespace
}  // namespace treeweft
