// Selectors of every kind of record, and writing a value.
#include <gtest/gtest.h>

#include <string>

#include "template_fixture.h"

namespace treeweft::testing {
namespace {

// Runs small templates against a shared set of linked records and compares both the text written
// and the error reported. In a path such as @.FAMS.FAMILY.XREF, @ starts at the record the
// template is run for, and each name replaces the current value with what it selects, so the last
// name decides what is written. The tests take this path through individuals, families, events,
// notes, sources and index nodes. The last test skips the template text: it loads the
// interpreter's result registers itself, calls one selector function and reads the registers back.
class Selectors : public template_test {};

TEST_F(Selectors, WritingValues) {
  set_variable("big", 32767);
  // Each row holds a template, the text it must write and the error it must report, empty for
  // none. Truth values are written as 2 for true and 1 for false, so a male gives "21" for ISMALE
  // followed by ISFEMALE. An event has no text form: it writes nothing and reports an error.
  const expression_case cases[] = {
      {"${big}", "-32768", ""},
      {"${@.ISMALE}${@.ISFEMALE}", "21", ""},
      {"${@.EVENT}", "", "Attempt to output something not an integer or string"},
      {"${@.TITLE}", "Sir", ""},
  };
  check_individual(cases, f->john);
  EXPECT_EQ(run_individual("[${@.TITLE}][${@.NAME}]", f->nobody).out, "[][???]");
}

TEST_F(Selectors, IndividualRecords) {
  const expression_case john[] = {
      {"${@.XREF}|${@.NAME}|${@.SURNAME}|${@.TITLE}", "I1|John Smith|SMITH|Sir", ""},
      {"${@.REFN}|${@.RFN}|${@.AFN}", "R1|0|", ""},
      {"${@.FAMS.FAMILY.XREF}${@.FAMS.NEXT.FAMILY.XREF}${@.FAMS.NEXT.NEXT.FAMILY.XREF}", "F1F2",
       ""},
      {"${@.NOTE.TEXT}|${@.NOTE.NEXT.TEXT}", "Note one|Note two", ""},
      {"${@.SOURCE.SOURCE.TEXT}", "Parish register", ""},
      {"${@.EVENT.TAG}|${@.BIRTH.DATE}|${@.DEATH.DATE}", "BIRTH|1 JAN 1900|2 FEB 1970", ""},
      {"${@.NEXT.XREF}", "I2", ""},
      {"${@.FATHER.NAME}|${@.FATHER.FATHER.XREF}|${@.FAMC.FAMILY.XREF}", "???||", ""},
      {"${@.Name.XREF}", "I1", "Unrecognized selector applied to individual record"},
  };
  check_individual(john, f->john);
  const expression_case tom[] = {
      {"${@.FATHER.NAME}+${@.MOTHER.NAME}", "John Smith+Mary Jones", ""},
      {"${@.FAMC.FAMILY.XREF}", "F1", ""},
      {"${@.BIRTH.DATE}", "1931", ""},  // the last of two
  };
  check_individual(tom, f->tom);
  const expression_case nobody[] = {
      {"${@.XREF}|${@.NAME}|${@.SURNAME}|${@.ISMALE}", "I4|???|???|1", ""},
      {"${@.BIRTH.DATE}${@.EVENT.TAG}${@.NOTE.TEXT}${@.NEXT.XREF}", "", ""},
      {"${@.NEXT.NAME}${@.NEXT.NEXT.XREF}${@.NEXT.ISFEMALE}", "???1", ""},
  };
  check_individual(nobody, f->nobody);
}

TEST_F(Selectors, PrivateFlag) {
  f->tom->is_private = true;
  // The flag belongs to one person and is not taken over from a child: the father stays at 1, as
  // does the absent grandfather.
  const expression_case tom[] = {
      {"${@.PRIVATE}|${@.FATHER.PRIVATE}|${@.FATHER.FATHER.PRIVATE}", "2|1|1", ""},
  };
  check_individual(tom, f->tom);
  // False is written as 1, so !IF must not take it for true merely because it is not zero.
  EXPECT_EQ(run_individual("!IF @.PRIVATE\nhidden\n!ELSE\nshown\n!ENDIF\n", f->john).out,
            "shown\n");
}

TEST_F(Selectors, OtherRecords) {
  const expression_case cases[] = {
      {"${@.FAMS.FAMILY.XREF}|${@.FAMS.FAMILY.REFN}", "F1|FR1", ""},
      {"${@.FAMS.FAMILY.HUSBAND.XREF}|${@.FAMS.FAMILY.WIFE.XREF}", "I1|I2", ""},
      {"${@.FAMS[1].FAMILY.WIFE.NAME}${@.FAMS[1].FAMILY.REFN}", "???", ""},
      {"${@.FAMS.FAMILY.CHILDREN[1].INDIV.XREF}", "I4", ""},
      {"${@.FAMS.FAMILY.NOTE.TEXT}|${@.FAMS.FAMILY.NEXT.XREF}", "Family note|", ""},
      {"${@.FAMS.FAMILY.EVENT.TAG} ${@.FAMS.FAMILY.EVENT.DATE}", "MARRIAGE 1925", ""},
      {"${@.FAMS.FAMILY.EVENT.PLACE.NAME}|${@.FAMS.FAMILY.EVENT.NEXT.DATE}", "York|", ""},
      {"${@.FAMS.FAMILY.WIFE.FAMS.FAMILY.HUSBAND.NAME}", "John Smith", ""},
      {"${@.EVENT.NEXT.PLACE.NAME}|${@.EVENT.PLACE.NOTE.TEXT}", "|", ""},
      {"${@.NOTE.XREF}|${@.NOTE.CONT.TEXT}|${@.NOTE.CONT.NEXT.TEXT}", "|more one|more two", ""},
      {"${@.NOTE.NEXT.CONT.TEXT}", "", ""},
      {"${@.SOURCE.SOURCE.XREF}|${@.SOURCE.SOURCE.CONT.TEXT}", "S1|page 4", ""},
      {"${@.SOURCE.NEXT.SOURCE.TEXT}", "", ""},
  };
  check_individual(cases, f->john);
}

// An unknown name reports an error and leaves the current value as it was, so the rest of the path
// still works: in EVENT.NAME.DATE the NAME step is passed over and DATE is read from the same
// event.
TEST_F(Selectors, UnrecognizedNames) {
  const expression_case cases[] = {
      {"${@.FAMS.FAMILY.SOURCE.XREF}", "F1", "Unrecognized selector applied to family record"},
      {"${@.EVENT.NAME.DATE}", "1 JAN 1900", "Unrecognized selector applied to event structure"},
      {"${@.NOTE.DATE.TEXT}", "Note one", "Unrecognized selector applied to note structure"},
      {"${@.SOURCE.SOURCE.NEXT.XREF}", "S1", "Unrecognized selector applied to source record"},
      {"${@.NOTE.CONT.CONT.TEXT}", "more one",
       "Unrecognized selector applied to continuation structure"},
      {"${@.EVENT.PLACE.NEXT.NAME}", "London", "Unrecognized selector applied to place structure"},
      {"${@.FAMS.XREF.FAMILY.XREF}", "F1", "Unrecognized selector applied to cross-reference"},
  };
  check_individual(cases, f->john);
}

TEST_F(Selectors, IndexNodes) {
  page p = run_index(
      "${@.FIRST.XREF} ${@.LAST.XREF} ${@.NEXT.FIRST.XREF} ${@.NEXT.PREV.LAST.XREF} "
      "${@.PARENT.CHILDREN.NEXT.LAST.XREF} ${@.PREV.FIRST.XREF}.${@.FIRST.BIRTH.DATE}"
      ".${@.NEXT.LAST.BIRTH.DATE}.${@.PARENT.PARENT.CHILDREN.FIRST.NAME}\n"
      "${@.XREF.FIRST.XREF}\n",
      f->first_leaf);
  EXPECT_EQ(p.out, "I1 I2 I3 I2 I4 .1 JAN 1900..???\nI1\n");
  EXPECT_EQ(p.err, error("index", 2, "Unrecognized selector applied to cross-reference"));
}

TEST_F(Selectors, TargetsOfTheWrongKindAreAbsent) {
  const expression_case cases[] = {
      {"${@.FAMS.INDIV.NAME}|${@.FAMS.SOURCE.TEXT}", "???|", ""},
      {"${@.FAMS.FAMILY.CHILDREN.FAMILY.XREF}", "", ""},
      {"${@.SOURCE.INDIV.XREF}${@.SOURCE.FAMILY.XREF}", "", ""},
      // The kind goes with the list along NEXT and subscripts, and survives
      // a subscript whose index is a list of another kind.
      {"${@.FAMS.NEXT.FAMILY.XREF}${@.FAMS[1].FAMILY.XREF}", "F2F2", ""},
      {"${@.FAMS[@.SOURCE].FAMILY.XREF}", "F1", "Subscript is not an integer variable"},
  };
  check_individual(cases, f->john);
  EXPECT_EQ(run_individual("${@.FAMC.FAMILY.CHILDREN[1].INDIV.XREF}", f->tom).out, "I4");
}

// What the result registers hold, in words: a text, or the identifier of
// a record (empty for an absent one), or the type.
std::string current() {
  const value& v = interp.current_value;
  // The type register tells which member of the value may be read, so it has to be checked first.
  // An absent record becomes an empty text, and a type not handled here shows up by number in the
  // failed comparison.
  switch (interp.current_type) {
  case T_STRING:
    return v.string;
  case T_INDIV:
    return v.indiv ? v.indiv->xref : "";
  case T_FAMILY:
    return v.family ? v.family->xref : "";
  case T_SOURCE:
    return v.source ? v.source->xref : "";
  default:
    return "type " + std::to_string(interp.current_type);
  }
}

// Each kind of record's selector function applies its table by name to the
// current value, as a path in a template does.
TEST_F(Selectors, ByNameForEachKindOfRecord) {
  struct {
    void (*select)(const char*);
    record_type type;
    value v;
    // Matters for the T_XREF rows, where it says what the link points to.
    xref_kind kind;
    const char* name;
    const char* result;
  } const cases[] = {
      {indiv_select, T_INDIV, {.indiv = f->tom}, xref_kind::none, "MOTHER", "I2"},
      {family_select, T_FAMILY, {.family = f->first_family}, xref_kind::none, "REFN", "FR1"},
      {event_select, T_EVENT, {.event = f->john->events}, xref_kind::none, "DATE", "1 JAN 1900"},
      {note_select, T_NOTE, {.note = f->john->notes}, xref_kind::none, "TEXT", "Note one"},
      {source_select, T_SOURCE, {.source = f->source}, xref_kind::none, "TEXT", "Parish register"},
      {cont_select, T_CONT, {.cont = f->source->cont}, xref_kind::none, "TEXT", "page 4"},
      {place_select, T_PLACE, {.place = f->john->events->place}, xref_kind::none, "NAME", "London"},
      {xref_select, T_XREF, {.xref = f->john->fams}, xref_kind::family, "FAMILY", "F1"},
      {xref_select, T_XREF, {.xref = f->john->fams}, xref_kind::family, "INDIV", ""},
      {index_select, T_INDEX, {.index = f->second_leaf}, xref_kind::none, "LAST", "I4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The selector takes only a name and finds its input in these registers, where it also leaves
    // its result. They are therefore all set again for each row, or the previous row's result
    // would be the input.
    interp.current_value = c.v;
    interp.current_type = c.type;
    interp.current_xref_kind = c.kind;
    c.select(c.name);
    EXPECT_EQ(current(), c.result);
  }
}

}  // namespace
}  // namespace treeweft::testing
