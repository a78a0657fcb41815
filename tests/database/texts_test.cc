/*
 * Builds records from GEDCOM text, has their texts moved out of the input and then reads them back
 * through the records' own pointers. Both tests keep the same order: load_database,
 * forget_identifiers, keep_texts_only, then a check that reader.inputs is empty, without which the
 * later comparisons could still be reading the input. The first covers many kinds of field on a
 * few records, the second the same move split over many.
 */
#include <gtest/gtest.h>

#include <string>

#include "database.h"
#include "support.h"

namespace treeweft {
namespace {

class KeepTextsTest : public testing::database_test {};

// Ends each line with "|", so one comparison shows the number, order and bounds of the lines; a
// null chain gives an empty string.
std::string lines_of(const continuation* c) {
  std::string out;
  for (; c; c = c->next)
    out += std::string(c->text) + "|";
  return out;
}

// Every text a record keeps reads the same once the input is gone (the
// sanitizer build sees any that still points into it).
TEST_F(KeepTextsTest, EveryKeptTextOutlivesTheInput) {
  testing::load_database(
      "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 TITL Dr\n1 REFN r1\n1 RFN rf\n1 AFN af\n1 _UID u1\n"
      "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC York\n2 SOUR @S1@\n3 PAGE p. 4\n"
      "1 NOTE @N1@\n2 CONT own\n1 NOTE plain\n2 CONC ly joined\n1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 REFN fr\n1 MARR\n2 PLAC Hull\n1 NOTE @N1@\n"
      "0 @S1@ SOUR\n1 TITL Register\n1 AUTH Clerk\n"
      "0 @N1@ NOTE shared\n1 CONT second\n"
      "0 TRLR\n");
  forget_identifiers();
  keep_texts_only();
  EXPECT_TRUE(reader.inputs.empty());

  const individual_record* r = testing::find_individual("I1");
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->xref, "I1");
  // Each slash of "Ann /Lee/" becomes a blank and the surname is put in capitals, hence two blanks
  // in the middle and one at the end.
  EXPECT_STREQ(r->personal_name->name, "Ann  LEE ");
  EXPECT_STREQ(r->personal_name->surname, "LEE");
  EXPECT_STREQ(title_of(r), "Dr");
  EXPECT_STREQ(refn_of(r), "r1");
  EXPECT_STREQ(rfn_of(r), "rf");
  EXPECT_STREQ(afn_of(r), "af");
  EXPECT_STREQ(uid_of(r), "u1");
  EXPECT_STREQ(r->events->date, "1 JAN 1900");
  EXPECT_STREQ(r->events->place->name, "York");
  EXPECT_STREQ(page_of(r->events->sources), "p. 4");
  const source_record* s = r->events->sources->pointer.source;
  EXPECT_STREQ(s->xref, "S1");
  EXPECT_STREQ(s->title, "Register");
  // The title is reached twice, through s->title and as the first line of cont, and has to read
  // right by both ways.
  EXPECT_EQ(lines_of(s->cont), "Register|Clerk|");
  EXPECT_STREQ(r->notes->text, "shared");
  EXPECT_EQ(lines_of(r->notes->cont), "second|own|");
  EXPECT_STREQ(r->notes->next->text, "plainly joined");

  const family_record* f = r->fams->pointer.family;
  EXPECT_STREQ(f->xref, "F1");
  EXPECT_STREQ(f->refn, "fr");
  EXPECT_STREQ(f->events->place->name, "Hull");
  EXPECT_STREQ(f->notes->text, "shared");
  // The individual's note on the same record ends with "own"; its absence here shows that the line
  // was not added to a chain both notes share.
  EXPECT_EQ(lines_of(f->notes->cont), "second|");
}

// Moved by several threads, the records keep their texts too, and the lines
// of a NOTE record that the notes of many people name, in every share, are
// moved once and read the same from each of them.
TEST_F(KeepTextsTest, TextsMovedInSharesOutliveTheInput) {
  std::string text = "0 @N1@ NOTE shared\n1 CONT second\n1 CONT third\n";
  constexpr int people = 20000;
  for (int i = 0; i < people; ++i) {
    const std::string n = std::to_string(i);
    // The number stands in nearly every text, so a text that lands on the wrong record shows up as
    // a mismatch.
    text += "0 @I" + n + "@ INDI\n1 NAME P" + n + " /Q" + n + "/\n1 BIRT\n2 DATE " + n +
            "\n2 PLAC At " + n + "\n1 NOTE @N1@\n1 NOTE own " + n + "\n2 CONT more " + n +
            "\n1 FAMS @F" + n + "@\n0 @F" + n + "@ FAM\n1 HUSB @I" + n +
            "@\n1 NOTE @N1@\n1 MARR\n2 PLAC In " + n + "\n";
  }
  testing::load_database(text + "0 TRLR\n");
  forget_identifiers();
  keep_texts_only(8);
  EXPECT_TRUE(reader.inputs.empty());
  // More than one entry shows that the move was really split.
  EXPECT_GT(db.kept_texts.size(), 1u);
  ASSERT_EQ(db.all_individuals.size(), static_cast<size_t>(people));
  for (const individual_record* r : db.all_individuals) {
    // The number comes from the record's identifier, I17 giving 17, so the checks don't depend on
    // the list's order.
    const std::string n = std::string(r->xref).substr(1);
    ASSERT_EQ(std::string(r->personal_name->name), "P" + n + "  Q" + n + " ");
    EXPECT_EQ(std::string(r->events->date), n);
    EXPECT_EQ(std::string(r->events->place->name), "At " + n);
    EXPECT_STREQ(r->notes->text, "shared");
    EXPECT_EQ(lines_of(r->notes->cont), "second|third|");
    EXPECT_EQ(std::string(r->notes->next->text), "own " + n);
    EXPECT_EQ(lines_of(r->notes->next->cont), "more " + n + "|");
    const family_record* f = r->fams->pointer.family;
    EXPECT_EQ(std::string(f->xref), "F" + n);
    EXPECT_EQ(lines_of(f->notes->cont), "second|third|");
    EXPECT_EQ(std::string(f->events->place->name), "In " + n);
  }
}

}  // namespace
}  // namespace treeweft
