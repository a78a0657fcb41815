/*
 * Checks that reset_all leaves the shared database counting no individuals.
 */
#include <gtest/gtest.h>

#include "support.h"

TEST(Support, ResetGivesAnEmptyDatabase) {
  treeweft::testing::reset_all();
  EXPECT_EQ(treeweft::db.total_individuals, 0);
}
