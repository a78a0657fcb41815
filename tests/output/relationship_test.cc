// The names of relationships to the home person.
#include <gtest/gtest.h>

#include "modern.h"

namespace treeweft {
namespace {

TEST(Relationship, NamesByGenerationsUpAndDown) {
  const struct {
    int up, down;
    bool half;
    char sex;
    const char* name;
  } cases[] = {
      {1, 0, false, 'M', "father"},
      {0, 1, false, 'F', "daughter"},
      {0, 1, false, 0, "child"},
      {2, 0, false, 'M', "grandfather"},
      {3, 0, false, 'M', "great-grandfather"},
      {5, 0, false, 'F', "great-great-great-grandmother"},
      {6, 0, false, 'M', "4th great-grandfather"},
      {0, 3, false, 'M', "great-grandson"},
      {1, 1, false, 'F', "sister"},
      {1, 1, true, 'M', "half-brother"},
      {2, 1, false, 'M', "uncle"},
      {3, 1, false, 'F', "great-aunt"},
      {1, 2, false, 'F', "niece"},
      {1, 3, true, 'M', "half-great-nephew"},
      {2, 2, false, 'M', "first cousin"},
      {2, 2, true, 'F', "half first cousin"},
      {3, 2, false, 'M', "first cousin once removed"},
      {2, 4, false, 'M', "first cousin twice removed"},
      {4, 5, false, 'F', "third cousin once removed"},
      {4, 7, false, 0, "third cousin 3 times removed"},
      {12, 12, false, 0, "11th cousin"},
      {0, 0, false, 'M', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(blood_relationship(c.up, c.down, c.half, c.sex), c.name);
  }
}

}  // namespace
}  // namespace treeweft
