/*
 * Runs output_gendex over small hand-built chains of individuals and compares the GENDEX.txt it
 * writes with the expected text. The fixture links records through first_ and last_, hangs events
 * on them, and hands the head of the chain to the writer inside a temporary directory. A line
 * holds URL, surname, full name, then date and place of birth and of death, with a bar closing
 * each field. The later tests vary one part of that line at a time, then cover the empty chain and
 * a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interpret.h"
#include "output.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

// Events keep the address of one of these objects, so they live at namespace scope and outlast the
// records that point to them.
const tag birth_tag = {"BIRT", TAG_BIRT, {"BIRTH"}};
const tag death_tag = {"DEAT", TAG_DEAT, {"DEATH"}};
const tag burial_tag = {"BURI", TAG_BURI, {"BURIAL"}};

class GendexTest : public testing::database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    settings.indivs_per_directory = 1000;  // the defaults, as the driver derives them
  }

  // Appends an individual to the chain. The name is given as stored, with
  // its surname positions; a null name makes one without a NAME line.
  individual_record* person(const char* xref, int serial, const char* stored_name = nullptr,
                            int16_t start = 0, int16_t end = 0, bool has_slash = false,
                            const char* surname = "") {
    individual_record* r = testing::make_individual(xref, serial);
    if (stored_name) {
      name_structure* n = db.names.make();
      n->name = db.texts.copy(stored_name);
      n->surname_start = start;
      n->surname_end = end;
      n->has_slash = has_slash;
      n->surname = db.texts.copy(surname);
      r->personal_name = n;
    }
    // Both pointers must be cleared together to begin a new chain. With only first_ cleared, the
    // new record would also be linked behind the old ones; with only last_ cleared, the writer
    // would still start at the old head.
    if (last_)
      last_->next = r;
    if (!first_)
      first_ = r;
    last_ = r;
    return r;
  }

  // Appends the event, so list order is call order, which the tests with reversed or repeated
  // events depend on. A null place leaves the event without a place record, not with an empty one.
  void event(individual_record* r, const tag* kind, const char* date, const char* place) {
    event_structure* e = db.events.make();
    e->tag = kind;
    e->date = date;
    if (place) {
      e->place = db.places.make();
      e->place->name = place;
    }
    // Walks the links themselves, not the events, so an empty list needs no separate case: end
    // then still points at r->events.
    event_structure** end = &r->events;
    while (*end)
      end = &(*end)->next;
    *end = e;
  }

  // Writes GENDEX.txt for the chain in a fresh directory and returns it.
  std::string gendex() {
    // The file is read by its relative name, so the directory has to stay in place until read_file
    // has returned.
    testing::scoped_temp_dir dir;
    ::testing::internal::CaptureStderr();
    output_gendex(first_);
    ::testing::internal::GetCapturedStderr();
    return testing::read_file("GENDEX.txt");
  }

  // The line of a one-person chain without its URL field.
  std::string fields() {
    std::string line = gendex();
    // Without any bar, find gives npos, and npos + 1 wraps to 0: the whole text comes back and
    // shows up in the failed comparison.
    return line.substr(line.find('|') + 1);
  }

  individual_record* first_ = nullptr;
  individual_record* last_ = nullptr;
};

// Three individuals sort before I1, who therefore has serial number 4.
TEST_F(GendexTest, ExampleLines) {
  // The positions are those of the blanks standing where the slashes were: in "Al  ADAMS " index 3
  // is the second blank and index 9 the last, which gives "Al /ADAMS/".
  person("A1", 1, "Al  ADAMS ", 3, 9, true, "ADAMS");
  person("A2", 2, "Bo  ADAMS ", 3, 9, true, "ADAMS");
  person("A3", 3, "Cy  ADAMS ", 3, 9, true, "ADAMS");
  individual_record* i1 = person("I1", 4, "John  SMITH ", 5, 11, true, "SMITH");
  event(i1, &birth_tag, "1 JAN 1900", "Boston");
  event(i1, &death_tag, "2 FEB 1970", nullptr);
  person("I2", 5, "Mary  JONES ", 5, 11, true, "JONES");

  // Does by hand what gendex() does, because the progress message on stderr is checked here too.
  testing::scoped_temp_dir dir;
  ::testing::internal::CaptureStderr();
  output_gendex(first_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Creating GENDEX.txt\n");
  EXPECT_EQ(testing::read_file("GENDEX.txt"),
            "d0001/s0000001.htm#A1|ADAMS|Al /ADAMS/|||||\n"
            "d0001/s0000001.htm#A2|ADAMS|Bo /ADAMS/|||||\n"
            "d0001/s0000001.htm#A3|ADAMS|Cy /ADAMS/|||||\n"
            "d0001/s0000001.htm#I1|SMITH|John /SMITH/|1 JAN 1900|Boston|2 FEB 1970||\n"
            "d0001/s0000001.htm#I2|JONES|Mary /JONES/|||||\n");
  EXPECT_EQ(interp.doing_index, 0);
}

TEST_F(GendexTest, NameFields) {
  // Equal positions mean an opening slash without a closing one: 5, 5 gives "John /SMITH" and an
  // empty surname field. As 0, 0 could be either a slash at the very start or no slash, has_slash
  // decides between "/SMITH" and "John Smith".
  struct {
    const char* gedcom_name;  // for the trace only
    const char* stored;
    int16_t start, end;
    bool has_slash;
    const char* surname;
    const char* fields;
  } const cases[] = {
      {"John /Smith", "John  SMITH", 5, 5, true, "", "|John /SMITH|||||\n"},
      {"/Smith/ John", " SMITH  John", 0, 6, true, "SMITH", "SMITH|/SMITH/ John|||||\n"},
      {"/Smith", " SMITH", 0, 0, true, "", "|/SMITH|||||\n"},
      {"John Smith", "John Smith", 0, 0, false, "", "|John Smith|||||\n"},
      {"//", "  ", 0, 1, true, "", "|//|||||\n"},
      // Only the last pair of slashes is kept in the positions.
      {"A /B/ C /D/", "A  B  C  D ", 8, 10, true, "D", "D|A  B  C /D/|||||\n"},
      // A "|" or a line break would add a field or a line: each is a blank.
      {"Jo|e /S|m/", "Jo|e  S|M ", 5, 9, true, "S|M", "S M|Jo e /S M/|||||\n"},
      {"Jo|e Sm", "Jo|e Sm", 0, 0, false, "", "|Jo e Sm|||||\n"},
      {"|Jo\\n\\r|", "|Jo\n\r|", 0, 0, false, "", "| Jo   |||||\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gedcom_name);
    first_ = last_ = nullptr;
    person("I1", 1, c.stored, c.start, c.end, c.has_slash, c.surname);
    EXPECT_EQ(fields(), c.fields);
  }

  // A missing name still leaves its two fields in place, empty, so the count of bars does not
  // change.
  first_ = last_ = nullptr;
  person("I1", 1);
  EXPECT_EQ(fields(), "||||||\n");
}

TEST_F(GendexTest, EventFields) {
  struct event_spec {
    const tag* kind;
    const char* date;
    const char* place;
  };
  // Births come before deaths whatever the list order, and a burial adds nothing. A kind that is
  // absent still gets one empty date and place pair, while a repeated one gets a pair per event:
  // two deaths give "||1950||ABT 1951|Oslo|", the first pair being the empty birth.
  struct {
    const char* what;
    std::vector<event_spec> events;
    const char* fields;
  } const cases[] = {
      {"none", {}, "||||\n"},
      {"birth without date or place", {{&birth_tag, nullptr, nullptr}}, "||||\n"},
      {"place only", {{&death_tag, nullptr, "Rome"}}, "|||Rome|\n"},
      {"death before birth in the list",
       {{&death_tag, "1950", "Oslo"}, {&birth_tag, "1900", "Bergen"}},
       "1900|Bergen|1950|Oslo|\n"},
      {"two deaths",
       {{&death_tag, "1950", nullptr}, {&death_tag, "ABT 1951", "Oslo"}},
       "||1950||ABT 1951|Oslo|\n"},
      {"two births",
       {{&birth_tag, "1900", nullptr}, {&burial_tag, "1960", "Kiel"}, {&birth_tag, nullptr, "X"}},
       "1900|||X|||\n"},
      {"a bar in a place", {{&birth_tag, "1900", "A|B"}}, "1900|A B|||\n"},
      {"bars and a line break in dates and places",
       {{&birth_tag, "1|2 JAN 1900", "||"}, {&death_tag, "1950\n", "Oslo\r\nX"}},
       "1 2 JAN 1900|  |1950 |Oslo  X|\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    first_ = last_ = nullptr;
    individual_record* r = person("I1", 1, "Al  ADAMS ", 3, 9, true, "ADAMS");
    for (const event_spec& e : c.events)
      event(r, e.kind, e.date, e.place);
    EXPECT_EQ(fields(), std::string("ADAMS|Al /ADAMS/|") + c.fields);
  }
}

// URLs are as seen from the working directory, whatever the page layout;
// individuals without a page (serial 0) are listed too.
TEST_F(GendexTest, Urls) {
  person("I1", 1, "Al  ADAMS ", 3, 9, true, "ADAMS");
  person("I5", 0, "Bo  ADAMS ", 3, 9, true, "ADAMS");
  person("I12", 12, "Cy  ADAMS ", 3, 9, true, "ADAMS");
  // Serial 0 falls into the first page file just as serial 1 does, while 12 falls into the second.
  EXPECT_EQ(gendex(),
            "d0001/s0000001.htm#I1|ADAMS|Al /ADAMS/|||||\n"
            "d0001/s0000001.htm#I5|ADAMS|Bo /ADAMS/|||||\n"
            "d0001/s0000002.htm#I12|ADAMS|Cy /ADAMS/|||||\n");

  // With all three at zero an individual has a page of its own, named by the identifier in lower
  // case, so the URL needs neither directory nor "#" anchor.
  settings.files_per_directory = 0;
  settings.indivs_per_file = 0;
  settings.indivs_per_directory = 0;
  EXPECT_EQ(gendex(),
            "i1.htm|ADAMS|Al /ADAMS/|||||\n"
            "i5.htm|ADAMS|Bo /ADAMS/|||||\n"
            "i12.htm|ADAMS|Cy /ADAMS/|||||\n");
}

// A "|" that the file-name pattern puts into a URL is %-escaped: the field
// stays one and the link still leads to the page.
TEST_F(GendexTest, BarInAUrl) {
  settings.files_per_directory = 0;
  settings.indivs_per_file = 0;
  settings.indivs_per_directory = 0;
  // The identifier takes the place of %s, making "a|i1.htm"; 7C is the bar's ASCII code in
  // hexadecimal. A blank, as used in the other fields, would name a different file.
  settings.file_template = "a|%s.htm";
  person("I1", 1, "Al  ADAMS ", 3, 9, true, "ADAMS");
  EXPECT_EQ(gendex(), "a%7Ci1.htm|ADAMS|Al /ADAMS/|||||\n");
}

TEST_F(GendexTest, NoIndividualsGiveAnEmptyFile) {
  testing::scoped_temp_dir dir;
  // Old content is put there first, so that a size of 0 proves the file was emptied and not merely
  // left alone.
  testing::write_file("GENDEX.txt", "old\n");
  ::testing::internal::CaptureStderr();
  output_gendex(nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Creating GENDEX.txt\n");
  struct stat st;
  // Has to be an ASSERT: if stat fails, st is not filled in and its size means nothing.
  ASSERT_EQ(stat("GENDEX.txt", &st), 0);
  EXPECT_EQ(st.st_size, 0);
}

TEST_F(GendexTest, FileThatCannotBeCreated) {
  person("I1", 1, "Al  ADAMS ", 3, 9, true, "ADAMS");
  testing::scoped_temp_dir dir;
  // A directory of the same name makes opening the file for writing fail whatever the user's
  // permissions, and fixes the system's error text.
  ASSERT_TRUE(std::filesystem::create_directory("GENDEX.txt"));
  ::testing::internal::CaptureStderr();
  output_gendex(first_);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Creating GENDEX.txt\nFailed to create index file GENDEX.txt: Is a directory\n");
}

}  // namespace
}  // namespace treeweft
