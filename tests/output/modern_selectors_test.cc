// The selectors and the chart of the modern pages.
#include <gtest/gtest.h>

#include "template_fixture.h"

namespace treeweft::testing {
namespace {

// Each test starts from the same people and the plainest page naming, so a test that needs
// subdirectories or a depth limit sets it itself.
class ModernSelectors : public template_test {
 protected:
  void SetUp() override {
    // The base set-up runs first, so that the values assigned below have the last word.
    template_test::SetUp();
    // One file per individual, no subdirectories: links are i1.htm, ...
    settings.indivs_per_file = 0;
    settings.files_per_directory = 0;
    // This number is derived from the other two and must be kept in step by hand: with
    // indivs_per_file at 0 it equals files_per_directory, here 0.
    settings.indivs_per_directory = 0;
  }
};

TEST_F(ModernSelectors, PeopleAndFamilies) {
  const expression_case john[] = {
      {"${@.LIFESPAN}", "(1900\u20131970)", ""},
      {"[${@.SIBLINGS.INDIV.XREF}]", "[]", ""},
      {"${@.FAMS.FAMILY.SPOUSE.NAME}|${@.FAMS.NEXT.FAMILY.SPOUSE.NAME}", "Mary Jones|???", ""},
      {"${@.BIRTH.LABEL}: ${@.BIRTH.READABLEDATE}", "Birth: 1 January 1900", ""},
      {"${@.FAMS.FAMILY.EVENT.LABEL} ${@.FAMS.FAMILY.EVENT.READABLEDATE}", "Marriage 1925", ""},
      {"[${@.ROOTPATH}]", "[]", ""},
  };
  check_individual(john, f->john);
  const expression_case tom[] = {
      {"${@.LIFESPAN}", "(1931\u2013)", ""},  // the later of two births
      {"${@.SIBLINGS.INDIV.XREF}|${@.SIBLINGS.NEXT.INDIV.XREF}|", "I4||", ""},
  };
  check_individual(tom, f->tom);
  // Tom's case above already finds I4 among the children of the family. The child's own SIBLINGS
  // start from its famc, so that link has to exist before the cases below.
  f->nobody->famc = family_fixture::link(f->first_family, nullptr);
  const expression_case nobody[] = {
      {"[${@.LIFESPAN}]", "[]", ""},
      {"${@.SIBLINGS.INDIV.XREF}", "I3", ""},
      {"[${@.BIRTH.READABLEDATE}${@.BIRTH.LABEL}]", "[]", ""},
  };
  check_individual(nobody, f->nobody);
  // SPOUSE depends on whose page is being written: the family that gave Mary Jones on John's page
  // gives John Smith on Mary's.
  EXPECT_EQ(run_individual("${@.FAMS.FAMILY.SPOUSE.NAME}", f->mary).out, "John Smith");
  // Blanks at both ends are dropped and the inner run shrinks to one, while the capitals of the
  // surname stay.
  f->mary->personal_name = family_fixture::name("  Mary  JONES ", "JONES");
  EXPECT_EQ(run_individual("[${@.FULLNAME}][${@.FATHER.FULLNAME}]", f->mary).out,
            "[Mary JONES][???]");
}

TEST_F(ModernSelectors, ThePathToTheTopFollowsThePageDepth) {
  // With one file per individual and directories in use, a page lies one level down, as in
  // d0001/i1.htm, so the path to the top is a single "../".
  settings.files_per_directory = 100;
  settings.indivs_per_directory = 100;
  EXPECT_EQ(run_individual("${@.ROOTPATH}style.css", f->john).out, "../style.css");
}

TEST_F(ModernSelectors, CitationsAreNumberedInPageOrder) {
  f->source->title = "Register of York";
  // A second citation of the same source, on John's birth, with a page.
  struct xref* cite = db.xrefs.make();
  // The link carries the source, while the page text is kept apart in db.citations under the
  // link's address.
  cite->pointer.source = f->source;
  db.citations[cite].page = "folio 7";
  f->john->events->sources = cite;
  struct xref* marriage_cite = db.xrefs.make();
  f->first_family->events->sources = marriage_cite;  // names no record
  // John's own citation comes first, then the one on his birth, then the one on the marriage,
  // which gives 1, 2 and 3. A citation that names no record still takes a number; only its title
  // is empty.
  const expression_case john[] = {
      {"${@.CITATIONS.NUMBER} ${@.CITATIONS.NEXT.NUMBER} ${@.CITATIONS.NEXT.NEXT.NUMBER}", "1 2 3",
       ""},
      {"${@.BIRTH.SOURCE.NUMBER}:${@.BIRTH.SOURCE.PAGE}:${@.BIRTH.SOURCE.SOURCE.TITLE}",
       "2:folio 7:Register of York", ""},
      {"${@.FAMS.FAMILY.EVENT.SOURCE.NUMBER}[${@.FAMS.FAMILY.EVENT.SOURCE.SOURCE.TITLE}]", "3[]",
       ""},
      {"[${@.CITATIONS.PAGE}]${@.CITATIONS.SOURCE.TEXT}", "[]Parish register", ""},
      {"${@.DEATH.SOURCE.NUMBER}", "0", ""},  // no citation: -1, written plus one
  };
  check_individual(john, f->john);
  // Numbers count in the list of the page's own individual.
  EXPECT_EQ(run_individual("${@.FAMS.FAMILY.EVENT.SOURCE.NUMBER}", f->mary).out, "1");
}

TEST_F(ModernSelectors, IndexNodesAndInitials) {
  // Surname entries SMITH (John), JONES (Mary), smith (Tom): the initials
  // S, J, S, each change starting a group.
  f->tom->personal_name = family_fixture::name("Tom smith", "smith");
  index_node* entries[3];
  individual_record* people[3] = {f->john, f->mary, f->tom};
  for (int i = 0; i < 3; ++i) {
    entries[i] = db.index_nodes.make();
    // Each entry covers a single person, so first and last are the same record.
    entries[i]->first = entries[i]->last = people[i];
    if (i)
      entries[i - 1]->next = entries[i];
  }
  // SURNAMES and INITIALS are reached from an index page through this list head, so it must be set
  // before the templates below run.
  db.surname_head = entries[0];
  EXPECT_EQ(run_index("${@.COUNT}", f->first_leaf).out, "2");
  // The initial of "smith" is written as a capital, so the third entry gives S like the first.
  EXPECT_EQ(run_index("${@.INITIAL}${@.NEXT.INITIAL}${@.NEXT.NEXT.INITIAL}", entries[0]).out,
            "SJS");
  EXPECT_EQ(
      run_index("${@.NEWINITIAL}${@.NEXT.NEWINITIAL}${@.NEXT.NEXT.NEWINITIAL}", entries[0]).out,
      "222");
  EXPECT_EQ(run_index("${@.SURNAMES.NEXT.FIRST.XREF}", f->first_leaf).out, "I2");
  // The loop ends at the first index without a group, here 3. S appears twice because a group is a
  // run of neighbouring entries, not a distinct letter.
  EXPECT_EQ(
      run_index("!RESET i\n!WHILE @.INITIALS[i]\n${@.INITIALS[i].INITIAL}\n!INCREMENT i\n!END\n",
                f->first_leaf)
          .out,
      "S\nJ\nS\n");
  // Tom's surname merged into the first S group once it is SMITH.
  f->tom->personal_name = family_fixture::name("Tom Smith", "SMITH");
  db.surname_head = nullptr;  // forget what was found for the old list
  // The output of this run is ignored; it is made only so that a page is rendered while the list
  // is empty, before the head is put back.
  run_index("${@.NEWINITIAL}", entries[0]);
  db.surname_head = entries[0];
  EXPECT_EQ(
      run_index("${@.NEWINITIAL}${@.NEXT.NEWINITIAL}${@.NEXT.NEXT.NEWINITIAL}", entries[0]).out,
      "222");
  entries[1]->first = f->nobody;  // no name: the sign of names without a surname
  EXPECT_EQ(run_index("${@.NEXT.INITIAL}", entries[0]).out, "?");
}

TEST_F(ModernSelectors, TheChartDrawsBoxes) {
  // A depth of 1 gives Tom and his parents and no further generation.
  settings.pedigree_depth = 1;
  page p = run_individual("!CHART @\n", f->tom);
  EXPECT_EQ(p.err, "");
  // An "anc" block holds a person's box and then, while depth remains, a "parents" block with the
  // father before the mother. Mary has no dates, so her box has no "life" span at all.
  EXPECT_EQ(p.out,
            "<div class=\"chart\">\n"
            "<div class=\"anc\">\n"
            "<div class=\"box self\"><a href=\"i3.htm\">Tom Smith</a> <span "
            "class=\"life\">(1931\u2013)</span></div>\n"
            "<div class=\"parents\">\n"
            "<div class=\"anc\">\n"
            "<div class=\"box\"><a href=\"i1.htm\">John Smith</a> <span "
            "class=\"life\">(1900\u20131970)</span></div>\n"
            "</div>\n"
            "<div class=\"anc\">\n"
            "<div class=\"box\"><a href=\"i2.htm\">Mary Jones</a></div>\n"
            "</div>\n"
            "</div>\n"
            "</div>\n"
            "</div>\n");
  // Unknown parents are empty boxes; names are escaped.
  f->nobody->personal_name = family_fixture::name("Tom & <Jerry>", "");
  // This test does not link the child to a family, so both parents are unknown. The empty box
  // closes its "anc" block at once, although a depth of 2 would leave room for another generation.
  settings.pedigree_depth = 2;
  p = run_individual("!CHART @\n", f->nobody);
  EXPECT_NE(p.out.find("<div class=\"box self\"><a href=\"i4.htm\">Tom &amp; &lt;Jerry&gt;</a>"),
            std::string::npos);
  EXPECT_NE(p.out.find("<div class=\"anc\">\n<div class=\"box empty\"></div>\n</div>\n"),
            std::string::npos);
  EXPECT_EQ(run_individual("!CHART @.FAMS\n", f->john).err,
            error("individual", 1, "Attempt to output chart for non-individual\n"));
  // Depth 0 turns the chart off completely: not even the outer div is written.
  settings.pedigree_depth = 0;
  EXPECT_EQ(run_individual("!CHART @\n", f->john).out, "");
}

TEST_F(ModernSelectors, DescendantsAsACommand) {
  // John's family with Mary: Tom and the nameless child; names escaped.
  f->tom->personal_name = family_fixture::name("Tom & <Jerry>", "");
  // One generation is enough to list the children of John's family.
  settings.descendant_depth = 1;
  page p = run_individual("!DESCENDANTS @\n", f->john);
  EXPECT_EQ(p.err, "");
  EXPECT_NE(p.out.find("<h2>Descendants</h2>\n<ul>\n<li class=\"family\">Family with <a "
                       "href=\"i2.htm\">Mary Jones</a> <span class=\"married\">Marriage "
                       "1925</span>\n<ul>\n"),
            std::string::npos)
      << p.out;
  EXPECT_NE(p.out.find("<li><a href=\"i3.htm\">Tom &amp; &lt;Jerry&gt;</a>"), std::string::npos);
  EXPECT_EQ(run_individual("!DESCENDANTS @.FAMS\n", f->john).err,
            error("individual", 1, "Attempt to output descendants for non-individual\n"));
  settings.descendant_depth = 0;
  EXPECT_EQ(run_individual("!DESCENDANTS @\n", f->john).out, "");
  // The depth is raised again so that the empty output comes from Tom having no family and not
  // from the limit of 0 above.
  settings.descendant_depth = 2;
  EXPECT_EQ(run_individual("!DESCENDANTS @\n", f->tom).out, "");  // no family
}

}  // namespace
}  // namespace treeweft::testing
