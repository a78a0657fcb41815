#include <gtest/gtest.h>

#include <ctime>

#include "driver.h"

namespace treeweft {
namespace {

TEST(DefaultReferenceYear, SourceDateEpochElseNow) {
  const std::time_t now = 1700000000;  // November 2023
  struct {
    const char* epoch;
    int year;
  } const cases[] = {
      {nullptr, 2023},     {"", 2023},
      {"0", 1970},         {"946684799", 1999},  // the last second of 1999
      {"946684800", 2000}, {"12x", 2023},        // not a number of seconds: the time now
      {"-5", 2023},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(default_reference_year(c.epoch, now), c.year) << (c.epoch ? c.epoch : "(unset)");
  }
}

}  // namespace
}  // namespace treeweft
