#include "privacy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

TEST(LatestYear, DigitRunsAndKeywords) {
  struct {
    const char* date;
    int year;
  } const cases[] = {
      {"1900", 1900},
      {"12 JAN 1900", 1900},
      {"ABT 1900", 1900},
      {"BEF 1900", 1900},
      {"EST 850", no_year},  // three digits without era or calendar
      {"12 MAR 199", no_year},
      {"@#DJULIAN@ 850", 850},
      {"@#DJULIAN@ 12 MAR 199", 199},
      {"JULIAN 850", 850},
      {"850 B.C.", -850},
      {"12 MAR 199 b.c.", -199},
      {"44 BCE", -44},
      {"1900BC", -1900},
      {"BET 850 B.C. AND 1850", 1850},
      {"199 BCX", no_year},  // not an era
      {"1700/01", 1700},     // a two-digit run is no year
      {"BET 1880 AND 1890", 1890},
      {"FROM 1880 TO 1890", 1890},
      {"from 1880 to 1890", 1890},
      {"TO 1890", 1890},
      {"INT 1900 (said to be 1950)", 1900},
      {"@#DJULIAN@ 1 MAR 1700", 1700},
      {"@#DGREGORIAN@ 1900", 1900},
      {"AFT 1900", no_year},
      {"aft 1900", no_year},
      {"FROM 1880", no_year},
      {"(about 1900)", no_year},
      {"@#DHEBREW@ 5660", no_year},
      {"@#DFRENCH R@ 1 VEND 0010", no_year},
      {"HEBREW 1 TSH 5460", no_year},  // the calendars of version 7 by keyword
      {"FRENCH_R 1 VEND 1800", no_year},
      {"ABT _MAYAN 1900", no_year},
      {"1 TSH 5460", no_year},  // a month names its calendar itself
      {"BET 1800 AND 1 VEND 1802", no_year},
      {"12 JAN 19", no_year},
      {"19001", no_year},  // five digits are no year
      {"", no_year},
      {"unknown", no_year},
      {nullptr, no_year},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(latest_year(c.date), c.year) << (c.date ? c.date : "(null)");
  }
}

TEST(Restriction, FirstWordInAnyCase) {
  EXPECT_STREQ(restriction_of("privacy"), "privacy");
  EXPECT_STREQ(restriction_of("CONFIDENTIAL until 2050"), "confidential");
  EXPECT_STREQ(restriction_of("Privacy"), "privacy");
  EXPECT_EQ(restriction_of("locked"), nullptr);
  EXPECT_EQ(restriction_of("privacyx"), nullptr);
  EXPECT_EQ(restriction_of(" privacy"), nullptr);
  EXPECT_EQ(restriction_of(""), nullptr);
  // A word ends at a tab or a comma too; every item of a list counts.
  EXPECT_STREQ(restriction_of("privacy\t"), "privacy");
  EXPECT_STREQ(restriction_of("CONFIDENTIAL, LOCKED"), "confidential");
  EXPECT_STREQ(restriction_of("LOCKED, PRIVACY"), "privacy");
  EXPECT_STREQ(restriction_of("locked,confidential"), "confidential");
  EXPECT_EQ(restriction_of("locked, locked"), nullptr);
  EXPECT_EQ(restriction_of("locked,"), nullptr);
  EXPECT_STREQ(restriction_of("locked\nprivacy"), "privacy");  // CONT lines
}

// Each rule at its boundary with reference year 2000 and maximum age 100:
// a year on the limit makes the individual public, one after it does not.
TEST(PresumedLiving, EachRuleAtItsBoundary) {
  auto with = [](auto set) {
    privacy_evidence e;
    set(e);
    return e;
  };
  struct {
    const char* rule;
    privacy_evidence e;
    bool living;
  } const cases[] = {
      {"nothing known", {}, true},
      {"RESN beats a death", with([](auto& e) {
         e.restriction = "privacy";
         e.has_death = true;
       }),
       true},
      {"death", with([](auto& e) { e.has_death = true; }), false},
      {"own 1900", with([](auto& e) { e.own = 1900; }), false},
      {"own 1901", with([](auto& e) { e.own = 1901; }), true},
      {"parent 1855", with([](auto& e) { e.parents = 1855; }), false},
      {"parent 1856", with([](auto& e) { e.parents = 1856; }), true},
      {"family 1910", with([](auto& e) { e.families = 1910; }), false},
      {"family 1911", with([](auto& e) { e.families = 1911; }), true},
      {"spouse 1860", with([](auto& e) { e.spouses = 1860; }), false},
      {"spouse 1861", with([](auto& e) { e.spouses = 1861; }), true},
      {"child 1915", with([](auto& e) { e.children = 1915; }), false},
      {"child 1916", with([](auto& e) { e.children = 1916; }), true},
      {"grandchild 1930", with([](auto& e) { e.grandchildren = 1930; }), false},
      {"grandchild 1931", with([](auto& e) { e.grandchildren = 1931; }), true},
      // Recent dates of one's own outweigh every relative's.
      {"own 1901, parent 1100", with([](auto& e) {
         e.own = 1901;
         e.parents = 1100;
       }),
       true},
      {"own 1901, family 1900", with([](auto& e) {
         e.own = 1901;
         e.families = 1900;
       }),
       true},
      {"own 1901, spouse, child, grandchild 1100", with([](auto& e) {
         e.own = 1901;
         e.spouses = e.children = e.grandchildren = 1100;
       }),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_presumed_living(c.e, 2000, 100), c.living) << c.rule;
  }
}

// The same evidence object is filled step by step and never cleared, so each expectation also
// shows precedence: a restriction comes before a birth, a birth before another own event, and that
// before relatives. Hence born 1990 replaces event 2010 although 2010 is later.
TEST(PresumedLiving, Reasons) {
  privacy_evidence e;
  EXPECT_EQ(privacy_reason(e), "no evidence");
  e.children = 1990;
  e.parents = 1960;
  EXPECT_EQ(privacy_reason(e), "relatives 1960");
  e.own = 2010;
  EXPECT_EQ(privacy_reason(e), "event 2010");
  e.birth = 1990;
  EXPECT_EQ(privacy_reason(e), "born 1990");
  e.restriction = "confidential";
  EXPECT_EQ(privacy_reason(e), "RESN confidential");
}

class PrivacyTest : public ::testing::Test {
 protected:
  // The reset comes first so that the two settings hold whatever it does to settings. NamesByMode
  // also calls this between its rows.
  void SetUp() override {
    testing::reset_all();
    settings.reference_year = 2000;
    settings.maximum_age = 100;
  }

  // The order of the steps matters. Evidence from relatives needs the links between records, so
  // linking precedes redaction. Sorting comes last so that people are ordered by the names that
  // will be shown; sorting earlier would reveal something of the names taken away. The returned
  // list holds the private people in input order.
  std::vector<private_person> load(const std::string& text, privacy_mode mode) {
    settings.privacy = mode;
    node* first = testing::read_text(text);
    process_records(first);
    link_references();
    auto people = apply_privacy();
    order_individuals();
    return people;
  }

  // Walks the top-level lines read from the text instead of db.all_individuals, because omit mode
  // takes private people out of that vector and the tests still look at their records. The cast is
  // unchecked, so the id must belong to an individual; an unknown id gives null.
  static individual_record* find(const char* xref) {
    for (node* np = reader.head.siblings; np; np = np->siblings) {
      if (xref_of(np) && std::string(xref_of(np)) == xref)
        return static_cast<individual_record*>(np->hook);
    }
    return nullptr;
  }

  // Gives "id:name" in the sorted order. It reads personal_name without a check, so each
  // individual still in the vector must have a name.
  static std::vector<std::string> name_order() {
    std::vector<std::string> out;
    for (const individual_record* r : db.all_individuals)
      out.push_back(std::string(r->xref) + ":" + r->personal_name->name);
    return out;
  }
};

// A living couple with a dead father: everything of the couple goes, the
// father keeps all but his RESN event, and the couple's family loses its
// events while the father's keeps them.
const char family_text[] =
    "0 @I1@ INDI\n"
    "1 NAME Ann /Lee/\n"
    "1 SEX F\n"
    "1 TITL Dr\n"
    "1 REFN 77\n"
    "1 BIRT\n"
    "2 DATE 1970\n"
    "2 PLAC Leeds\n"
    "1 NOTE Lives in Leeds\n"
    "1 SOUR @S1@\n"
    "1 FAMS @F2@\n"
    "1 FAMC @F1@\n"
    "0 @I2@ INDI\n"
    "1 NAME Bob /Gray/\n"
    "1 SEX M\n"
    "1 FAMS @F2@\n"
    "0 @I3@ INDI\n"
    "1 NAME Carl /Lee/\n"
    "1 SEX M\n"
    "1 BIRT\n"
    "2 DATE 1890\n"
    "1 OCCU kept out of the events anyway\n"
    "1 EMIG\n"
    "2 DATE 1920\n"
    "2 RESN confidential\n"
    "1 FAMS @F1@\n"
    "0 @F1@ FAM\n"
    "1 HUSB @I3@\n"
    "1 CHIL @I1@\n"
    "1 MARR\n"
    "2 DATE 1930\n"
    "0 @F2@ FAM\n"
    "1 HUSB @I2@\n"
    "1 WIFE @I1@\n"
    "1 MARR\n"
    "2 DATE 1995\n"
    "1 NOTE Wedding in Leeds\n"
    "0 @S1@ SOUR Register\n"
    "0 TRLR\n";

// Ann's birth in 1970 is after the limit of 1900, so she is private. Bob has no dates of his own
// and is judged by his wife's 1970, past the spouse limit of 1860. Carl's 1890 is early enough to
// make him public.
TEST_F(PrivacyTest, RedactsPrivatePeopleAndTheirFamilies) {
  auto people = load(family_text, privacy_mode::name);
  ASSERT_EQ(people.size(), 2u);
  EXPECT_STREQ(people[0].xref, "I1");
  EXPECT_EQ(people[0].reason, "born 1970");
  EXPECT_STREQ(people[1].xref, "I2");
  EXPECT_EQ(people[1].reason, "relatives 1970");  // his wife's birth

  individual_record* ann = find("I1");
  EXPECT_TRUE(ann->is_private);
  EXPECT_STREQ(ann->personal_name->name, "Ann  LEE ");  // name mode keeps it
  EXPECT_EQ(ann->sex, 'F');
  EXPECT_EQ(title_of(ann), nullptr);
  EXPECT_EQ(refn_of(ann), nullptr);
  EXPECT_EQ(ann->events, nullptr);
  EXPECT_EQ(ann->notes, nullptr);
  EXPECT_EQ(ann->sources, nullptr);
  // The family links survive redaction, so the tree keeps its shape and the couple's emptied
  // family can be reached through them.
  ASSERT_NE(ann->fams, nullptr);
  ASSERT_NE(ann->famc, nullptr);
  const family_record* couple = ann->fams->pointer.family;
  EXPECT_EQ(couple->events, nullptr);
  EXPECT_EQ(couple->notes, nullptr);

  individual_record* carl = find("I3");
  EXPECT_FALSE(carl->is_private);
  ASSERT_NE(carl->events, nullptr);
  EXPECT_EQ(carl->events->next, nullptr);  // the EMIG under RESN is gone
  // A private child does not cost her parents' family its events: the husband there is Carl, who
  // is public.
  EXPECT_NE(ann->famc->pointer.family->events, nullptr);
  EXPECT_EQ(db.all_individuals.size(), 3u);
}

TEST_F(PrivacyTest, NamesByMode) {
  struct {
    privacy_mode mode;
    const char* ann;  // I1 "Ann /Lee/", private
    const char* surname;
    std::vector<std::string> order;
  } const cases[] = {
      {privacy_mode::name, "Ann  LEE ", "LEE", {"I2:Bob  GRAY ", "I1:Ann  LEE ", "I3:Carl  LEE "}},
      {privacy_mode::surname,
       "Living  LEE ",
       "LEE",
       {"I2:Living  GRAY ", "I3:Carl  LEE ", "I1:Living  LEE "}},
      {privacy_mode::living, "Living", "", {"I3:Carl  LEE ", "I1:Living", "I2:Living"}},
      {privacy_mode::omit, "Living", "", {"I3:Carl  LEE "}},
  };
  // Each row loads the same text into the global database, so SetUp must first clear what the
  // previous row left.
  for (const auto& c : cases) {
    SetUp();
    load(family_text, c.mode);
    const name_structure* n = find("I1")->personal_name;
    EXPECT_STREQ(n->name, c.ann);
    EXPECT_STREQ(n->surname, c.surname);
    EXPECT_EQ(n->has_slash, *c.surname != '\0');
    if (*c.surname) {
      // surname_start is the position of the blank that replaced the opening slash, and
      // surname_end is one past the last letter. In "Ann  LEE " they are 4 and 8, so the range
      // from 5 up to 8 spells LEE.
      EXPECT_EQ(std::string(n->name + n->surname_start + 1, n->name + n->surname_end), c.surname);
    }
    EXPECT_EQ(name_order(), c.order);
  }
}

// Private people who tie in name order keep their input order, not the
// order of the names they had.
TEST_F(PrivacyTest, TiesKeepInputOrder) {
  // None of the three has any evidence, so all become "Living" and compare equal. By their former
  // names they would come out as I2, I3, I1.
  load(
      "0 @I1@ INDI\n1 NAME Zed /Young/\n"
      "0 @I2@ INDI\n1 NAME Abe /Able/\n"
      "0 @I3@ INDI\n1 NAME Mid /Moss/\n",
      privacy_mode::living);
  EXPECT_EQ(name_order(), (std::vector<std::string>{"I1:Living", "I2:Living", "I3:Living"}));
}

// The death makes I1 public, so the missing BIRT and EMIG are due to their own RESN lines and not
// to the person being private. IMMI stays because locked hides nothing, and the family loses DIV
// but keeps MARR.
TEST_F(PrivacyTest, RestrictedEventsLeaveTheirListsForEveryone) {
  load(
      "0 @I1@ INDI\n1 DEAT Y\n"
      "1 BIRT\n2 RESN confidential\n1 CHR\n1 EMIG\n2 RESN privacy\n1 IMMI\n2 RESN locked\n"
      "1 FAMS @F1@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n1 DIV\n2 RESN PRIVACY\n",
      privacy_mode::name);
  std::string tags;
  const individual_record* r = find("I1");
  for (const event_structure* e = r->events; e; e = e->next)
    tags += std::string(e->tag->name) + " ";
  EXPECT_EQ(tags, "DEAT CHR IMMI ");
  const family_record* f = r->fams->pointer.family;
  ASSERT_NE(f->events, nullptr);
  EXPECT_EQ(f->events->next, nullptr);
}

// Both people are dead and thus public, so the links vanish because of the family's own RESN. F1
// is named before and after F2 in the FAMS lines, which checks removal at the head and at the tail
// of the list.
TEST_F(PrivacyTest, RestrictedFamilyIsLeftOut) {
  load(
      "0 @I1@ INDI\n1 NAME A /B/\n1 DEAT\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F1@\n"
      "0 @I2@ INDI\n1 NAME C /D/\n1 DEAT\n1 FAMC @F1@\n1 FAMC @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 RESN Privacy\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 CHIL @I2@\n1 RESN locked\n",
      privacy_mode::living);
  individual_record* a = find("I1");
  ASSERT_NE(a->fams, nullptr);
  EXPECT_STREQ(a->fams->pointer.family->xref, "F2");
  EXPECT_EQ(a->fams->next, nullptr);
  individual_record* c = find("I2");
  ASSERT_NE(c->famc, nullptr);
  EXPECT_STREQ(c->famc->pointer.family->xref, "F2");
  EXPECT_EQ(c->famc->next, nullptr);
}

// Death shown by a CREM line (not an event the pages show) or an undated
// BURI; RESN on the individual wins over a death.
TEST_F(PrivacyTest, DeathAndRestrictionLines) {
  // I4 is public although it has a RESN line: locked does not count, and the birth in 1800 then
  // decides. I5 has nothing at all and is therefore presumed living.
  auto people = load(
      "0 @I1@ INDI\n1 CREM\n"
      "0 @I2@ INDI\n1 BURI\n"
      "0 @I3@ INDI\n1 DEAT\n1 RESN confidential\n"
      "0 @I4@ INDI\n1 RESN locked\n1 BIRT\n2 DATE 1800\n"
      "0 @I5@ INDI\n",
      privacy_mode::name);
  ASSERT_EQ(people.size(), 2u);
  EXPECT_STREQ(people[0].xref, "I3");
  EXPECT_EQ(people[0].reason, "RESN confidential");
  EXPECT_STREQ(people[1].xref, "I5");
  EXPECT_EQ(people[1].reason, "no evidence");
}

// A RESN line holds in any case of its tag and with its value continued
// on CONC and CONT lines, on a person, an event and a family alike.
TEST_F(PrivacyTest, RestrictionInAnySpelling) {
  struct {
    const char* lines;  // under a dead person's INDI line
    bool restricted;
  } const cases[] = {
      {"1 RESN privacy\n", true},
      {"1 resn privacy\n", true},
      {"1 Resn Confidential\n", true},
      {"1 RESN priv\n2 CONC acy\n", true},
      {"1 resn Conf\n2 CONC ident\n2 CONC ial\n", true},
      {"1 RESN locked\n2 CONT privacy\n", true},
      {"1 RESN locked\n2 CONC privacy\n", false},  // "lockedprivacy"
      {"1 RESN locked\n", false},
      {"1 RESNX privacy\n", false},
  };
  for (const auto& c : cases) {
    SetUp();
    auto people = load(std::string("0 @I1@ INDI\n1 DEAT\n") + c.lines, privacy_mode::name);
    EXPECT_EQ(people.size(), c.restricted ? 1u : 0u) << c.lines;
  }
  SetUp();
  load(
      "0 @I1@ INDI\n1 DEAT Y\n"
      "1 BIRT\n2 resn privacy\n1 CHR\n2 RESN priv\n3 CONC acy\n1 EMIG\n"
      "1 FAMS @F1@\n1 FAMS @F2@\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 Resn Confidential\n"
      "0 @F2@ FAM\n1 HUSB @I1@\n1 MARR\n1 DIV\n2 RESN con\n3 CONC fidential\n",
      privacy_mode::name);
  auto tags = [](const event_structure* events) {
    std::string out;
    for (const event_structure* e = events; e; e = e->next)
      out += std::string(e->tag->name) + " ";
    return out;
  };
  const individual_record* r = find("I1");
  EXPECT_EQ(tags(r->events), "DEAT EMIG ");
  ASSERT_NE(r->fams, nullptr);
  const family_record* f = r->fams->pointer.family;
  EXPECT_STREQ(f->xref, "F2");
  EXPECT_EQ(r->fams->next, nullptr);
  EXPECT_EQ(tags(f->events), "MARR ");
}

// Evidence through relatives: a child and a grandchild decide for the
// grandparent, a spouse for the other spouse, each one step away.
TEST_F(PrivacyTest, EvidenceFromRelatives) {
  // The single year 1930 is held against three limits: 1930 for G as a grandchild's year, 1915 for
  // C as a child's and 1900 for K as an own one. G reaches K through F1, C and F2, and C adds no
  // date on the way.
  auto people = load(
      "0 @G@ INDI\n1 FAMS @F1@\n"
      "0 @C@ INDI\n1 FAMC @F1@\n1 FAMS @F2@\n"
      "0 @K@ INDI\n1 FAMC @F2@\n1 BIRT\n2 DATE 1930\n"
      "0 @S@ INDI\n1 FAMS @F3@\n"
      "0 @T@ INDI\n1 FAMS @F3@\n1 BIRT\n2 DATE 1861\n"
      "0 @F1@ FAM\n1 HUSB @G@\n1 CHIL @C@\n"
      "0 @F2@ FAM\n1 HUSB @C@\n1 CHIL @K@\n"
      "0 @F3@ FAM\n1 HUSB @S@\n1 WIFE @T@\n",
      privacy_mode::name);
  std::vector<std::string> out;
  for (const auto& p : people)
    out.push_back(std::string(p.xref) + " " + p.reason);
  // G: grandchild 1930 is on the limit; C: child 1930 is past it; K by its
  // own birth; S: spouse 1861 is past its limit, while T is old by it.
  EXPECT_EQ(out, (std::vector<std::string>{"C relatives 1930", "K born 1930", "S relatives 1861"}));
}

// Only -l omit takes a private person's page, and with it every link to it;
// the other modes keep the page under a placeholder name.
TEST_F(PrivacyTest, OnlyOmittedPeopleLoseTheirLinks) {
  individual_record private_one{};
  private_one.is_private = true;
  individual_record public_one{};
  const struct {
    privacy_mode mode;
    bool private_linked;
  } cases[] = {{privacy_mode::off, true},
               {privacy_mode::name, true},
               {privacy_mode::surname, true},
               {privacy_mode::living, true},
               {privacy_mode::omit, false}};
  for (const auto& c : cases) {
    settings.privacy = c.mode;
    SCOPED_TRACE(static_cast<int>(c.mode));
    EXPECT_EQ(links_to_page(&private_one), c.private_linked);
    EXPECT_EQ(is_omitted(&private_one), !c.private_linked);
    EXPECT_TRUE(links_to_page(&public_one));
    EXPECT_TRUE(links_to_page(nullptr));
  }
}

}  // namespace
}  // namespace treeweft
