#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

class PersonIndexTest : public testing::database_test {
 protected:
  // Loads one individual per entry, its id the entry's first word; an entry
  // without a blank has no NAME line.
  void load(const std::vector<std::string>& people, int width, int depth) {
    std::string text;
    for (const std::string& p : people) {
      size_t blank = p.find(' ');
      text += "0 @" + p.substr(0, blank) + "@ INDI\n";
      if (blank != std::string::npos)
        text += "1 NAME " + p + "\n";
    }
    testing::load_database(text + "0 TRLR\n");
    settings.index_width = static_cast<int16_t>(width);
    settings.index_depth = depth;
    index_individuals();
    index_surnames(db.index_root);
  }
};

std::string id_of(const individual_record* r) {
  return r ? r->xref : "-";
}

// "id:first-last(children)" for a page, the individual's id for a leaf; the
// links that the text does not show are checked on the way.
std::string describe(const index_node* n) {
  if (n->level == 0) {
    EXPECT_EQ(n->id, 0);
    EXPECT_EQ(n->first, n->last);
    EXPECT_EQ(n->children, nullptr);
    return id_of(n->first);
  }
  std::string out = std::to_string(n->id) + ":" + id_of(n->first) + "-" + id_of(n->last) + "(";
  const index_node* prev = nullptr;
  for (const index_node* c = n->children; c; prev = c, c = c->next) {
    EXPECT_EQ(c->parent, n);
    EXPECT_EQ(c->prev, prev);
    EXPECT_EQ(c->level, n->level - 1);
    if (!prev) {
      EXPECT_EQ(c->first, n->first);
    }
    if (!c->next) {
      EXPECT_EQ(c->last, n->last);
    }
    if (prev)
      out += " ";
    out += describe(c);
  }
  return out + ")";
}

std::string describe_tree() {
  const index_node* root = db.index_root;
  EXPECT_EQ(root->parent, nullptr);
  EXPECT_EQ(root->prev, nullptr);
  EXPECT_EQ(root->next, nullptr);
  EXPECT_EQ(root->level, settings.index_depth);
  return describe(root);
}

// "first-last@page" per surname entry.
std::string describe_surnames() {
  std::string out;
  for (const index_node* e = db.surname_head; e; e = e->next) {
    EXPECT_EQ(e->id, 0);
    EXPECT_EQ(e->level, 0);
    EXPECT_EQ(e->children, nullptr);
    EXPECT_EQ(e->prev, nullptr);
    if (!out.empty())
      out += " ";
    out += id_of(e->first) + "-" + id_of(e->last) + "@" +
           (e->parent ? std::to_string(e->parent->id) : "-");
  }
  return out;
}

const std::vector<std::string> eight = {"A", "B", "C", "D", "E", "F", "G", "H"};

TEST_F(PersonIndexTest, TreeShapes) {
  struct {
    int width, depth;
    size_t people;
    const char* tree;
  } const cases[] = {
      {3, 2, 8, "0:A-H(1:A-C(A B C) 2:D-F(D E F) 3:G-H(G H))"},
      {2, 3, 8, "0:A-H(1:A-D(2:A-B(A B) 3:C-D(C D)) 4:E-H(5:E-F(E F) 6:G-H(G H)))"},
      {0, 1, 8, "0:A-H(A B C D E F G H)"},  // no limit: the root is the only page
      {28, 1, 1, "0:A-A(A)"},
      {28, 1, 0, "0:---()"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tree);
    testing::reset_all();
    std::vector<std::string> people(eight.begin(), eight.begin() + c.people);
    // Given names only: name order is the order of the letters.
    for (std::string& p : people)
      p += " " + p;
    load(people, c.width, c.depth);
    EXPECT_EQ(describe_tree(), c.tree);
  }
}

TEST_F(PersonIndexTest, HundredIndividualsAtWidth28) {
  std::vector<std::string> people;
  for (int i = 0; i < 100; i++) {
    std::string id = "P" + std::to_string(1000 + i);
    people.push_back(id + " " + id);
  }
  load(people, 28, 2);
  std::vector<int> ids, sizes;
  for (index_node* page = db.index_root->children; page; page = page->next) {
    ids.push_back(page->id);
    int leaves = 0;
    for (index_node* leaf = page->children; leaf; leaf = leaf->next)
      leaves++;
    sizes.push_back(leaves);
  }
  EXPECT_EQ(db.index_root->id, 0);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(sizes, (std::vector<int>{28, 28, 28, 16}));
  describe_tree();
}

TEST_F(PersonIndexTest, PageIdsGoPast16Bits) {
  std::vector<std::string> people;
  for (int i = 0; i < 70000; i++)
    people.push_back("P" + std::to_string(100000 + i) + " x");
  load(people, 2, 17);
  // Pages of level k: 70000 / 2^k rounded up, for k = 1 to 17; 70007 in all.
  EXPECT_EQ(db.build_index_id, 70007);
  const index_node* n = db.index_root;
  while (n->children) {
    n = n->children;
    while (n->next)
      n = n->next;
  }
  EXPECT_EQ(n->parent->id, 70006);  // the last page in pre-order
  EXPECT_EQ(id_of(n->first), "P169999");
}

TEST_F(PersonIndexTest, SurnameRuns) {
  struct {
    int16_t capitalization;
    int width, depth;
    std::vector<std::string> people;
    const char* surnames;
  } const cases[] = {
      // A run goes on into the next page; its entry names the page it starts on.
      {1,
       3,
       2,
       {"Adam Adam /Smith/", "John John /Smith/", "Mary Mary /Smith/", "Bea Bea /Abbot/"},
       "Bea-Bea@1 Adam-Mary@1"},
      // Empty surnames share one entry, whether from no slash, an unclosed
      // one or two adjacent ones; individuals without a name get one each.
      {1,
       3,
       2,
       {"U1", "Bob Bob", "Cy Cy /Lee", "Dee Dee //", "U2", "Ann Ann /Abbot/"},
       "Ann-Ann@1 Dee-Cy@1 U1-U1@2 U2-U2@2"},
      // Case counts: with -c, SMITH and Smith are two surnames.
      {0, 28, 1, {"Ann Ann /Smith/", "Bob Bob /SMITH/", "Cy Cy /Smith/"}, "Bob-Bob@0 Ann-Cy@0"},
      {1, 28, 1, {"Ann Ann /Smith/", "Bob Bob /SMITH/"}, "Ann-Bob@0"},
      {1, 28, 1, {}, "---@-"},  // no individuals: one empty entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.surnames);
    testing::reset_all();
    settings.capitalization = c.capitalization;
    load(c.people, c.width, c.depth);
    EXPECT_EQ(describe_surnames(), c.surnames);
  }
}

}  // namespace
}  // namespace treeweft
