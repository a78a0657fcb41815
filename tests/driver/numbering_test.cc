/*
 * Checks how numeric option arguments are validated, how deep the index tree must be, and how
 * people get their serial numbers. The first two are called directly with values. Numbering works
 * on the global database and settings, so its fixture fills db by hand, runs number_individuals
 * and reads the serials back in the same order.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "database.h"
#include "driver.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

// The message quotes the argument from its first non-digit on, so "12x" reports 'x' and "1 2"
// reports ' 2'. A sign is no digit, so "-5" is quoted whole.
TEST(MustBeNumber, RefusesFromTheFirstNonDigit) {
  EXPECT_EXIT(must_be_number('d', "12x"), ::testing::ExitedWithCode(1),
              "^Option '-d' requires a numeric argument \\('x' supplied\\)\n$");
  EXPECT_EXIT(must_be_number('d', "-5"), ::testing::ExitedWithCode(1),
              "^Option '-d' requires a numeric argument \\('-5' supplied\\)\n$");
  EXPECT_EXIT(must_be_number('w', "+3"), ::testing::ExitedWithCode(1), "\\('\\+3' supplied\\)");
  EXPECT_EXIT(must_be_number('p', "1 2"), ::testing::ExitedWithCode(1), "\\(' 2' supplied\\)");
}

TEST(MustBeNumber, AcceptsDigitsAndTheEmptyArgument) {
  must_be_number('n', "");
  must_be_number('n', "0");
  must_be_number('n', "99999999999999999999999");  // too big is the range check's job
}

// The depth is the smallest d, at least 1, for which width to the power d reaches total: 28
// squared is 784, so 784 people need 2 levels and 785 need 3. A width of 0 gives 1. INT_MAX over 2
// needs 31 levels, a power that no longer fits a 32-bit int.
TEST(IndexDepth, IsTheLeastDepthWithRoomForEveryone) {
  struct {
    int total, width, depth;
  } const cases[] = {
      {0, 28, 1},
      {1, 28, 1},
      {28, 28, 1},
      {29, 28, 2},
      {784, 28, 2},
      {785, 28, 3},
      {812, 28, 3},
      {21952, 28, 3},
      {21953, 28, 4},
      {40000, 28, 4},
      {1000000, 28, 5},
      {3000000, 28, 5},
      {1000000, 0, 1},
      {2, 2, 1},
      {3, 2, 2},
      {1 << 20, 2, 20},
      {(1 << 20) + 1, 2, 21},
      {INT_MAX, 2, 31},
      {INT_MAX, 32767, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.total << " over " << c.width);
    EXPECT_EQ(compute_index_depth(c.total, c.width), c.depth);
  }
}

class Numbering : public treeweft::testing::database_test {
 protected:
  // Individuals in name order with these identifiers (null: none).
  void make_individuals(std::vector<const char*> xrefs) {
    for (const char* x : xrefs) {
      db.all_individuals.push_back(treeweft::testing::make_individual(x));
    }
    db.total_individuals = static_cast<int>(xrefs.size());
  }

  std::vector<int> serials() {
    std::vector<int> s;
    for (individual_record* r : db.all_individuals)
      s.push_back(r->serial);
    return s;
  }
};

TEST_F(Numbering, WithoutSelectionEveryoneInNameOrder) {
  make_individuals({"I3", nullptr, "I1", "I2"});
  number_individuals();
  EXPECT_EQ(serials(), (std::vector<int>{1, 2, 3, 4}));
}

// People take numbers in name order, one for each list entry that matches. With I2, I1, I2 listed,
// I1 gets 1, then I2 gets 2 and at once 3, which stays. Serial 0 means not selected.
TEST_F(Numbering, SelectionKeepsNameOrder) {
  struct {
    std::vector<const char*> list;  // without its terminating null
    std::vector<int> serials;       // of I1, I2, I3, no identifier, ""
  } const cases[] = {
      {{}, {0, 0, 0, 0, 0}},
      {{"I3", "I1"}, {1, 0, 2, 0, 0}},        // list order does not matter
      {{"I2", "I1", "I2"}, {1, 3, 0, 0, 0}},  // listed twice: two numbers, the second kept
      {{"I2", "I2", "I3"}, {0, 2, 3, 0, 0}},
      {{"i1", "I1 ", "I"}, {0, 0, 0, 0, 0}},  // byte for byte, case-sensitive
      {{"", "I9"}, {0, 0, 0, 0, 1}},          // only an empty identifier matches ""
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list.size() << " listed");
    treeweft::testing::reset_all();
    make_individuals({"I1", "I2", "I3", nullptr, ""});
    std::vector<const char*> list = c.list;
    // A list holding only this null still selects, and selects nobody; in the test above no list
    // is set and everyone is numbered.
    list.push_back(nullptr);
    settings.selected_individuals = list.data();
    number_individuals();
    EXPECT_EQ(serials(), c.serials);
  }
}

}  // namespace
}  // namespace treeweft
