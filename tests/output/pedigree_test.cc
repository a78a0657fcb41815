#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "interpret.h"
#include "output.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

// Everything write wrote to a page stream.
std::string capture(const std::function<void(page_stream&)>& write) {
  page_stream out;
  write(out);
  return std::string(out.bytes());
}

size_t count_lines(const std::string& text) {
  size_t n = 0;
  for (char c : text)
    n += c == '\n';
  return n;
}

class PedigreeTest : public testing::database_test {
 protected:
  // Individual pages named after their identifiers, no subdirectories
  // (-d 0 -n 0): I1 is linked as i1.htm.
  void SetUp() override {
    database_test::SetUp();
    settings.files_per_directory = 0;
    settings.indivs_per_file = 0;
    settings.indivs_per_directory = 0;
  }

  // An individual whose name is given as stored: slashes already blanks,
  // surname in capitals. A null name makes one without a NAME line.
  individual_record* person(const char* xref, const char* stored_name) {
    individual_record* r = testing::make_individual(xref, ++serial_);
    if (stored_name) {
      r->personal_name = db.names.make();
      r->personal_name->name = db.texts.copy(stored_name);
      r->personal_name->surname = db.texts.copy("");
    }
    return r;
  }

  // Makes a family with these spouses (either may be null) and enters it as
  // child's first FAMC family.
  void parents_of(individual_record* child, individual_record* father, individual_record* mother) {
    family_record* family = db.families.make();
    family->husband = reference(father);
    family->wife = reference(mother);
    struct xref* famc = db.xrefs.make();
    famc->pointer.family = family;
    famc->next = child->famc;
    child->famc = famc;
  }

  // John /Smith/ with his parents and three of his grandparents; the
  // paternal grandmother is not known.
  individual_record* worked_example() {
    individual_record* i1 = person("I1", "John  SMITH ");
    individual_record* i2 = person("I2", "Robert  SMITH ");
    individual_record* i3 = person("I3", "Mary  JONES ");
    individual_record* i4 = person("I4", "William  SMITH ");
    individual_record* i6 = person("I6", "Hugh  JONES ");
    individual_record* i7 = person("I7", "Ann  LEE ");
    parents_of(i1, i2, i3);
    parents_of(i2, i4, nullptr);
    parents_of(i3, i6, i7);
    return i1;
  }

 private:
  struct xref* reference(individual_record* r) {
    if (!r)
      return nullptr;
    struct xref* x = db.xrefs.make();
    x->pointer.individual = r;
    return x;
  }

  int serial_ = 0;
};

TEST_F(PedigreeTest, WorkedExampleChart) {
  individual_record* i1 = worked_example();
  std::vector<int> widths(3, 2);
  compute_pedigree_widths(i1, 2, widths);
  EXPECT_EQ(widths, (std::vector<int>{13, 15, 16}));

  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree(f, i1, 2); }),
            "<HR>\n"
            "<PRE>\n"
            "                 <A HREF=\"i4.htm\">_William SMITH _</A>\n"
            " <A HREF=\"i2.htm\">_Robert SMITH _</A>|\n"
            "|               |<A HREF=\"\">________________</A>\n"
            "|\n"
            "|--<A HREF=\"i1.htm\">John SMITH </A>\n"
            "|\n"
            "|                <A HREF=\"i6.htm\">_Hugh JONES ____</A>\n"
            "|<A HREF=\"i3.htm\">_Mary JONES ___</A>|\n"
            "                |<A HREF=\"i7.htm\">_Ann LEE _______</A>\n"
            "</PRE>\n"
            "<HR>\n");
}

// The last generation gets no bar after its fields; the grandparents are
// neither drawn nor measured.
TEST_F(PedigreeTest, DepthOneChart) {
  individual_record* i1 = worked_example();
  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree(f, i1, 1); }),
            "<HR>\n"
            "<PRE>\n"
            " <A HREF=\"i2.htm\">_Robert SMITH _</A>\n"
            "|\n"
            "|--<A HREF=\"i1.htm\">John SMITH </A>\n"
            "|\n"
            "|<A HREF=\"i3.htm\">_Mary JONES ___</A>\n"
            "</PRE>\n"
            "<HR>\n");
}

TEST_F(PedigreeTest, NoKnownParentsDrawsEmptyFieldsTwoWide) {
  individual_record* i1 = person("I1", "John  SMITH ");
  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree(f, i1, 2); }),
            "<HR>\n"
            "<PRE>\n"
            "    <A HREF=\"\">__</A>\n"
            " <A HREF=\"\">__</A>|\n"
            "|  |<A HREF=\"\">__</A>\n"
            "|\n"
            "|--<A HREF=\"i1.htm\">John SMITH </A>\n"
            "|\n"
            "|   <A HREF=\"\">__</A>\n"
            "|<A HREF=\"\">__</A>|\n"
            "   |<A HREF=\"\">__</A>\n"
            "</PRE>\n"
            "<HR>\n");
}

// The father and the mother are half-siblings: their common father is drawn
// at both places. Every name of a generation has the same length, so each
// field ends in exactly one underscore.
TEST_F(PedigreeTest, AncestorReachedAlongTwoPaths) {
  individual_record* i1 = person("I1", "Sam  LEE ");
  individual_record* i2 = person("I2", "Tom  LEE ");
  individual_record* i3 = person("I3", "Eve  LEE ");
  individual_record* i4 = person("I4", "Gus  LEE ");
  individual_record* i5 = person("I5", "Ada  FOX ");
  individual_record* i6 = person("I6", "Bea  KAY ");
  parents_of(i1, i2, i3);
  parents_of(i2, i4, i5);
  parents_of(i3, i4, i6);
  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree(f, i1, 2); }),
            "<HR>\n"
            "<PRE>\n"
            "            <A HREF=\"i4.htm\">_Gus LEE _</A>\n"
            " <A HREF=\"i2.htm\">_Tom LEE _</A>|\n"
            "|          |<A HREF=\"i5.htm\">_Ada FOX _</A>\n"
            "|\n"
            "|--<A HREF=\"i1.htm\">Sam LEE </A>\n"
            "|\n"
            "|           <A HREF=\"i4.htm\">_Gus LEE _</A>\n"
            "|<A HREF=\"i3.htm\">_Eve LEE _</A>|\n"
            "           |<A HREF=\"i6.htm\">_Bea KAY _</A>\n"
            "</PRE>\n"
            "<HR>\n");
}

// Runs of blanks count once and are written once; leading and trailing
// blanks are kept (once). The individual's own field is not padded.
TEST_F(PedigreeTest, RunsOfBlanksAreShortened) {
  individual_record* i1 = person("I1", "  Jean   Paul  SMITH   ");
  individual_record* i2 = person("I2", "Luc  SMITH ");
  parents_of(i2, i1, nullptr);
  std::vector<int> widths(2, 2);
  compute_pedigree_widths(i2, 1, widths);
  EXPECT_EQ(widths, (std::vector<int>{12, 19}));

  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree_name(f, i1, widths[1], "_"); }),
            "<A HREF=\"i1.htm\">_ Jean Paul SMITH _</A>");
  EXPECT_EQ(capture([&](page_stream& f) { output_pedigree_name(f, i1, 0, ""); }),
            "<A HREF=\"i1.htm\"> Jean Paul SMITH </A>");
}

TEST_F(PedigreeTest, NameFields) {
  individual_record* nameless = person("I9", nullptr);
  individual_record* long_name = person("I8", "Maximilian  SMITH ");
  struct {
    individual_record* indiv;
    int width;
    const char* hdr;
    const char* field;
  } const cases[] = {
      {nullptr, 5, "_", "<A HREF=\"\">_____</A>"},
      {nullptr, 0, "", "<A HREF=\"\"></A>"},
      {nameless, 4, "_", "<A HREF=\"i9.htm\">____</A>"},
      // A field narrower than the name keeps the whole name.
      {long_name, 3, "_", "<A HREF=\"i8.htm\">_Maximilian SMITH </A>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    EXPECT_EQ(capture([&](page_stream& f) { output_pedigree_name(f, c.indiv, c.width, c.hdr); }),
              c.field);
  }

  // A person without a NAME line adds nothing to the widths.
  std::vector<int> widths(1, 2);
  compute_pedigree_widths(nameless, 0, widths);
  EXPECT_EQ(widths[0], 2);
}

TEST_F(PedigreeTest, ConnectorColumns) {
  const std::vector<int> widths{0, 3, 4, 5};
  struct {
    int curdepth;
    uint16_t parities;
    const char* columns;
  } const cases[] = {
      {1, 0b0, " "},
      {1, 0b1, "|"},
      {2, 0b10, "|   |"},
      {3, 0b000, "          "},  // father's father's father
      {3, 0b101, "|   |    |"},  // mother's father's mother
      {3, 0b011, "    |     "},  // mother's mother's father
      {3, 0b110, "|        |"},  // father's mother's mother
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(capture([&](page_stream& f) { pedigree_indent(f, widths, c.curdepth, c.parities); }),
              c.columns);
  }
}

TEST_F(PedigreeTest, ChartHasFullShapeAtEveryDepth) {
  individual_record* i1 = worked_example();
  for (int depth : {1, 2, 3, 15}) {
    SCOPED_TRACE(depth);
    std::string chart = capture([&](page_stream& f) { output_pedigree(f, i1, depth); });
    // 2^(depth+1) + 1 lines between the tags, and the four tag lines.
    EXPECT_EQ(count_lines(chart), (size_t{1} << (depth + 1)) + 1 + 4);
    EXPECT_EQ(chart.substr(0, 11), "<HR>\n<PRE>\n");
    EXPECT_EQ(chart.substr(chart.size() - 12), "</PRE>\n<HR>\n");
  }
}

TEST_F(PedigreeTest, AbsentSubjectWritesNothing) {
  EXPECT_EQ(capture([](page_stream& f) { output_pedigree(f, nullptr, 2); }), "");
}

// On an individual page in a subdirectory (the default layout) links climb
// out with "../"; the registers keep the last person linked.
TEST_F(PedigreeTest, LinksFollowThePageLayout) {
  settings = settings_state{};
  settings.indivs_per_directory = 1000;
  individual_record* i1 = worked_example();
  interp.current_value.indiv = i1;
  interp.current_type = T_INDIV;
  interp.current_url = "before";
  std::string chart = capture([&](page_stream& f) { output_pedigree(f, i1, 1); });
  EXPECT_NE(chart.find(" <A HREF=\"../d0001/s0000001.htm#I2\">_Robert SMITH _</A>\n"),
            std::string::npos)
      << chart;
  EXPECT_NE(chart.find("|--<A HREF=\"../d0001/s0000001.htm#I1\">John SMITH </A>\n"),
            std::string::npos)
      << chart;
  // The chart forms its links without the registers, which it leaves as
  // they were.
  EXPECT_EQ(interp.current_type, T_INDIV);
  EXPECT_EQ(interp.current_value.indiv, i1);
  EXPECT_EQ(interp.current_url, "before");
}

}  // namespace
}  // namespace treeweft
