// The names of relationships to the home person.
#include <gtest/gtest.h>

#include <string>

#include "kinship.h"
#include "labels.h"
#include "modern.h"

namespace treeweft {
namespace {

// The first number counts generations up to the common ancestor, the second counts them down again
// to the relative. With both at least 2 it is a cousin, of the degree of the smaller number less
// one, removed by the difference: {4, 7} gives 4 - 1 = 3 and 7 - 4 = 3, the third cousin 3 times
// removed. No language is chosen here, so the English labels must be in force.
TEST(Relationship, NamesByGenerationsUpAndDown) {
  const struct {
    // Down 0 is an ancestor, up 0 a descendant, and both 0 the home person, whose name is empty.
    // An ancestor has up less two greats, spelled out to three ({5, 0}) and numbered from four
    // ({6, 0}).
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

// The labels in force outlast a test, so a test that switches them holds one of these. The
// destructor puts English back however the scope is left, and tests that choose no language do not
// depend on the order they run in.
struct english_afterwards {
  ~english_afterwards() { use_labels("en"); }
};

// Each language by its own rules: the generations of the direct line, the
// uncles and nephews (by the line where the language names them so),
// cousins by degree, the generations between them, half relations and the
// descriptive form past the words. line: the sexes of the people between,
// the home person's parent first, then from the common ancestor's child.
TEST(Relationship, NamesInEachLanguage) {
  // It needs a name: an unnamed temporary would be destroyed on this line, and the last row would
  // leave Czech labels to the next test.
  english_afterwards restore;
  const struct {
    const char* language;
    int up, down;
    bool half;
    char sex;
    // A direct line has one letter fewer than its generations; the others have up - 1 letters,
    // then down - 1. Swedish {3, 1} with "FM" reads mother, then her father, hence "morfars bror".
    // Where the sexes matter and the line is empty, a wider wording is expected, such as
    // "förälders far" or "wuj lub stryj".
    const char* line;
    // Where the words run out a number takes over: the generation itself for an ancestor (8 in
    // German), the degree for a cousin (Swedish {6, 6} gives 6 - 1 = 5).
    const char* name;
  } cases[] = {
      {"en", 3, 0, false, 'M', "MF", "great-grandfather"},
      {"en", 3, 2, false, 'F', "", "first cousin once removed"},
      {"de", 3, 0, false, 'M', "", "Urgroßvater"},
      {"de", 4, 0, false, 'F', "", "Ururgroßmutter"},
      {"de", 0, 2, false, 'M', "", "Enkel"},
      {"de", 1, 1, true, 'F', "", "Halbschwester"},
      {"de", 3, 1, false, 'M', "", "Großonkel"},
      {"de", 1, 3, false, 'F', "", "Großnichte"},
      {"de", 2, 2, false, 'F', "", "Cousine"},
      {"de", 3, 3, false, 'M', "", "Cousin 2. Grades"},
      {"de", 4, 5, false, 'M', "", "Cousin 3. Grades, um 1 Generation versetzt"},
      {"de", 2, 4, false, 0, "", "Cousin oder Cousine, um 2 Generationen versetzt"},
      {"de", 2, 2, true, 'M', "", "Cousin (halbbürtig)"},
      {"de", 8, 0, false, 'F', "", "Vorfahrin in der 8. Generation"},
      {"sv", 2, 0, false, 'M', "M", "farfar"},
      {"sv", 2, 0, false, 'F', "F", "mormor"},
      {"sv", 3, 0, false, 'M', "MF", "farmors far"},
      {"sv", 4, 0, false, 'F', "MMM", "farfars farmor"},
      {"sv", 2, 0, false, 'M', "", "förälders far"},  // the parent's sex unknown
      {"sv", 2, 1, false, 'F', "F", "moster"},
      {"sv", 2, 1, false, 'M', "M", "farbror"},
      {"sv", 3, 1, false, 'M', "FM", "morfars bror"},
      {"sv", 2, 1, true, 'F', "M", "fars halvsyster"},
      {"sv", 1, 2, false, 'M', "M", "brorson"},
      {"sv", 1, 2, false, 'F', "F", "systerdotter"},
      {"sv", 1, 3, false, 'F', "MM", "brorsons dotter"},
      {"sv", 1, 2, true, 'M', "M", "halvbrors son"},
      {"sv", 0, 2, false, 'F', "M", "sondotter"},
      {"sv", 0, 3, false, 'M', "FF", "dotterdotters son"},
      {"sv", 1, 1, true, 'M', "", "halvbror"},
      {"sv", 2, 2, false, 'F', "MF", "kusin"},
      {"sv", 3, 3, false, 'M', "", "syssling"},
      {"sv", 5, 5, false, 'M', "", "pyssling"},
      {"sv", 3, 2, false, 'M', "MFM", "fars kusin"},
      {"sv", 2, 3, false, 'F', "MFM", "kusins dotter"},
      {"sv", 2, 2, true, 'M', "", "halvkusin"},
      {"sv", 7, 0, false, 'M', "MMMMMM", "ana i generation 7"},
      {"sv", 6, 6, false, 'M', "", "kusin av grad 5"},
      {"fr", 3, 0, false, 'M', "", "arrière-grand-père"},
      {"fr", 0, 2, false, 'F', "", "petite-fille"},
      {"fr", 1, 1, true, 'F', "", "demi-sœur"},
      {"fr", 3, 1, false, 'F', "", "grand-tante"},
      {"fr", 1, 3, false, 'M', "", "petit-neveu"},
      {"fr", 2, 2, false, 'M', "", "cousin germain"},
      {"fr", 3, 3, false, 'F', "", "cousine issue de germain"},
      {"fr", 4, 4, false, 'M', "", "cousin au 3e degré"},
      {"fr", 3, 2, false, 'M', "", "cousin germain, à 1 génération d'écart"},
      {"fr", 2, 2, true, 'M', "", "demi-cousin germain"},
      {"pl", 3, 0, false, 'M', "", "pradziadek"},
      {"pl", 0, 3, false, 'F', "", "prawnuczka"},
      {"pl", 2, 1, false, 'M', "M", "stryj"},
      {"pl", 2, 1, false, 'M', "F", "wuj"},
      {"pl", 2, 1, false, 'M', "", "wuj lub stryj"},
      {"pl", 1, 2, false, 'F', "F", "siostrzenica"},
      {"pl", 1, 2, false, 'M', "M", "bratanek"},
      {"pl", 1, 1, true, 'M', "", "brat przyrodni"},
      {"pl", 3, 3, false, 'M', "", "kuzyn 2. stopnia"},
      {"pl", 3, 2, false, 'F', "", "kuzynka, różnica pokoleń: 1"},
      {"fi", 2, 1, false, 'M', "F", "eno"},
      {"fi", 3, 0, false, 'F', "", "isoisoäiti"},
      {"cs", 4, 4, false, 'M', "", "bratranec z 3. kolena"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.name);
    // The call below is given no language: its wording follows the labels in force, so they are
    // switched first.
    use_labels(c.language);
    EXPECT_EQ(blood_relationship(c.up, c.down, c.half, c.sex, c.line), c.name);
  }
}

// A spouse of a relative, and the home person's own spouse.
TEST(Relationship, SpousesInEachLanguage) {
  english_afterwards restore;
  const struct {
    const char* language;
    // The sex of the spouse, not of the relative: 'F' beside "son" gives "wife of son".
    char sex;
    // What the relative is to the home person, already worded in the row's language, since it goes
    // into the result as it stands. Empty means the home person's own spouse.
    const char* relation;
    const char* name;
  } cases[] = {
      {"en", 'F', "son", "wife of son Edvin BERG"},
      {"en", 'M', "", "husband"},
      {"de", 'F', "Sohn", "Ehefrau von Edvin BERG (Sohn)"},
      {"de", 'M', "", "Ehemann"},
      {"sv", 'F', "sonson", "maka till Edvin BERG (sonson)"},
      {"fr", 'F', "fils", "mariée à Edvin BERG (fils)"},
      {"pl", 'F', "wnuk", "żona osoby Edvin BERG (wnuk)"},
      {"pl", 0, "", "małżonek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + c.name);
    use_labels(c.language);
    // The name is passed on every row, so the rows with an empty relation also check that it is
    // left out.
    EXPECT_EQ(spouse_kinship_name(c.sex, c.relation, "Edvin BERG"), c.name);
  }
}

}  // namespace
}  // namespace treeweft
