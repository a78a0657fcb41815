#include "stable_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "output.h"
#include "output_kinds.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

using testing::find_individual;
using testing::load_database;

class StableNamesTest : public testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    settings.stable_names = true;
    settings.indivs_per_file = 0;
    settings.indivs_per_directory = 1;
  }

  // Loads the records and numbers them in input order, as if in name order.
  void load(const std::string& gedcom) {
    load_database(gedcom);
    int serial = 0;
    for (individual_record* r : db.all_individuals)
      r->serial = ++serial;
  }
};

// The directory is the low byte of the 64-bit FNV-1a hash of the key's
// bytes; these values were worked out apart from the program and may never
// change, since published links depend on them.
TEST_F(StableNamesTest, KeysAndTheirFiles) {
  load(
      "0 @I1@ INDI\n"
      "0 @I2@ INDI\n1 _UID UID-7\n"
      "0 @I3@ INDI\n1 UID {AB/CD}\n1 _UID X\n"
      "0 @I4@ INDI\n1 _UID\n"
      "0 @i1@ INDI\n");
  struct {
    const char* xref;
    const char* key;
    const char* file;
  } const cases[] = {
      {"I1", "I1", "p/8f/i1.htm"},
      {"I2", "UID-7", "p/d5/uid-7.htm"},            // _UID wins over the identifier
      {"I3", "{AB/CD}", "p/18/~7bab~2fcd~7d.htm"},  // the first of UID and _UID
      {"I4", "I4", "p/10/i4.htm"},                  // an empty _UID is no key
      {"i1", "i1", "p/af/i1.htm"},                  // a case twin has a directory of its own
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    individual_record* r = find_individual(c.xref);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(stable_key(r).c_str(), c.key);
    EXPECT_EQ(individual_file(r), c.file);
    EXPECT_EQ(individual_url(r, true), c.file);
    EXPECT_EQ(individual_url(r, false), std::string("../../") + c.file);
  }
  EXPECT_EQ(stable_directory(""), "p/25");
}

// A private individual's page is named by the hash of its identifier, its
// _UID or UID left unused: that value is the same in every export of the
// tree. The hashes were worked out apart from the program.
TEST_F(StableNamesTest, PrivatePagesHashTheIdentifier) {
  load(
      "0 @I1@ INDI\n"
      "0 @I2@ INDI\n1 _UID UID-7\n"
      "0 @P1@ INDI\n1 UID {AB/CD}\n"
      "0 @I4@ INDI\n1 _UID UID-8\n");
  for (const char* xref : {"I1", "I2", "P1"})
    find_individual(xref)->is_private = true;
  struct {
    const char* xref;
    const char* key;
    const char* file;
  } const cases[] = {
      {"I1", "09240307b5b8c38f", "p/7f/09240307b5b8c38f.htm"},
      {"I2", "09240407b5b8c542", "p/a8/09240407b5b8c542.htm"},
      {"P1", "09429707b5d2bc9a", "p/c7/09429707b5d2bc9a.htm"},
      {"I4", "UID-8", "p/88/uid-8.htm"},  // public: its _UID as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    individual_record* r = find_individual(c.xref);
    EXPECT_STREQ(stable_key(r).c_str(), c.key);
    EXPECT_EQ(individual_file(r), c.file);
    EXPECT_EQ(individual_url(r, false), std::string("../../") + c.file);
  }
}

// Records whose keys meet in one file name are numbered on in key order,
// then identifier order, whatever their name order: one warning each.
TEST_F(StableNamesTest, KeysThatMeetAreToldApart) {
  load(
      "0 @I9@ INDI\n1 _UID U1\n"
      "0 @I5@ INDI\n1 _UID U1\n"
      "0 @I7@ INDI\n1 _UID U1\n"
      "0 @I8@ INDI\n");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(individual_file(find_individual("I5")), "p/d3/u1.htm");
  std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(individual_file(find_individual("I7")), "p/d3/u1-2.htm");
  EXPECT_EQ(individual_file(find_individual("I9")), "p/d3/u1-3.htm");
  EXPECT_EQ(individual_file(find_individual("I8")), "p/74/i8.htm");
  EXPECT_EQ(warnings,
            "Individual I7 has the page name of I5: its page is p/d3/u1-2.htm\n"
            "Individual I9 has the page name of I5: its page is p/d3/u1-3.htm\n");
}

// Enough people that the names are worked out by several threads: records
// that meet far apart in name order are still told apart, with the
// warning.
TEST_F(StableNamesTest, ManyPeopleNamedInSharesAreToldApart) {
  std::string gedcom = "0 @A1@ INDI\n1 _UID U1\n";
  for (int i = 0; i < 20000; ++i)
    gedcom += "0 @I" + std::to_string(i) + "@ INDI\n";
  gedcom += "0 @Z1@ INDI\n1 _UID U1\n";
  settings.threads = 8;
  load(gedcom);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(individual_file(find_individual("A1")), "p/d3/u1.htm");
  std::string warnings = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(individual_file(find_individual("Z1")), "p/d3/u1-2.htm");
  EXPECT_EQ(individual_file(find_individual("I19999")), stable_directory("I19999") + "/i19999.htm");
  EXPECT_EQ(warnings, "Individual Z1 has the page name of A1: its page is p/d3/u1-2.htm\n");
}

// The file-name pattern still makes the name, in lower case.
TEST_F(StableNamesTest, FileTemplateApplies) {
  settings.file_template = "Page-%s.HTML";
  load("0 @I12@ INDI\n");
  EXPECT_EQ(individual_file(find_individual("I12")), "p/27/page-i12.html");
}

// The pages of neighbours in name order lie in scattered folders: they are
// still written so many to a batch, each folder made by the first batch
// that needs it, and not a batch to a page.
TEST_F(StableNamesTest, ScatteredPagesShareBatches) {
  std::string gedcom;
  for (int i = 0; i < 250; ++i)
    gedcom += "0 @I" + std::to_string(i) + "@ INDI\n";
  load(gedcom);
  const auto kinds = output_kinds();
  const auto individual_files = std::ranges::find_if(
      kinds, [](const output_kind& k) { return std::string_view(k.label) == "individual files"; });
  ASSERT_NE(individual_files, kinds.end());
  output_plan plan;
  plan.files_per_batch = 100;
  individual_files->plan(plan);
  ASSERT_EQ(plan.batches.size(), 3u);
  std::set<std::string> listed;
  size_t listings = 0;
  for (const page_batch& b : plan.batches) {
    listed.insert(b.folders.begin(), b.folders.end());
    listings += b.folders.size();
  }
  std::set<std::string> needed;
  for (const individual_record* r : db.all_individuals) {
    const std::string file = individual_file(r);
    needed.insert(file.substr(0, file.rfind('/')));
  }
  EXPECT_EQ(listed, needed);
  EXPECT_EQ(listings, needed.size());
}

}  // namespace
}  // namespace treeweft
