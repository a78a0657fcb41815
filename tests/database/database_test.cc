/*
 * Tests how GEDCOM text becomes records, looking at the structures before they are linked; the
 * last test calls load_database instead. build() reads text into a tree of nodes and runs
 * process_records over it, after which a node's hook leads to what was built from it, if anything.
 * sub_line() gives the node of a single line to the tests that call process_name or process_xref
 * directly. The totals, the index and the settings are shared state, so loops that read new text
 * for each case go through testing::reset_all first.
 */
#include "database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class BuildTest : public testing::database_test {
 protected:
  // Builds the records of text without linking them; returns the first node.
  node* build(const std::string& text) {
    // The text must end in a newline, or the trailer would be joined to its last line.
    node* first = testing::read_text(text + "0 TRLR\n");
    process_records(first);
    return first;
  }
  // The line of text, read as the one line under a record nothing builds.
  node* sub_line(const std::string& line) {
    testing::reset_all();
    return testing::read_text("0 _TEST\n" + line + "\n0 TRLR\n")->children;
  }
  // The hook carries no type, so the cast is unchecked: use this on INDI nodes only, and family()
  // on FAM nodes.
  individual_record* individual(node* np) { return static_cast<individual_record*>(np->hook); }
  family_record* family(node* np) { return static_cast<family_record*>(np->hook); }
};

std::vector<std::string> ids(const xref* list) {
  std::vector<std::string> out;
  for (; list; list = list->next)
    out.push_back(list->id);
  return out;
}

std::vector<std::string> texts(const continuation* list) {
  std::vector<std::string> out;
  for (; list; list = list->next)
    out.push_back(list->text);
  return out;
}

// Each slash becomes a space, so offsets hold for the text as read and as changed. The start is
// the opening slash, the end the closing one: in John /Smith/ they are 5 and 11, and the surname
// is the 11 - 5 - 1 = 5 characters between. An unclosed slash gives start and end alike, and
// has_slash tells a lone slash from an empty name, both at 0 and 0.
TEST_F(BuildTest, NameSplitting) {
  struct {
    const char* text;
    int16_t capitalization;
    const char* name;
    int start, end;
    const char* surname;
    bool has_slash;
  } const cases[] = {
      {"John /Smith/", 1, "John  SMITH ", 5, 11, "SMITH", true},
      {"Jean /de la Tour/", 1, "Jean  DE LA TOUR ", 5, 16, "DE LA TOUR", true},
      {"/Smith/ John", 1, " SMITH  John", 0, 6, "SMITH", true},
      {"John Smith", 1, "John Smith", 0, 0, "", false},
      // An unclosed slash capitalises to the end but gives no surname.
      {"John /Smith", 1, "John  SMITH", 5, 5, "", true},
      // Slashes pair from the left; the last pair is the surname.
      {"Ann /Lee/ Marie /Brown/", 1, "Ann  LEE  Marie  BROWN ", 16, 22, "BROWN", true},
      {"Ann /Lee/ Marie /Brown", 1, "Ann  LEE  Marie  BROWN", 16, 16, "", true},
      {"John /smith/", 0, "John  smith ", 5, 11, "smith", true},
      {"Al //", 1, "Al   ", 3, 4, "", true},
      {"/", 1, " ", 0, 0, "", true},
      {"", 1, "", 0, 0, "", false},
      // Only a to z change: bytes above 127 and digits stay as they are.
      {"Eva /\xE9tienne-2x/", 1, "Eva  \xE9TIENNE-2X ", 4, 15, "\xE9TIENNE-2X", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    node* np = sub_line(std::string("1 NAME ") + c.text);
    // Set after sub_line, so that the reset in there cannot undo it.
    settings.capitalization = c.capitalization;
    name_structure* name = process_name(np);
    EXPECT_EQ(std::string(name->name), c.name);
    EXPECT_EQ(name->surname_start, c.start);
    EXPECT_EQ(name->surname_end, c.end);
    EXPECT_EQ(std::string(name->surname), c.surname);
    EXPECT_EQ(name->has_slash, c.has_slash);
  }
}

TEST_F(BuildTest, NameLongerThan16BitsKeepsItsSurname) {
  // Long enough to pass 32767, the most a signed 16-bit offset holds. The slashes then stand at
  // 40001 and 40007.
  std::string given(40000, 'a');
  node* np = sub_line("1 NAME " + given + " /Smith/");
  name_structure* name = process_name(np);
  EXPECT_EQ(name->surname_start, 40001);
  EXPECT_EQ(name->surname_end, 40007);
  EXPECT_STREQ(name->surname, "SMITH");
  EXPECT_EQ(std::string(name->name), given + "  SMITH ");
}

// A repeated NAME or TITL replaces the earlier one, and a line with an unknown tag does not stop
// the record.
TEST_F(BuildTest, IndividualFields) {
  node* np = build(
      "0 @I1@ INDI\n"
      "1 NAME First /One/\n"
      "1 NAME Second /Two/\n"
      "1 TITL Sir\n"
      "1 TITL Lord\n"
      "1 REFN r1\n"
      "1 RFN rfn\n"
      "1 AFN afn\n"
      "1 OCCU smith\n"
      "1 unknown tag\n");
  individual_record* r = individual(np);
  ASSERT_NE(r, nullptr);
  EXPECT_STREQ(r->xref, "I1");
  EXPECT_EQ(r->xref, xref_of(np));  // shared, not copied
  ASSERT_NE(r->personal_name, nullptr);
  EXPECT_STREQ(r->personal_name->name, "Second  TWO ");
  EXPECT_STREQ(title_of(r), "Lord");
  EXPECT_STREQ(refn_of(r), "r1");
  EXPECT_STREQ(rfn_of(r), "rfn");
  EXPECT_STREQ(afn_of(r), "afn");
  EXPECT_EQ(r->sex, 0);
  EXPECT_EQ(r->next, nullptr);
  EXPECT_EQ(r->serial, 0);
}

// The first character decides, in its exact case: Female gives F, while male gives 0.
TEST_F(BuildTest, SexTakesOnlyACapitalMOrF) {
  struct {
    const char* lines;
    char sex;
  } const cases[] = {
      {"1 SEX M\n", 'M'},          {"1 SEX Female\n", 'F'}, {"1 SEX male\n", 0}, {"1 SEX\n", 0},
      {"1 SEX F\n1 SEX U\n", 'F'},  // a later line without M or F keeps it
      {"1 SEX F\n1 SEX M\n", 'M'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::reset_all();
    node* np = build(std::string("0 @I1@ INDI\n") + c.lines);
    EXPECT_EQ(individual(np)->sex, c.sex);
  }
}

// The family names its sources backwards, so a list sorted by id would pass for the individual and
// fail for the family.
TEST_F(BuildTest, ReferencesKeepInputOrderAndLoseTheirDelimiters) {
  node* first = build(
      "0 @I1@ INDI\n"
      "1 FAMS @F1@\n"
      "1 FAMC @F2@\n"
      "1 FAMS @F3@\n"
      "1 SOUR @S1@\n"
      "1 SOUR @S2@\n"
      "1 SOUR @S3@\n"
      "0 @F1@ FAM\n"
      "1 HUSB @I1@\n"
      "1 HUSB @I2@\n"
      "1 WIFE @I3@\n"
      "1 CHIL @I4@\n"
      "1 CHIL @I5@\n"
      "1 SOUR @S3@\n"
      "1 SOUR @S2@\n"
      "1 SOUR @S1@\n"
      "1 REFN fr\n");
  individual_record* r = individual(first);
  EXPECT_EQ(ids(r->fams), (std::vector<std::string>{"F1", "F3"}));
  EXPECT_EQ(ids(r->famc), (std::vector<std::string>{"F2"}));
  EXPECT_EQ(ids(r->sources), (std::vector<std::string>{"S1", "S2", "S3"}));
  EXPECT_STREQ(first->children->rest, "F1");  // cut in the line itself
  EXPECT_STREQ(r->fams->id, "F1");            // resolved only by linking

  family_record* f = family(first->siblings);
  EXPECT_STREQ(f->xref, "F1");
  // A second HUSB replaces the first, whereas the CHIL lines below add up to a list.
  EXPECT_EQ(ids(f->husband), (std::vector<std::string>{"I2"}));
  EXPECT_EQ(ids(f->wife), (std::vector<std::string>{"I3"}));
  EXPECT_EQ(ids(f->children), (std::vector<std::string>{"I4", "I5"}));
  EXPECT_EQ(ids(f->sources), (std::vector<std::string>{"S3", "S2", "S1"}));
  EXPECT_STREQ(f->refn, "fr");
}

TEST_F(BuildTest, ExtractXref) {
  struct {
    const char* text;
    const char* id;
  } const cases[] = {
      {"@F3@", "F3"}, {"@F3@ and more", "F3"}, {"@F3", "F3"}, {"F3", "F3"}, {"@@", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    node* np = sub_line(std::string("1 FAMS ") + c.text);
    EXPECT_STREQ(process_xref(np)->id, c.id);
    // process_xref cuts the text in the node itself: after "@F3@ and more" the line's rest is F3
    // too, so whoever needs the full line must read it before this call.
    EXPECT_STREQ(np->rest, c.id);
  }
}

// A second PLAC replaces the first: Leeds, not York. EVEN and ADOP make no event here, so the
// chain ends after the death.
TEST_F(BuildTest, EventsTakeTheLastDateAndPlace) {
  node* np = build(
      "0 @I1@ INDI\n"
      "1 BIRT\n"
      "2 DATE 1 JAN 1900\n"
      "2 PLAC York\n"
      "2 PLAC Leeds\n"
      "2 NOTE not looked at\n"
      "1 DEAT\n"
      "2 PLAC Hull\n"
      "1 EVEN ignored\n"
      "1 ADOP ignored\n");
  individual_record* r = individual(np);
  event_structure* birth = r->events;
  ASSERT_NE(birth, nullptr);
  EXPECT_EQ(birth->tag->value, TAG_BIRT);
  EXPECT_EQ(np->children->hook, birth);
  EXPECT_STREQ(birth->date, "1 JAN 1900");
  ASSERT_NE(birth->place, nullptr);
  EXPECT_STREQ(birth->place->name, "Leeds");
  event_structure* death = birth->next;
  ASSERT_NE(death, nullptr);
  EXPECT_EQ(death->date, nullptr);
  EXPECT_STREQ(death->place->name, "Hull");
  EXPECT_EQ(death->next, nullptr);
}

TEST_F(BuildTest, TheTwentyEightEventTagsMakeEventsInBothRecords) {
  // ENGA stands before EMIG, out of alphabetical order, so events sorted by tag instead of kept in
  // line order would fail.
  const char* const event_tags[] = {"ANUL", "BAPM", "BARM", "BASM", "BIRT", "BLES", "BURI",
                                    "CENS", "CHR",  "CHRA", "CONF", "DEAT", "DIV",  "DIVF",
                                    "ENGA", "EMIG", "GRAD", "IMMI", "MARB", "MARC", "MARL",
                                    "MARR", "MARS", "NATU", "ORDN", "PROB", "RETI", "WILL"};
  std::string lines;
  for (const char* t : event_tags)
    lines += std::string("1 ") + t + "\n";
  // These lines follow in the same records and must add nothing to the events.
  for (const char* t : {"ADOP", "BAPL", "CONL", "ENDL", "EVEN", "SLGC", "SLGS"}) {
    lines += std::string("1 ") + t + "\n";
  }
  node* first = build("0 @I1@ INDI\n" + lines + "0 @F1@ FAM\n" + lines);
  for (auto* events : {individual(first)->events, family(first->siblings)->events}) {
    std::vector<std::string> seen;
    for (event_structure* e = events; e; e = e->next)
      seen.push_back(e->tag->name);
    EXPECT_EQ(seen, std::vector<std::string>(std::begin(event_tags), std::end(event_tags)));
  }
}

// The values of TITL, AUTH, PUBL, REPO, DATE, NAME, PLAC and CONT lines go into one list, without
// their tags. CONC, NOTE and the line at level 2 leave no trace in it, and @R1@ keeps its
// delimiters because it is taken as plain text.
TEST_F(BuildTest, SourceRecordKeepsItsTextLinesInOrder) {
  node* np = build(
      "0 @S1@ SOUR\n"
      "1 TITL Parish register\n"
      "2 CONT not looked at\n"
      "1 AUTH A. Clerk\n"
      "1 CONC dropped\n"
      "1 NOTE dropped\n"
      "1 PUBL 1850\n"
      "1 REPO @R1@\n"
      "1 DATE 1849\n"
      "1 NAME Register\n"
      "1 PLAC York\n"
      "1 CONT more\n"
      "0 @S2@ SOUR Family Bible\n");
  auto* s = static_cast<source_record*>(np->hook);
  EXPECT_STREQ(s->xref, "S1");
  // A record line without a value gives an empty text, not a null one.
  EXPECT_STREQ(s->text, "");
  EXPECT_EQ(texts(s->cont), (std::vector<std::string>{"Parish register", "A. Clerk", "1850", "@R1@",
                                                      "1849", "Register", "York", "more"}));
  EXPECT_EQ(np->children->hook, s->cont);
  auto* s2 = static_cast<source_record*>(np->siblings->hook);
  EXPECT_STREQ(s2->text, "Family Bible");
  EXPECT_EQ(s2->cont, nullptr);
  EXPECT_EQ(db.total_sources, 2);
}

// CONC goes on the end of the text last begun, with no space put between: a, CONT b, CONC c, CONT
// d, CONC e, CONC f gives a, then bc and def.
TEST_F(BuildTest, NoteKeepsContLinesAndJoinsConcLines) {
  struct {
    const char* lines;
    const char* text;
    std::vector<std::string> cont;
  } const cases[] = {
      {"1 NOTE plain\n", "plain", {}},
      {"1 NOTE @N1@\n", "@N1@", {}},  // kept as written until linking
      {"1 NOTE first\n2 CONT second\n2 CONT\n", "first", {"second", ""}},
      {"1 NOTE Hel\n2 CONC lo wor\n2 CONC ld\n", "Hello world", {}},
      {"1 NOTE a\n2 CONT b\n2 CONC c\n2 CONT d\n2 CONC e\n2 CONC f\n", "a", {"bc", "def"}},
      // Other lines between do not end the run; lines below are not read.
      {"1 NOTE a\n2 SOUR @S1@\n2 CONC b\n3 CONC x\n3 CONT y\n", "ab", {}},
      {"1 NOTE\n2 CONC only\n", "only", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines);
    testing::reset_all();
    node* np = build(std::string("0 @I1@ INDI\n") + c.lines);
    note_structure* note = individual(np)->notes;
    ASSERT_NE(note, nullptr);
    EXPECT_STREQ(note->text, c.text);
    EXPECT_EQ(texts(note->cont), c.cont);
    EXPECT_EQ(note->xref, nullptr);
    EXPECT_EQ(note->next, nullptr);
    EXPECT_EQ(np->children->hook, note);
  }
}

TEST_F(BuildTest, OnlyJoinedNoteTextsAreCopies) {
  node* np = build(
      "0 @F1@ FAM\n"
      "1 NOTE kept\n"
      "2 CONT also kept\n"
      "1 NOTE joined\n"
      "2 CONC !\n");
  family_record* f = family(np);
  node* kept = np->children;
  // Compares addresses, not characters: a text without CONC is the node's own, so it lasts no
  // longer than the node's text and changes with it.
  EXPECT_EQ(f->notes->text, kept->rest);
  EXPECT_EQ(f->notes->cont->text, kept->children->rest);
  EXPECT_EQ(kept->children->hook, f->notes->cont);
  ASSERT_NE(f->notes->next, nullptr);
  EXPECT_STREQ(f->notes->next->text, "joined!");
  // The join went into new memory; the line itself still reads as it did.
  EXPECT_STREQ(kept->siblings->rest, "joined");
  EXPECT_EQ(f->notes->next->next, nullptr);
}

// A declaration counts when it is a TAG line under the SCHMA of HEAD, with a name that starts with
// an underscore and a URI after it. Extra spaces before the URI are skipped, and the lookup tells
// capitals from small letters.
TEST_F(BuildTest, ExtensionTagsAreKnownByTheUrisOfTheHeadSchema) {
  build(
      "0 HEAD\n1 GEDC\n2 VERS 7.0\n1 SCHMA\n"
      "2 TAG _SKYPEID http://xmlns.com/foaf/0.1/skypeID\n"
      "2 TAG _JABBERID   http://xmlns.com/foaf/0.1/jabberID\n"
      "2 TAG _NOURI\n"
      "2 TAG NOUNDERSCORE http://example.com/x\n"
      "2 NOTE _NOTATAG http://example.com/y\n"
      "0 @I1@ INDI\n1 SCHMA\n2 TAG _INRECORD http://example.com/z\n");
  struct {
    const char* tag;
    const char* uri;
  } const cases[] = {
      {"_SKYPEID", "http://xmlns.com/foaf/0.1/skypeID"},
      {"_JABBERID", "http://xmlns.com/foaf/0.1/jabberID"},
      {"_NOURI", nullptr},
      {"NOUNDERSCORE", nullptr},
      {"_NOTATAG", nullptr},
      {"_INRECORD", nullptr},  // only the header declares
      {"_skypeid", nullptr},
  };
  for (const auto& c : cases) {
    const char* uri = extension_uri(c.tag);
    // EXPECT_STREQ accepts null: an expected null is met by null alone, not by an empty string.
    EXPECT_STREQ(uri, c.uri) << c.tag;
  }
}

TEST_F(BuildTest, TotalsCountLevelZeroRecordsByKind) {
  // Captured to show that the two records without an id are not reported as repeats of each other.
  CaptureStderr();
  node* first = build(
      "0 HEAD\n"
      "0 @I1@ INDI\n"
      "0 INDI\n"  // no id: built and counted, not entered
      "0 INDI\n"
      "0 @F1@ FAM\n"
      "0 @S1@ SOUR\n"
      "0 @E1@ EVEN\n"
      "0 @N1@ NOTE text\n"
      "0 @N2@ NOTE\n"
      "0 @R1@ REPO\n"
      "0 @U1@ SUBM\n"
      "0 @X1@ _CUSTOM\n"
      "0 TRLR\n");
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(db.total_individuals, 3);
  EXPECT_EQ(db.total_families, 1);
  EXPECT_EQ(db.total_sources, 1);
  EXPECT_EQ(db.total_events, 1);
  EXPECT_EQ(db.total_notes, 2);
  // The record after HEAD and I1, the first of the two without an id.
  node* unnamed = first->siblings->siblings;
  ASSERT_NE(unnamed->hook, nullptr);
  EXPECT_EQ(individual(unnamed)->xref, nullptr);
  EXPECT_EQ(first->hook, nullptr);  // HEAD builds nothing
}

// Individuals and families share one set of ids, so the FAM is reported as well as the second
// INDI. The first use of the id is silent, which makes two messages for three records.
TEST_F(BuildTest, RepeatedIdIsReportedOnceForEachFurtherRecord) {
  CaptureStderr();
  node* first = build(
      "0 @I1@ INDI\n"
      "0 @I1@ INDI\n"
      "0 @I1@ FAM\n"
      "0 @I1@ NOTE notes have ids of their own\n");
  EXPECT_EQ(GetCapturedStderr(),
            "Multiply defined cross-reference ID: I1\n"
            "Multiply defined cross-reference ID: I1\n");
  EXPECT_EQ(db.total_individuals, 2);
  EXPECT_EQ(db.total_families, 1);
  // A repeat is still built and counted, but the index goes on giving the first record.
  EXPECT_NE(first->siblings->hook, nullptr);
  EXPECT_EQ(index_find("I1", record_kind::individual), first->hook);
}

TEST_F(BuildTest, TotalsGoPast16Bits) {
  std::string text;
  // More than 32767, so a signed 16-bit total could not hold it.
  constexpr int count = 40000;
  for (int i = 0; i < count; i++)
    text += "0 @I" + std::to_string(i) + "@ INDI\n";
  testing::load_database(text);
  EXPECT_EQ(db.total_individuals, count);
  ASSERT_EQ(db.all_individuals.size(), static_cast<size_t>(count));
  int chained = 0;
  // Walks from the first record to the end, so a break anywhere in the chain gives a smaller count
  // than the vector's size.
  for (individual_record* r = db.all_individuals[0]; r; r = r->next)
    chained++;
  EXPECT_EQ(chained, count);
}

}  // namespace
}  // namespace treeweft
