#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class LinkTest : public testing::database_test {};

// One individual per name, identified I1, I2, ... in input order; a null
// name gives an individual without a NAME line.
std::string individuals(const std::vector<const char*>& names) {
  std::string text;
  int i = 0;
  for (const char* name : names) {
    text += "0 @I" + std::to_string(++i) + "@ INDI\n";
    if (name)
      text += std::string("1 NAME ") + name + "\n";
  }
  return text + "0 TRLR\n";
}

// The identifiers along the next chain, checked against all_individuals.
std::vector<std::string> name_order() {
  std::vector<std::string> out;
  size_t i = 0;
  for (individual_record* r = db.all_individuals.empty() ? nullptr : db.all_individuals[0]; r;
       r = r->next) {
    EXPECT_LT(i, db.all_individuals.size());
    if (i < db.all_individuals.size()) {
      EXPECT_EQ(db.all_individuals[i], r);
    }
    i++;
    out.push_back(r->xref);
  }
  EXPECT_EQ(i, db.all_individuals.size());
  return out;
}

TEST_F(LinkTest, NameOrderExample) {
  testing::load_database(individuals({nullptr, "John /Smith/", "Bob", "Adam /Smith/", "Zoe /Adams/",
                                      "Mary /Smithson/", "Anne /\xC9\x63lair/", "/Smith/ John"}));
  EXPECT_EQ(name_order(),
            (std::vector<std::string>{"I7", "I5", "I6", "I8", "I4", "I2", "I3", "I1"}));
}

TEST_F(LinkTest, CompareName) {
  struct {
    const char* a;
    const char* b;
    int expected;
  } const cases[] = {
      {"Mary /Smithson/", "Adam /Smith/", -1},  // the longer surname first
      {"Bob", "Adam /Smith/", 1},               // an empty surname range last
      {"Bob /Smith", "Adam /Smith/", 1},        // an unclosed slash: empty too
      {"Anne /\xC9/", "Zoe /Adams/", -1},       // bytes above 127 are negative
      {"Adam /Smith/", "John /Smith/", -1},     // same surname: whole names
      {"/Smith/ John", "Adam /Smith/", -1},     // ... which begins with a blank
      {"John /Smith/", "John /SMITH/", 0},      // capitals on: the same name
      {"john /Smith/", "John /Smith/", 1},      // given names keep their case
      {"Al //", "Bob", -1},                     // a blank range is not empty
      {"\xE9", "e", 1},                         // tie-break on unsigned bytes
      {"Bob", "Bob", 0},
      {"Bob", nullptr, -1},  // no NAME line
      {nullptr, "Bob", 1},
      {nullptr, nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "(none)") + " : " + (c.b ? c.b : "(none)"));
    testing::reset_all();
    testing::load_database(individuals({c.a, c.b}));
    individual_record* a = testing::find_individual("I1");
    individual_record* b = testing::find_individual("I2");
    EXPECT_EQ(compare_name(a, b), c.expected);
    EXPECT_EQ(compare_name(b, a), -c.expected);
  }
}

TEST_F(LinkTest, WithoutCapitalizationCapitalsSortFirst) {
  settings.capitalization = 0;
  testing::load_database(individuals({"Ann /Smith/", "Bob /SMITH/", "Cy /Smith/"}));
  EXPECT_EQ(name_order(), (std::vector<std::string>{"I2", "I1", "I3"}));
}

TEST_F(LinkTest, EqualIndividualsKeepInputOrder) {
  testing::load_database(individuals(
      {nullptr, "John /Smith/", nullptr, "John /SMITH/", "Bob", "John /smith/", nullptr}));
  EXPECT_EQ(name_order(), (std::vector<std::string>{"I2", "I4", "I6", "I5", "I1", "I3", "I7"}));
}

// The sort orders by keys of its own; it must give compare_name's order,
// with equal individuals in input order, on the bytes that are awkward to
// encode and on names that agree in their first bytes.
TEST_F(LinkTest, SortOrderIsCompareNameOrder) {
  const std::vector<const char*> names = {"Ann /Smithsonian/",
                                          "Bob /Smithson/",
                                          "Cy /Smithsonia/",
                                          "Dee /Smith/",
                                          "Ann /Smithsonian/",
                                          "Elizabeth Beth /Lee/",
                                          "Elizabeth Anne /Lee/",
                                          "Elizabeth Anne /Lee/x",
                                          "A /\xFF/",
                                          "A /\xFF\xFF/",
                                          "A /\xFE/",
                                          "A /\x80/",
                                          "A /\x7F/",
                                          "A /\x01/",
                                          "A /\xFF\x80/",
                                          "Al //",
                                          "Bob",
                                          "Bob /Smith",
                                          "/",
                                          nullptr,
                                          "\xFF",
                                          "\x80x",
                                          "Bob",
                                          nullptr,
                                          "/Smith/ John",
                                          "A /\x80/"};
  testing::load_database(individuals(names));
  const auto& sorted = db.all_individuals;
  ASSERT_EQ(sorted.size(), names.size());
  auto input_position = [](const individual_record* r) { return std::stoi(r->xref + 1); };
  for (size_t i = 0; i < sorted.size(); i++) {
    for (size_t j = i + 1; j < sorted.size(); j++) {
      SCOPED_TRACE(std::string(sorted[i]->xref) + " before " + sorted[j]->xref);
      int c = compare_name(sorted[i], sorted[j]);
      EXPECT_LE(c, 0);
      if (c == 0) {
        EXPECT_LT(input_position(sorted[i]), input_position(sorted[j]));
      }
    }
  }
}

// Linking and sorting split large runs between threads; the result must be
// that of one thread: every reference to its record, and equal names in
// input order (few names, so most compare equal, and some with none).
TEST_F(LinkTest, ThreadsLinkAndSortAsOneThreadDoes) {
  const char* const names[] = {"Ann /Lee/", "Bob /Lee/", nullptr, "Ann /Lee/", "Cy /Ames/"};
  const int people = 30000;
  auto number = [](const individual_record* r) { return std::stoi(r->xref + 1); };
  std::string text;
  for (int i = 1; i <= people; ++i) {
    std::string id = std::to_string(i);
    std::string family = std::to_string((i + 1) / 2);
    text += "0 @I" + id + "@ INDI\n";
    if (const char* name = names[i % 5])
      text += std::string("1 NAME ") + name + "\n";
    text += "1 FAMC @F" + family + "@\n";
    if (i % 2)  // the odd-numbered person is the husband, the next one the child
      text += "0 @F" + family + "@ FAM\n1 HUSB @I" + id + "@\n1 CHIL @I" + std::to_string(i + 1) +
              "@\n";
  }
  process_records(testing::read_text(text + "0 TRLR\n"));
  link_references(8);
  ASSERT_EQ(db.all_families.size(), static_cast<size_t>(people / 2));
  for (const family_record* f : db.all_families) {
    ASSERT_TRUE(f->husband->pointer.individual && f->children->pointer.individual);
    EXPECT_EQ(number(f->husband->pointer.individual) + 1, number(f->children->pointer.individual));
  }
  for (const individual_record* r : db.all_individuals) {
    ASSERT_TRUE(r->famc->pointer.family);
    EXPECT_EQ(number(r->famc->pointer.family->husband->pointer.individual),
              (number(r) + 1) / 2 * 2 - 1);
  }

  const std::vector<individual_record*> input_order = db.all_individuals;
  order_individuals(1);
  const std::vector<individual_record*> one_thread = db.all_individuals;
  db.all_individuals = input_order;
  order_individuals(8);
  EXPECT_EQ(db.all_individuals, one_thread);
  EXPECT_EQ(name_order().size(), static_cast<size_t>(people));
}

TEST_F(LinkTest, ChainEnds) {
  testing::load_database("0 HEAD\n0 TRLR\n");
  EXPECT_TRUE(db.all_individuals.empty());
  EXPECT_EQ(name_order(), std::vector<std::string>{});

  testing::reset_all();
  testing::load_database(individuals({"Solo"}));
  ASSERT_EQ(db.all_individuals.size(), 1u);
  EXPECT_EQ(db.all_individuals[0]->next, nullptr);
}

TEST_F(LinkTest, ReferencesResolveToRecordsOfTheirKind) {
  CaptureStderr();
  testing::load_database(
      "0 @I1@ INDI\n"
      "1 FAMS @F1@\n"
      "1 FAMS @I2@\n"  // names an individual
      "1 FAMC @F9@\n"  // names nothing
      "1 FAMC @F2@\n"
      "1 SOUR @S1@\n"
      "1 SOUR @F1@\n"  // names a family
      "0 @I2@ INDI\n"
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "1 WIFE @S1@\n"  // names a source
      "1 CHIL @I2@\n"
      "1 CHIL @S1@\n"
      "1 CHIL @i2@\n"  // ids are case-sensitive
      "1 SOUR @S1@\n"
      "1 SOUR @I1@\n"
      "0 @F2@ FAM\n"
      "1 WIFE I2\n"  // without delimiters still an id
      "0 @S1@ SOUR\n");
  EXPECT_EQ(GetCapturedStderr(), "");
  individual_record* i1 = testing::find_individual("I1");
  individual_record* i2 = testing::find_individual("I2");
  auto* f1 = static_cast<family_record*>(index_find("F1", record_kind::family));
  auto* f2 = static_cast<family_record*>(index_find("F2", record_kind::family));
  auto* s1 = static_cast<source_record*>(index_find("S1", record_kind::source));
  ASSERT_TRUE(i1 && i2 && f1 && f2 && s1);

  EXPECT_EQ(i1->fams->pointer.family, f1);
  EXPECT_EQ(i1->fams->next->pointer.family, nullptr);
  EXPECT_EQ(i1->famc->pointer.family, nullptr);
  EXPECT_EQ(i1->famc->next->pointer.family, f2);
  EXPECT_EQ(i1->sources->pointer.source, s1);
  EXPECT_EQ(i1->sources->next->pointer.source, nullptr);

  EXPECT_EQ(f1->husband->pointer.individual, i1);
  EXPECT_EQ(f1->wife->pointer.individual, nullptr);
  EXPECT_EQ(f1->children->pointer.individual, i2);
  EXPECT_EQ(f1->children->next->pointer.individual, nullptr);
  EXPECT_EQ(f1->children->next->next->pointer.individual, nullptr);
  EXPECT_EQ(f1->sources->pointer.source, s1);  // a family's sources resolve too
  EXPECT_EQ(f1->sources->next->pointer.source, nullptr);
  EXPECT_EQ(f2->wife->pointer.individual, i2);
}

TEST_F(LinkTest, RepeatedIdResolvesToTheFirstRecord) {
  CaptureStderr();
  testing::load_database(
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "0 @I1@ INDI\n"
      "1 NAME Zed /First/\n"
      "0 @I1@ INDI\n"
      "1 NAME Abe /Second/\n"
      "0 TRLR\n");
  EXPECT_EQ(GetCapturedStderr(), "Multiply defined cross-reference ID: I1\n");
  ASSERT_EQ(db.all_individuals.size(), 2u);  // both are individuals of the run
  auto* f1 = static_cast<family_record*>(index_find("F1", record_kind::family));
  EXPECT_STREQ(f1->husband->pointer.individual->personal_name->surname, "FIRST");
}

std::vector<std::string> note_texts(const note_structure* note) {
  std::vector<std::string> out{note->text};
  for (const continuation* c = note->cont; c; c = c->next)
    out.push_back(c->text);
  return out;
}

TEST_F(LinkTest, NoteReferenceTakesTheNoteRecordsText) {
  CaptureStderr();
  testing::load_database(
      "0 @I1@ INDI\n"
      "1 NOTE @N1@\n"
      "1 NOTE @N9@\n"      // no such NOTE record
      "1 NOTE @F1@\n"      // a family, not a note
      "1 NOTE see @N1@\n"  // not a whole reference
      "1 NOTE @N1@ \n"     // nor is this
      "1 NOTE @N2@\n"
      "2 CONT own line\n"  // kept after the record's lines
      "1 NOTE @I1@\n"      // an individual shares the id of a note
      "0 @F1@ FAM\n"
      "1 NOTE @N2@\n"
      "0 @N1@ NOTE First li\n"
      "1 CONC ne\n"
      "1 CONT Secon\n"
      "1 CONC d line\n"
      "0 @N2@ NOTE\n"
      "1 CONT Only\n"
      "0 @I1@ NOTE Note I1\n");
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(db.total_notes, 3);
  note_structure* n = testing::find_individual("I1")->notes;
  std::vector<std::vector<std::string>> seen;
  for (; n; n = n->next)
    seen.push_back(note_texts(n));
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"First line", "Second line"},
                                                         {"@N9@"},
                                                         {"@F1@"},
                                                         {"see @N1@"},
                                                         {"@N1@ "},
                                                         {"", "Only", "own line"},
                                                         {"Note I1"}}));
  auto* f1 = static_cast<family_record*>(index_find("F1", record_kind::family));
  EXPECT_EQ(note_texts(f1->notes), (std::vector<std::string>{"", "Only"}));
}

}  // namespace
}  // namespace treeweft
