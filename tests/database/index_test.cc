/*
 * Checks the table that leads from a cross-reference id and a record kind to the address of the
 * record. index_enter returns 0 for a new id and -1 for a taken one, which stays with its first
 * record; index_find returns null when the id or the kind does not match. Individuals and families
 * share one set of ids and report repeats on standard error, while notes have a set of their own
 * and repeat silently.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database.h"
#include "support.h"

namespace treeweft {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class IndexTest : public testing::database_test {
 protected:
  int a = 1, b = 2, c = 3;  // records stand-ins: only their addresses matter
};

// The values of h below fit h = h * 251 + byte, cut to 16 bits: for I1, 73 * 251 + 49 = 18372, and
// 18372 modulo 5003 is 3363. I1893 ends at h = 28378, which leaves 3363 as well.
TEST_F(IndexTest, HashIsTheSignedByteRecurrenceModulo5003) {
  struct {
    const char* id;
    int16_t bucket;
  } const cases[] = {
      {"abc", 922},                         // h = 40946
      {"I1", 3363},                         // h = 18372
      {"\xE9", 474},                        // signed: 0xE9 counts as -23, h = 65513; not 233
      {"", 0},         {"I1000000", 2029},  // wraps at 16 bits several times: h = 27044
      {"I1893", 3363},                      // shares a bucket with I1
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.id);
    EXPECT_EQ(hash(t.id), t.bucket);
  }
}

TEST_F(IndexTest, RepeatedIdIsReportedAndTheFirstRecordKeepsIt) {
  EXPECT_EQ(index_enter("I1", &a, record_kind::individual), 0);
  CaptureStderr();
  EXPECT_EQ(index_enter("I1", &b, record_kind::individual), -1);
  // A record of another kind under the same id is a repeat all the same.
  EXPECT_EQ(index_enter("I1", &c, record_kind::family), -1);
  EXPECT_EQ(GetCapturedStderr(),
            "Multiply defined cross-reference ID: I1\n"
            "Multiply defined cross-reference ID: I1\n");
  EXPECT_EQ(index_find("I1", record_kind::individual), &a);
  // The refused family entry leaves nothing behind, and a search for the wrong kind does not fall
  // back to the individual.
  EXPECT_EQ(index_find("I1", record_kind::family), nullptr);
}

TEST_F(IndexTest, IdsCompareByteForByte) {
  CaptureStderr();
  EXPECT_EQ(index_enter("I1", &a, record_kind::individual), 0);
  EXPECT_EQ(index_enter("i1", &b, record_kind::individual), 0);
  EXPECT_EQ(index_enter("I1 ", &c, record_kind::individual), 0);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(index_find("I1", record_kind::individual), &a);
  EXPECT_EQ(index_find("i1", record_kind::individual), &b);
  EXPECT_EQ(index_find("I1 ", record_kind::individual), &c);
  // The view covers just "I1", so the search must go by its length and not read on to the null
  // byte.
  EXPECT_EQ(index_find(std::string_view("I1 x", 2), record_kind::individual), &a);
}

// Both ids hash to 3363, so the search has to compare the ids themselves and not stop at the
// bucket.
TEST_F(IndexTest, IdsOfOneBucketAreAllFound) {
  index_enter("I1", &a, record_kind::individual);
  index_enter("I1893", &b, record_kind::individual);
  EXPECT_EQ(index_find("I1", record_kind::individual), &a);
  EXPECT_EQ(index_find("I1893", record_kind::individual), &b);
}

TEST_F(IndexTest, UnknownIdAndWrongKindFindNothingSilently) {
  index_enter("F1", &a, record_kind::family);
  index_enter("S1", &b, record_kind::source);
  CaptureStderr();
  EXPECT_EQ(index_find("F2", record_kind::family), nullptr);
  EXPECT_EQ(index_find("F1", record_kind::individual), nullptr);
  EXPECT_EQ(index_find("S1", record_kind::family), nullptr);
  EXPECT_EQ(index_find("S1", record_kind::note), nullptr);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(index_find("S1", record_kind::source), &b);
}

TEST_F(IndexTest, NoteIdsNeverClashWithRecordIds) {
  CaptureStderr();
  EXPECT_EQ(index_enter("X1", &a, record_kind::individual), 0);
  EXPECT_EQ(index_enter("X1", &b, record_kind::note), 0);
  EXPECT_EQ(index_enter("X1", &c, record_kind::note), -1);  // first note wins, unreported
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(index_find("X1", record_kind::individual), &a);
  EXPECT_EQ(index_find("X1", record_kind::note), &b);
}

TEST_F(IndexTest, TableGrowsAndKeepsEveryEntry) {
  constexpr int count = 200000;
  std::vector<int> records(count);
  std::vector<std::string> ids;  // the table keeps the callers' texts
  // All ids are made before the first is entered. If they were entered while this vector still
  // grew, short strings, which may hold their characters inside the object, would move and leave
  // the table with dead pointers.
  for (int i = 0; i < count; i++)
    ids.push_back("I" + std::to_string(i));
  for (int i = 0; i < count; i++)
    ASSERT_EQ(index_enter(ids[i].c_str(), &records[i], record_kind::individual), 0);
  for (int i = 0; i < count; i++) {
    // Looks up with a fresh string, so that the text has to match and not the pointer.
    ASSERT_EQ(index_find(("I" + std::to_string(i)).c_str(), record_kind::individual), &records[i]);
  }
  CaptureStderr();
  EXPECT_EQ(index_enter("I199999", &a, record_kind::individual), -1);
  EXPECT_EQ(GetCapturedStderr(), "Multiply defined cross-reference ID: I199999\n");
}

TEST_F(IndexTest, ForgottenIdsAreGoneAndCanBeEnteredAgain) {
  for (record_kind kind : {record_kind::individual, record_kind::note})
    index_enter("X1", &a, kind);
  // Has to clear both sets of ids, that of the notes too.
  forget_identifiers();
  for (record_kind kind : {record_kind::individual, record_kind::note})
    EXPECT_EQ(index_find("X1", kind), nullptr);
  // Entered again without a report of a repeat.
  CaptureStderr();
  EXPECT_EQ(index_enter("X1", &c, record_kind::individual), 0);
  EXPECT_EQ(GetCapturedStderr(), "");
  EXPECT_EQ(index_find("X1", record_kind::individual), &c);
}

}  // namespace
}  // namespace treeweft
