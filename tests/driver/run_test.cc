#include <gtest/gtest.h>

#include "driver.h"

namespace treeweft {
namespace {

// A program started with an empty argument vector (argc 0, argv[0] null) is
// refused like one started without arguments, under a name of its own.
TEST(Run, EmptyArgumentVectorGivesTheUsage) {
  char* argv[] = {nullptr};
  EXPECT_EXIT(run(0, argv), ::testing::ExitedWithCode(1), "^Usage: treeweft \\[-Hcgiv\\]");
}

}  // namespace
}  // namespace treeweft
