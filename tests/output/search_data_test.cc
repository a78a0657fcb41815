#include "search_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treeweft {
namespace {

// The words a name is found by, whichever way its letters are written.
TEST(SearchWords, FoldsCaseAndAccentsOfComposedAndDecomposedLetters) {
  struct {
    const char* name;
    std::vector<std::string> words;
  } const cases[] = {
      {"Béatrice DE DREUX", {"beatrice", "de", "dreux"}},
      {"Be\u0301atrice DE DREUX", {"beatrice", "de", "dreux"}},  // e and a combining acute
      {"Zoë ØSTERGÅRD", {"zoe", "ostergard"}},
      {"Zoe\u0308 O\u0308HMAN", {"zoe", "ohman"}},
      {"Jean  de Dreux de", {"jean", "de", "dreux"}},
      {"O'Neil Anne-Marie", {"oneil", "anne", "marie"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(search_words(c.name), c.words) << c.name;
}

}  // namespace
}  // namespace treeweft
