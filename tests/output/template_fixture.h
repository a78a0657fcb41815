// A small hand-built database and helpers for running templates over it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gedcom.h"
#include "interpret.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {

/// John Smith (I1) married Mary Jones (I2) in F1 and had Tom (I3) and
/// Nobody (I4, no data at all) there; F2 is John's second family, with no
/// wife. Name order: I1, I2, I3, I4. Two index leaves: I1..I2 and I3..I4.
struct family_fixture {
  tag birth{"BIRT", TAG_BIRT, {"BIRTH"}};
  tag death{"DEAT", TAG_DEAT, {"DEATH"}};
  tag marriage{"MARR", TAG_MARR, {"MARRIAGE"}};

  individual_record* john = db.individuals.make();
  individual_record* mary = db.individuals.make();
  individual_record* tom = db.individuals.make();
  individual_record* nobody = db.individuals.make();
  family_record* first_family = db.families.make();
  family_record* second_family = db.families.make();
  source_record* source = db.sources.make();
  index_node* index_root = db.index_nodes.make();
  index_node* first_leaf = db.index_nodes.make();
  index_node* second_leaf = db.index_nodes.make();

  family_fixture() {
    john->xref = "I1";
    john->personal_name = name("John Smith", "SMITH");
    john->extras = db.extras.make();
    john->extras->title = "Sir";
    john->sex = 'M';
    john->extras->refn = "R1";
    john->extras->rfn = "0";
    add_event(john, &birth, "1 JAN 1900", "London");
    add_event(john, &death, "2 FEB 1970", nullptr);
    john->fams = link(first_family, link(second_family, nullptr));
    john->notes = note("Note one", note("Note two", nullptr));
    john->notes->cont = cont("more one", cont("more two", nullptr));
    john->sources = db.xrefs.make();
    john->sources->pointer.source = source;
    john->next = mary;

    mary->xref = "I2";
    mary->personal_name = name("Mary Jones", "JONES");
    mary->sex = 'F';
    mary->fams = link(first_family, nullptr);
    mary->next = tom;

    tom->xref = "I3";
    tom->personal_name = name("Tom Smith", "SMITH");
    tom->sex = 'M';
    tom->famc = link(first_family, nullptr);
    add_event(tom, &birth, "1930", nullptr);
    add_event(tom, &birth, "1931", nullptr);
    tom->next = nobody;

    nobody->xref = "I4";

    first_family->xref = "F1";
    first_family->refn = "FR1";
    first_family->husband = link(john, nullptr);
    first_family->wife = link(mary, nullptr);
    first_family->children = link(tom, link(nobody, nullptr));
    first_family->notes = note("Family note", nullptr);
    first_family->events = event(&marriage, "1925", "York");
    second_family->xref = "F2";
    second_family->husband = link(john, nullptr);

    source->xref = "S1";
    source->text = "Parish register";
    source->cont = cont("page 4", nullptr);

    index_root->children = first_leaf;
    leaf(first_leaf, john, mary);
    leaf(second_leaf, tom, nobody);
    first_leaf->next = second_leaf;
    second_leaf->prev = first_leaf;
  }

  static name_structure* name(const char* text, const char* surname) {
    name_structure* n = db.names.make();
    n->name = db.texts.copy(text);
    n->surname = db.texts.copy(surname);
    return n;
  }
  static event_structure* event(const tag* t, const char* date, const char* place) {
    event_structure* e = db.events.make();
    e->tag = t;
    e->date = date;
    if (place) {
      e->place = db.places.make();
      e->place->name = place;
    }
    return e;
  }
  static void add_event(individual_record* r, const tag* t, const char* date, const char* place) {
    event_structure* e = event(t, date, place);
    event_structure** end = &r->events;
    while (*end)
      end = &(*end)->next;
    *end = e;
  }
  static struct xref* link(individual_record* target, struct xref* next) {
    struct xref* x = db.xrefs.make();
    x->pointer.individual = target;
    x->next = next;
    return x;
  }
  static struct xref* link(family_record* target, struct xref* next) {
    struct xref* x = db.xrefs.make();
    x->pointer.family = target;
    x->next = next;
    return x;
  }
  static note_structure* note(const char* text, note_structure* next) {
    note_structure* n = db.notes.make();
    n->text = text;
    n->next = next;
    return n;
  }
  static continuation* cont(const char* text, continuation* next) {
    continuation* c = db.continuations.make();
    c->text = text;
    c->next = next;
    return c;
  }
  void leaf(index_node* n, individual_record* first, individual_record* last) {
    n->first = first;
    n->last = last;
    n->parent = index_root;
  }
};

/// What a page wrote and what went to standard error meanwhile.
struct page {
  std::string out;
  std::string err;
};

/// Runs text as the template of kind `kind` ("individual", "index" or
/// "surname", which decides the name in messages) with root r.
inline page run_page(const char* text, const char* kind, value r, record_type type) {
  std::string k = kind;
  settings.individual_template = k == "individual" ? text : nullptr;
  settings.index_template = k == "index" ? text : nullptr;
  settings.surname_template = k == "surname" ? text : nullptr;
  ::testing::internal::CaptureStderr();
  page p;
  p.out = run_template(text, r, type);
  fflush(stderr);
  p.err = ::testing::internal::GetCapturedStderr();
  return p;
}

inline page run_individual(const char* text, individual_record* r) {
  value v{};
  v.indiv = r;
  return run_page(text, "individual", v, T_INDIV);
}

inline page run_index(const char* text, index_node* r) {
  value v{};
  v.index = r;
  return run_page(text, "index", v, T_INDEX);
}

/// The whole report of one template error.
inline std::string error(const char* kind, int line, const std::string& msg) {
  return "Output error: " + std::string(kind) + " template line " + std::to_string(line) + ": " +
         msg + "\n";
}

/// One template text, what it writes and the one message it gives (or "").
struct expression_case {
  const char* text;
  const char* out;
  const char* msg;  // the one message expected, or ""
};

/// Runs each case on a fresh individual page of root r; a message is
/// expected on line 1.
inline void check_individual(const expression_case* first, const expression_case* last,
                             individual_record* r) {
  for (const expression_case* c = first; c != last; ++c) {
    SCOPED_TRACE(c->text);
    page p = run_individual(c->text, r);
    EXPECT_EQ(p.out, c->out);
    EXPECT_EQ(p.err, *c->msg ? error("individual", 1, c->msg) : "");
  }
}

template <size_t n>
inline void check_individual(const expression_case (&cases)[n], individual_record* r) {
  check_individual(cases, cases + n, r);
}

/// Fresh state and the family for every test.
class template_test : public database_test {
 protected:
  void SetUp() override {
    database_test::SetUp();
    f = std::make_unique<family_fixture>();
  }
  std::unique_ptr<family_fixture> f;
};

}  // namespace treeweft::testing
