// Facts, other names, ages and grouped citations, read from GEDCOM text and
// shown through the selectors of the modern pages.
#include <gtest/gtest.h>

#include <string>

#include "database.h"
#include "interpret.h"
#include "labels.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

// Loads small GEDCOM texts into the global database, runs template text on a record and compares
// the output with the expected page text. The path is the same throughout: choose settings or
// language, load, find the record, run the template. The database, settings, interpreter and
// labels are shared by all these tests, so a test that loads more than once calls reset_all
// between loads. Most tests go through show, which loads and runs for individual I1; those that
// need a family or the database itself load directly.
class ModernFacts : public database_test {
 protected:
  // The template run for I1 of the records of gedcom.
  std::string show(const std::string& gedcom, const char* text) {
    // The trailer is added here, so callers pass only records. Their text must end in a newline,
    // or the trailer would be joined to the last line.
    load_database(gedcom + "0 TRLR\n");
    value v{};
    v.indiv = find_individual("I1");
    return run(text, v, T_INDIV);
  }
  // The lists made for a page are told apart by the count of pages, which
  // reset_all sets back: each database here counts on from the last one.
  static std::string run(const char* text, value v, record_type type) {
    static uint64_t pages = 0;
    // The sum is stored in both counters: the first run sees 1000, the second 2000. Being static,
    // the local one carries on through every later test of this process.
    interp.pages = pages += 1000;
    return run_template(text, v, type);
  }
};

TEST_F(ModernFacts, EachFactHasItsLabelValueAndKind) {
  struct fact_case {
    const char* lines;
    const char* shown;  // LABEL|VALUE|KIND|TYPE
  };
  // A selector without an index reads the first fact. For EVEN, FACT and IDNO the TYPE line
  // becomes the label and KIND stays empty; RESI keeps its own label and shows the TYPE as KIND.
  // The TYPE selector gives the line in both cases.
  const fact_case cases[] = {
      {"1 OCCU Vicar of Quenborough\n", "Occupation|Vicar of Quenborough||"},
      {"1 OCCU Vicar\n2 CONC age of Q\n2 CONT Rector\n", "Occupation|Vicarage of Q Rector||"},
      {"1 EVEN\n2 TYPE Ordination\n", "Ordination|||Ordination"},
      {"1 EVEN\n", "Event|||"},
      {"1 FACT Beekeeper\n2 TYPE Hobby\n", "Hobby|Beekeeper||Hobby"},
      {"1 IDNO 4471\n2 TYPE Clergy list\n", "Clergy list|4471||Clergy list"},
      {"1 RESI\n2 TYPE Lodging\n", "Residence||Lodging|Lodging"},
      {"1 DEAT Y\n", "Death|||"},  // "Y" only says it happened
      {"1 BAPL\n", "Baptism (LDS)|||"},
      {"1 CREM\n", "Cremation|||"},
      {"1 _MILT Navy\n", "|||"},  // a tag of the file's own is no fact
  };
  for (const fact_case& c : cases) {
    // Each case defines I1 anew, so the record of the case before must be gone first.
    reset_all();
    EXPECT_EQ(show(std::string("0 @I1@ INDI\n") + c.lines,
                   "${@.FACT.LABEL}|${@.FACT.VALUE}|${@.FACT.KIND}|${@.FACT.TYPE}"),
              c.shown)
        << c.lines;
  }
}

TEST_F(ModernFacts, FactsKeepFileOrderAndTheirDetails) {
  const char* gedcom =
      "0 @I1@ INDI\n"
      "1 FAMS @F1@\n"
      "1 BIRT\n2 DATE 1 JAN 1800\n"
      "1 RESI\n2 ADDR The Rectory\n3 CONT Church Lane\n3 CITY Quenborough\n3 CTRY England\n"
      "2 NOTE Until the fire\n"
      "1 DEAT\n2 CAUS Pneumonia\n2 AGE 78y\n"
      "0 @F1@ FAM\n1 HUSB @I1@\n1 MARR\n2 HUSB\n3 AGE 27y\n2 WIFE\n3 AGE 25y\n2 TYPE Civil\n";
  // The loop ends at the first index that has no fact. NEXT walks the same list: from BIRT once to
  // RESI, twice to DEAT. The address joins its continuation, city and country with commas.
  EXPECT_EQ(show(gedcom,
                 "!RESET i\n!WHILE @.FACT[i]\n${@.FACT[i].TAG}.\n!INCREMENT i\n!END\n"
                 "${@.FACT.NEXT.ADDRESS}|${@.FACT.NEXT.NOTE.TEXT}|${@.FACT.NEXT.NEXT.CAUSE}|"
                 "${@.FACT.NEXT.NEXT.AGE}"),
            "BIRT.\nRESI.\nDEAT.\n"
            "The Rectory, Church Lane, Quenborough, England|Until the fire|Pneumonia|aged 78");
  reset_all();
  load_database(std::string(gedcom) + "0 TRLR\n");
  value v{};
  // The family is reached through the individual's FAMS link. Without a link the result is null,
  // and the ASSERT below ends the test before a template runs on it.
  v.family = find_individual("I1")->fams ? find_individual("I1")->fams->pointer.family : nullptr;
  ASSERT_NE(v.family, nullptr);
  // The family's fact selectors are those of an individual's facts.
  EXPECT_EQ(run("${@.FACT.LABEL}: ${@.FACT.AGE} (${@.FACT.KIND})", v, T_FAMILY),
            "Marriage: husband aged 27, wife aged 25 (Civil)");
}

TEST_F(ModernFacts, AgesInWords) {
  // Years alone are shown as a bare number, so "1y" is "aged 1". Once another unit or a < or >
  // sign is present, the units are spelled out, in the singular for 1 and the plural otherwise.
  const std::pair<const char*, const char*> cases[] = {
      {"78y", "aged 78"},
      {"78", "aged 78"},
      {"1y", "aged 1"},
      {"2y 3m", "aged 2 years 3 months"},
      {"1y 1m 1d", "aged 1 year 1 month 1 day"},
      {"5d", "aged 5 days"},
      {"2w", "aged 2 weeks"},
      {"< 1y", "aged under 1 year"},
      {">90y", "aged over 90 years"},
      {"CHILD", "aged a child"},
      {"stillborn", "aged stillborn"},
      {"about forty", "aged about forty"},  // as written when it is no age form
  };
  for (const auto& [age, shown] : cases) {
    reset_all();
    EXPECT_EQ(show(std::string("0 @I1@ INDI\n1 BURI\n2 AGE ") + age + "\n", "${@.FACT.AGE}"), shown)
        << age;
  }
}

// In another language: the pattern of the phrase, the units in the form
// the number asks for (Polish and Czech have one of their own after 2, 3
// and 4), the words for a child and for under and over.
TEST_F(ModernFacts, AgesInTheSitesLanguage) {
  struct age_case {
    const char* language;
    const char* gedcom;
    const char* text;
    const char* shown;
  };
  const char* const age = "${@.FACT.AGE}";
  // Polish goes by the last digit but not for the teens: 23 takes "tygodnie" as 3 would, while 12
  // takes "lat", not "lata". In Czech 22 already takes "let", so only 2 to 4 themselves have the
  // special form. A lone number of years has no unit in any language.
  const age_case cases[] = {
      {"de", "1 BURI\n2 AGE 2y 3m", age, "Alter: 2 Jahre 3 Monate"},
      {"de", "1 BURI\n2 AGE < 1y", age, "Alter: weniger als 1 Jahr"},
      {"de", "1 MARR\n2 WIFE\n3 AGE 25y", age, "Alter der Ehefrau: 25"},
      {"fr", "1 BURI\n2 AGE CHILD", age, "âge : enfant"},
      {"fi", "1 BURI\n2 AGE 2y 1m", age, "ikä: 2 vuotta 1 kuukausi"},
      {"pl", "1 BURI\n2 AGE 2y 5m", age, "wiek: 2 lata 5 miesięcy"},
      {"pl", "1 BURI\n2 AGE 12y 22d", age, "wiek: 12 lat 22 dni"},
      {"pl", "1 BURI\n2 AGE 1y 23w", age, "wiek: 1 rok 23 tygodnie"},
      {"cs", "1 BURI\n2 AGE 22y 3m", age, "věk: 22 let 3 měsíce"},
      {"sv", "1 DEAT\n2 AGE 78y", "${@.DEATHAGE}", "ålder vid döden: 78"},
      {"en", "1 MARR\n2 HUSB\n3 AGE 2y 3m", age, "husband aged 2 years 3 months"},
  };
  for (const age_case& c : cases) {
    reset_all();
    // The language is set before show, which both loads the record and words the age.
    use_labels(c.language);
    EXPECT_EQ(show(std::string("0 @I1@ INDI\n") + c.gedcom + "\n", c.text), c.shown)
        << c.language << " " << c.gedcom;
  }
  // The language outlives the test, and other tests here expect English. A failed EXPECT does not
  // leave the loop, so this line is still reached.
  use_labels("en");
}

TEST_F(ModernFacts, AgeAtDeathWhenTheDatesTellIt) {
  struct death_case {
    const char* birth;
    const char* death;
    const char* shown;
  };
  // 1869 less 1790 is 79, less one if the birthday had not come: 12 January gives 78, 3 March
  // itself gives 79. Months alone are enough when they differ, as March to April does. Where two
  // ages are possible, or a date is only approximate, nothing is shown.
  const death_case cases[] = {
      {"3 MAR 1790", "12 JAN 1869\n2 AGE 77y", "died aged 77"},  // the AGE line first
      {"3 MAR 1790", "12 JAN 1869", "died aged 78"},
      {"3 MAR 1790", "3 MAR 1869", "died aged 79"},
      {"3 MAR 1790", "2 MAR 1869", "died aged 78"},
      {"MAR 1790", "APR 1869", "died aged 79"},
      {"MAR 1790", "MAR 1869", ""},  // 78 or 79
      {"1790", "1869", ""},
      {"ABT 1790", "12 JAN 1869", ""},
      {"3 MAR 1790", "", ""},
  };
  for (const death_case& c : cases) {
    reset_all();
    // The strings are pasted in after "2 DATE ", which lets a case append an AGE line to its death
    // date. An empty death still leaves a DEAT event, with a DATE line that has no value.
    std::string gedcom = std::string("0 @I1@ INDI\n1 BIRT\n2 DATE ") + c.birth +
                         "\n1 DEAT\n2 DATE " + c.death + "\n";
    EXPECT_EQ(show(gedcom, "${@.DEATHAGE}"), c.shown) << c.birth << " / " << c.death;
  }
}

TEST_F(ModernFacts, TheFirstNameIsTheModernOneAndTheOthersAreListed) {
  const char* gedcom =
      "0 @I1@ INDI\n"
      "1 NAME Mary /Smith/\n2 NICK Molly\n"
      "1 NAME Mary /Brown/\n2 TYPE maiden\n2 NICK Polly\n"
      "1 NAME Maria /Braun/\n2 TYPE immigrant\n"
      "1 ALIA Mother Smith\n";
  const char* list =
      "${@.FULLNAME}:\n!RESET i\n!WHILE @.NAMES[i]\n"
      "${@.NAMES[i].LABEL}: ${@.NAMES[i].VALUE} (${@.NAMES[i].KIND}) ${@.NAMES[i].NICK}\n"
      "!INCREMENT i\n!END\n";
  settings.modern = 1;
  // The nickname of the main name becomes an entry of its own, ahead of the other names; a
  // nickname of another name stays with that name as its NICK. The ALIA line comes last and has no
  // kind.
  EXPECT_EQ(show(gedcom, list),
            "Mary SMITH:\n"
            "Also known as: Molly (nickname) \n"
            "Also known as: Mary BROWN (maiden name) Polly\n"
            "Also known as: Maria BRAUN (immigrant name) \n"
            "Also known as: Mother Smith () \n");
  reset_all();
  settings.modern = 0;  // the classic rule: the last NAME line
  // The main name is left out of the list, so with the last NAME line as main name the list starts
  // with the first two in file order.
  EXPECT_EQ(show(gedcom, "${@.FULLNAME}|${@.NAMES.VALUE}|${@.NAMES.NEXT.VALUE}"),
            "Maria BRAUN|Mary SMITH|Mary BROWN");
}

TEST_F(ModernFacts, CitationsAreGroupedBySourceAndMarked) {
  std::string gedcom =
      "0 @I1@ INDI\n"
      "1 SOUR @S1@\n2 PAGE folio 1\n2 QUAY 3\n"
      "1 OCCU Vicar\n2 SOUR @S2@\n3 PAGE p. 88\n3 DATA\n4 DATE 5 MAR 1790\n4 TEXT Wyatt, vi\n"
      "5 CONC car\n3 QUAY 0\n"
      "1 BIRT\n2 SOUR @S1@\n3 PAGE folio 2\n3 QUAY 7\n"
      "0 @S1@ SOUR\n1 TITL Parish reg\n2 CONC ister\n2 CONT of Q\n1 AUTH Vestry\n"
      "0 @S2@ SOUR\n1 TITL Clergy list\n1 PUBL London\n";
  // The inner index is reset for each source, or the second group would start where the first one
  // ended. The lines after the loops read the marks back from the facts and the record, which must
  // agree with the list.
  const char* list =
      "!RESET i\n!WHILE @.SOURCELIST[i]\n"
      "${i}=${@.SOURCELIST[i].SOURCE.FULLTITLE}/${@.SOURCELIST[i].SOURCE.AUTHOR}/"
      "${@.SOURCELIST[i].SOURCE.PUBLICATION}:\n"
      "!RESET j\n!WHILE @.SOURCELIST[i].GROUP[j]\n"
      "${@.SOURCELIST[i].GROUP[j].MARK} ${@.SOURCELIST[i].GROUP[j].PAGE} "
      "${@.SOURCELIST[i].GROUP[j].READABLEDATE} ${@.SOURCELIST[i].GROUP[j].TEXT} "
      "${@.SOURCELIST[i].GROUP[j].QUALITY}\n"
      "!INCREMENT j\n!END\n!INCREMENT i\n!END\n"
      "${@.FACT.SOURCE.MARK} ${@.FACT.NEXT.SOURCE.MARK} ${@.SOURCE.MARK}\n"
      "${@.CITATIONS.PAGE} ${@.CITATIONS.NEXT.PAGE}\n";
  // Sources are numbered in the order they are first cited, and letters are added only where a
  // source has several citations: S1 gets 1a and 1b, S2 just 2. QUAY 3 and 0 are put in words,
  // while 7 is shown as written. CITATIONS goes from folio 1 to folio 2, though p. 88 stands
  // between them in the file.
  EXPECT_EQ(show(gedcom, list),
            "1=Parish register of Q/Vestry/:\n"
            "1a folio 1   direct and primary evidence\n"
            "1b folio 2   7\n"
            "2=Clergy list//London:\n"
            "2 p. 88 5 March 1790 Wyatt, vicar unreliable evidence\n"
            "2 1b 1a\n"
            "folio 1 folio 2\n");
  // Letters go on past z.
  reset_all();
  std::string many = "0 @I1@ INDI\n";
  for (int k = 0; k < 28; ++k)
    many += "1 SOUR @S1@\n";
  // A number as index counts from 0, so SOURCE[25] is the 26th citation and the last to have a
  // single letter; 26 and 27 go on with aa and ab.
  EXPECT_EQ(show(many + "0 @S1@ SOUR\n",
                 "${@.SOURCE.MARK} ${@.SOURCE[25].MARK} "
                 "${@.SOURCE[26].MARK} ${@.SOURCE[27].MARK}"),
            "1a 1z 1aa 1ab");
}

TEST_F(ModernFacts, RestrictedAndPrivateFactsAreNotKept) {
  settings.privacy = privacy_mode::living;
  load_database(
      "0 @I1@ INDI\n1 OCCU Spy\n2 RESN confidential\n1 OCCU Baker\n1 DEAT\n2 DATE 1800\n"
      "0 TRLR\n");
  value v{};
  v.indiv = find_individual("I1");
  // The confidential fact leaves no gap: the first fact is Baker, and the one after it is the
  // death.
  EXPECT_EQ(run("${@.FACT.VALUE}|${@.FACT.NEXT.LABEL}", v, T_INDIV), "Baker|Death");
}

TEST_F(ModernFacts, LinesNoPageShowsAreCountedUnderModern) {
  settings.modern = 1;
  load_database(
      "0 @I1@ INDI\n1 _SKYPEID a\n1 _SKYPEID b\n1 BAPL\n2 TEMP SLAKE\n1 CHAN\n2 DATE 1 JAN 2000\n"
      "1 NAME A /B/\n2 _MARNM C\n0 @F1@ FAM\n1 _UID x\n0 TRLR\n");
  // The size counts different tags, not lines: _SKYPEID stands twice but is one of the five. It is
  // checked before the lookups, since operator[] of a standard map adds an entry for a missing
  // key.
  EXPECT_EQ(db.not_shown.size(), 5u);
  EXPECT_EQ(db.not_shown["_SKYPEID"], 2);
  EXPECT_EQ(db.not_shown["TEMP"], 1);
  EXPECT_EQ(db.not_shown["CHAN"], 1);  // its DATE is part of it, not counted
  EXPECT_EQ(db.not_shown["_MARNM"], 1);
  EXPECT_EQ(db.not_shown["_UID"], 1);  // kept for an individual, not for a family
  reset_all();
  settings.modern = 0;
  load_database("0 @I1@ INDI\n1 _SKYPEID a\n0 TRLR\n");
  // The same unknown tag is not counted at all when modern is 0.
  EXPECT_TRUE(db.not_shown.empty());
}

}  // namespace
}  // namespace treeweft::testing
