// Template loading from what only POSIX systems name as files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "driver.h"

namespace treeweft {
namespace {

TEST(LoadTemplate, ReportsAStreamWithoutLength) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], "x\n", 2), 2);
  const std::string name = "/dev/fd/" + std::to_string(fds[0]);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_template(name.c_str()), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Can't determine length of template file '" + name + "'\n");
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace treeweft
