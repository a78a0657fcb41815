/*
 * Checks the three tag tables against literal codes and names, then the lookup in them and the
 * check of their row order. A table is passed around as a pointer to its first row and a row
 * count. The tests of codes and names walk the rows with scan, while the later ones go through
 * findtag. Strictly rising byte order of the names ties the parts together: a binary search
 * depends on it, validate_tags_table returns the first row that breaks it, and
 * validate_tags_tables ends the process over such a row. The tests share nothing but the tables,
 * which they read and do not change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gedcom.h"

namespace treeweft {
namespace {

// Size, number of distinct codes and the two end codes together show that a range has no gaps. For
// gedcom_tags, 416 - 257 + 1 = 160 codes fit the range and 160 distinct ones are found, so each is
// used exactly once. The ranges also adjoin without overlap: 416 is followed by 417, and 505 by
// 506. A new tag therefore shifts several of these numbers at once.
TEST(TagTables, SizesAndCodeRanges) {
  struct {
    const tag* tab;
    int size;
    int expected_size;
    int first_code;
    int last_code;
    size_t distinct_codes;
  } const tables[] = {
      {gedcom_tags, gedcom_tags_size, 160, 257, 416, 160},
      {gedcom_special, gedcom_special_size, 89, 417, 505, 89},
      // ANSEL and IBMPC share 508, the two LINEAGE spellings share 514.
      {gedcom_other, gedcom_other_size, 15, 506, 518, 13},
  };
  for (const auto& t : tables) {
    // The label is read from the first row, so a table needs at least one.
    SCOPED_TRACE(t.tab[0].name);
    EXPECT_EQ(t.size, t.expected_size);
    // The set drops repeated codes and sorts the rest, so its size counts distinct codes and its
    // two ends are the lowest and highest.
    std::set<int> codes;
    for (int i = 0; i < t.size; ++i)
      codes.insert(t.tab[i].value);
    EXPECT_EQ(codes.size(), t.distinct_codes);
    EXPECT_EQ(*codes.begin(), t.first_code);
    EXPECT_EQ(*codes.rbegin(), t.last_code);
  }
  // The index into pname that the next test uses; the printable names it expects are those of this
  // slot.
  EXPECT_EQ(default_language, 0);
}

// Looks a word up in a table by walking it, so that the check does not lean
// on findtag.
const tag* scan(const tag* tab, int size, const char* name) {
  // Walking needs no order among the rows, so a misplaced row is still found and its code
  // compared.
  for (int i = 0; i < size; ++i) {
    if (std::strcmp(tab[i].name, name) == 0)
      return &tab[i];
  }
  return nullptr;
}

TEST(TagTables, CodesAndPrintableNames) {
  struct {
    const tag* tab;
    int size;
    const char* name;
    int code;
    const char* pname;
  } const cases[] = {
      {gedcom_tags, gedcom_tags_size, "ADDR", 257, "ADDRESS"},
      {gedcom_tags, gedcom_tags_size, "BARM", 270, "BAR MITZVAH"},
      {gedcom_tags, gedcom_tags_size, "BIRT", 272, "BIRTH"},
      {gedcom_tags, gedcom_tags_size, "CHRA", 286, "ADULT CHRISTENING"},
      // The rows whose codes do not follow the row order.
      {gedcom_tags, gedcom_tags_size, "COMM", 290, "CONTACT PERSON"},
      {gedcom_tags, gedcom_tags_size, "CONC", 288, "CONCATENATION"},
      {gedcom_tags, gedcom_tags_size, "CONF", 289, "CONFIRMATION"},
      {gedcom_tags, gedcom_tags_size, "CONL", 291, "CONFIRMATION LDS"},
      {gedcom_tags, gedcom_tags_size, "EMIG", 310, "EMIGRATION"},
      {gedcom_tags, gedcom_tags_size, "ENDL", 308, "ENDOWMENT LDS"},
      {gedcom_tags, gedcom_tags_size, "ENGA", 309, "ENGAGEMENT"},
      {gedcom_tags, gedcom_tags_size, "EVEN", 311, "EVENT"},
      {gedcom_tags, gedcom_tags_size, "MARS", 346, "MARRIAGE SETTLEMENT"},
      {gedcom_tags, gedcom_tags_size, "MBR", 348, "MEMBER"},
      {gedcom_tags, gedcom_tags_size, "MEDI", 347, "MEDIA"},
      {gedcom_tags, gedcom_tags_size, "MOTH", 349, "MOTHER"},
      {gedcom_tags, gedcom_tags_size, "NCHI", 355, "NO. OF CHILDREN"},
      {gedcom_tags, gedcom_tags_size, "XLTR", 416, "TRANSLATOR"},
      {gedcom_special, gedcom_special_size, "ABSTRACTOR", 417, "ABSTRACTOR"},
      {gedcom_special, gedcom_special_size, "F", 449, "FEMALE"},
      {gedcom_special, gedcom_special_size, "FAMN", 448, "FAMILY NUMBER"},
      {gedcom_special, gedcom_special_size, "M", 466, "MALE"},
      {gedcom_special, gedcom_special_size, "MAGAZINE", 465, "MAGAZINE"},
      {gedcom_special, gedcom_special_size, "MAP", 469, "MAP"},
      {gedcom_special, gedcom_special_size, "MARRIED", 468, "MARRIED"},
      {gedcom_special, gedcom_special_size, "ORIGINAL", 478, "ORIGINAL"},
      {gedcom_special, gedcom_special_size, "UNPUBLISHED", 479, "UNPUBLISHED"},
      {gedcom_special, gedcom_special_size, "PARE", 480, "PARENT"},
      {gedcom_special, gedcom_special_size, "YES", 505, "YES"},
      {gedcom_other, gedcom_other_size, "ANSEL", 508, "ANSEL"},
      {gedcom_other, gedcom_other_size, "BEGIN", 506, "BEGIN"},
      {gedcom_other, gedcom_other_size, "ESCAPE_SEQUENCE", 512, "ESCAPE SEQUENCE"},
      {gedcom_other, gedcom_other_size, "IBMPC", 508, "IBMPC"},
      {gedcom_other, gedcom_other_size, "LINEAGE-LINKED", 514, "LINEAGE LINKED"},
      {gedcom_other, gedcom_other_size, "LINEAGE_LINKED", 514, "LINEAGE LINKED"},
      {gedcom_other, gedcom_other_size, "TOKEN", 518, "TOKEN"},
      {gedcom_other, gedcom_other_size, "XREF", 510, "XREF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tag* t = scan(c.tab, c.size, c.name);
    // ASSERT leaves the whole test on a null result, because the lines below dereference t; the
    // EXPECT checks let the remaining cases run.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, c.code);
    EXPECT_STREQ(t->pname[default_language], c.pname);
  }
}

TEST(TagTables, CodeRuns) {
  // CODE RUN BAPM..BLES and CODE RUN MARB..MARS: record building tests these
  // runs by range.
  const char* const baptism_to_blessing[] = {"BAPM", "BARM", "BASM", "BIRT", "BLES"};
  const char* const marriages[] = {"MARB", "MARC", "MARL", "MARR", "MARS"};
  // A range test takes in every code between its ends, so the five words must hold five
  // consecutive codes. BIRT at i = 3 gives 269 + 3 = 272, and MARS at i = 4 gives 342 + 4 = 346,
  // the same codes as in the cases above.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(scan(gedcom_tags, gedcom_tags_size, baptism_to_blessing[i])->value, 269 + i);
    EXPECT_EQ(scan(gedcom_tags, gedcom_tags_size, marriages[i])->value, 342 + i);
  }
}

TEST(TagTables, EnumAgreesWithTable) {
  struct {
    const char* name;
    tag_code code;
  } const cases[] = {
      {"ADDR", TAG_ADDR}, {"AFN", TAG_AFN},   {"ANUL", TAG_ANUL}, {"AUTH", TAG_AUTH},
      {"BAPM", TAG_BAPM}, {"CALN", TAG_CALN}, {"BLES", TAG_BLES}, {"BIRT", TAG_BIRT},
      {"BURI", TAG_BURI}, {"CENS", TAG_CENS}, {"CHIL", TAG_CHIL}, {"CHR", TAG_CHR},
      {"CHRA", TAG_CHRA}, {"CONC", TAG_CONC}, {"CONF", TAG_CONF}, {"CONT", TAG_CONT},
      {"DATE", TAG_DATE}, {"DEAT", TAG_DEAT}, {"DIV", TAG_DIV},   {"DIVF", TAG_DIVF},
      {"EMIG", TAG_EMIG}, {"ENGA", TAG_ENGA}, {"EVEN", TAG_EVEN}, {"FAM", TAG_FAM},
      {"FAMC", TAG_FAMC}, {"FAMS", TAG_FAMS}, {"GRAD", TAG_GRAD}, {"HUSB", TAG_HUSB},
      {"IMMI", TAG_IMMI}, {"INDI", TAG_INDI}, {"MARB", TAG_MARB}, {"MARR", TAG_MARR},
      {"MARS", TAG_MARS}, {"NAME", TAG_NAME}, {"NATU", TAG_NATU}, {"NOTE", TAG_NOTE},
      {"ORDN", TAG_ORDN}, {"PLAC", TAG_PLAC}, {"PROB", TAG_PROB}, {"PUBL", TAG_PUBL},
      {"REFN", TAG_REFN}, {"REPO", TAG_REPO}, {"RETI", TAG_RETI}, {"RFN", TAG_RFN},
      {"SEX", TAG_SEX},   {"SOUR", TAG_SOUR}, {"SUBM", TAG_SUBM}, {"TITL", TAG_TITL},
      {"WIFE", TAG_WIFE}, {"WILL", TAG_WILL},
  };
  // The enum and the table state the same codes separately, so a code changed in one of them alone
  // fails here, for the tags listed.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const tag* t = findtag(c.name, gedcom_tags, gedcom_tags_size);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->value, c.code);
  }
}

TEST(FindTag, FindsExactWordsOnly) {
  struct {
    const char* word;
    int code;  // 0: not found
  } const cases[] = {
      {"CHR", 285},   {"CHRA", 286}, {"DIV", 302},   {"DIVF", 303}, {"ISA", 335},
      {"ISSUE", 336}, {"PHON", 366}, {"PHOTO", 367}, {"ADDR", 257},  // first entry
      {"XLTR", 416},                                                 // last entry
      {"Birt", 0},    {"birt", 0},   {"BIRT ", 0},   {"BIR", 0},    {"BIRTH", 0},
      {"", 0},        {"AAAA", 0},   {"ZZZZ", 0},    {"F", 0},  // a word of gedcom_special only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    const tag* t = findtag(c.word, gedcom_tags, gedcom_tags_size);
    // Zero can stand for a miss because the codes of gedcom_tags start at 257.
    if (c.code == 0) {
      EXPECT_EQ(t, nullptr);
    } else {
      ASSERT_NE(t, nullptr);
      EXPECT_STREQ(t->name, c.word);
      EXPECT_EQ(t->value, c.code);
    }
  }
  // Every word of every table is found where it stands.
  const std::pair<const tag*, int> tables[] = {{gedcom_tags, gedcom_tags_size},
                                               {gedcom_special, gedcom_special_size},
                                               {gedcom_other, gedcom_other_size}};
  for (const auto& [tab, size] : tables) {
    // Row addresses are compared, not codes: ANSEL and IBMPC share 508, so a code alone would not
    // show which of the two rows was found.
    for (int i = 0; i < size; ++i)
      EXPECT_EQ(findtag(tab[i].name, tab, size), &tab[i]);
  }
}

// findtag searches in place; the library's bsearch with mystrcmp must find
// the same entry, for every name and for words just beside each one.
TEST(FindTag, AgreesWithBsearchAndMystrcmp) {
  const std::pair<const tag*, int> tables[] = {{gedcom_tags, gedcom_tags_size},
                                               {gedcom_special, gedcom_special_size},
                                               {gedcom_other, gedcom_other_size}};
  for (const auto& [tab, size] : tables) {
    // Compared as unsigned bytes, the empty word sorts before every name, and "~" and 0xC0 sort
    // after letters, '-' and '_', so the search is also driven past both ends.
    std::vector<std::string> words = {"", "\xC0", "~"};
    for (int i = 0; i < size; ++i) {
      // BIRT yields BIRT, BIRTA, BIR and BIR followed by 0xFF: the name, a word just above it, one
      // below it and one above everything that starts with BIR. Some of these are rows themselves,
      // as CHR plus "A" is CHRA, so the expected result is not always null.
      std::string name = tab[i].name;
      words.push_back(name);
      words.push_back(name + "A");
      words.push_back(name.substr(0, name.size() - 1));
      words.push_back(name.substr(0, name.size() - 1) + "\xFF");
    }
    for (const std::string& w : words) {
      SCOPED_TRACE(w);
      // bsearch hands the comparison the word first and a row second, so the two parameters of
      // mystrcmp are not interchangeable. A miss gives null, which findtag must return as well.
      const void* found =
          std::bsearch(w.c_str(), tab, static_cast<size_t>(size), sizeof(tag), mystrcmp);
      EXPECT_EQ(findtag(w.c_str(), tab, size), found);
    }
  }
}

TEST(ValidateTags, ReportsTheFirstEntryNotAboveItsPredecessor) {
  const tag sorted[] = {{"A", 1, {"A"}}, {"B", 2, {"B"}}, {"C", 3, {"C"}}};
  // Two rows break the order here, the second B by being equal and the last A by falling. The
  // result must be the earlier one, at index 2, which also shows that a duplicate name counts as a
  // break.
  const tag equal[] = {{"A", 1, {"A"}}, {"B", 2, {"B"}}, {"B", 3, {"B2"}}, {"A", 4, {"A"}}};
  const tag falling[] = {{"B", 1, {"B"}}, {"A", 2, {"A"}}};
  // Byte-wise order: '-' < '_', and a word sorts before its extensions.
  const tag ascii[] = {{"CHRA", 1, {""}}, {"CHR", 2, {""}}};
  EXPECT_EQ(validate_tags_table(sorted, 3), nullptr);
  EXPECT_EQ(validate_tags_table(equal, 4), &equal[2]);
  EXPECT_EQ(validate_tags_table(falling, 2), &falling[1]);
  EXPECT_EQ(validate_tags_table(ascii, 2), &ascii[1]);
  EXPECT_EQ(validate_tags_table(falling, 1), nullptr);  // the first entry is never reported
  // The comparison with bsearch above is meaningful only while these three results are null, since
  // bsearch requires sorted rows.
  EXPECT_EQ(validate_tags_table(gedcom_tags, gedcom_tags_size), nullptr);
  EXPECT_EQ(validate_tags_table(gedcom_special, gedcom_special_size), nullptr);
  EXPECT_EQ(validate_tags_table(gedcom_other, gedcom_other_size), nullptr);
}

// EXPECT_EXIT runs each call in a child process, so the exit does not end the test program, and
// matches the child's stderr. The suite name ends in DeathTest so that googletest runs it before
// the other suites.
TEST(ValidateTagsDeathTest, NamesTheTableAndTheEntry) {
  const tag ok[] = {{"A", 1, {"A"}}, {"B", 2, {"B"}}};
  // '-' is 0x2D and '_' is 0x5F, so the third row sorts below the second and is the one named.
  const tag bad[] = {{"A", 1, {"A"}}, {"LINEAGE_LINKED", 2, {""}}, {"LINEAGE-LINKED", 3, {""}}};
  // All three tables are bad here, yet the anchored pattern allows a single message: the first
  // table is checked first and its failure ends the run. The next two calls pass good tables in
  // front to reach the second and the third.
  EXPECT_EXIT(validate_tags_tables(bad, 3, bad, 3, bad, 3), ::testing::ExitedWithCode(1),
              "^Internal error: GEDCOM tag table out of order at tag 'LINEAGE-LINKED'\\.\n$");
  EXPECT_EXIT(validate_tags_tables(ok, 2, bad, 3, bad, 3), ::testing::ExitedWithCode(1),
              "^Internal error: special tag table out of order at tag 'LINEAGE-LINKED'\\.\n$");
  EXPECT_EXIT(validate_tags_tables(ok, 2, ok, 2, bad, 3), ::testing::ExitedWithCode(1),
              "^Internal error: 'other' tag table out of order at tag 'LINEAGE-LINKED'\\.\n$");
}

TEST(ValidateTags, TheSystemTablesPassSilently) {
  ::testing::internal::CaptureStderr();
  validate_tags_tables();
  // Flushed before the capture is read, so that no text still held by stdio is missed.
  fflush(stderr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace treeweft
