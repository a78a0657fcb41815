// Person index tree over the name-order chain, and the surname list built
// from its leaves.
#include <cstring>

#include "database.h"
#include "helpers.h"
#include "settings.h"

namespace treeweft {

void index_individuals() {
  individual_record* first = db.all_individuals.empty() ? nullptr : db.all_individuals[0];
  db.index_root = build_index(settings.index_depth, first, nullptr, nullptr);
}

// A node of level k covers the next index_width ** k individuals of the
// chain from first; its page number is taken before its children's, so the
// pages are numbered in pre-order.
index_node* build_index(int level, individual_record* first, index_node* prev, index_node* parent) {
  index_node* node = db.index_nodes.make();
  node->level = level;
  node->first = first;
  node->prev = prev;
  node->parent = parent;
  if (level <= 0) {
    node->last = first;
    return node;
  }
  node->id = db.build_index_id++;
  index_node* child = nullptr;
  int built = 0;
  for (individual_record* x = first;
       x && (settings.index_width == 0 || built < settings.index_width); built++) {
    index_node* made = build_index(level - 1, x, child, node);
    if (child) {
      child->next = made;
    } else {
      node->children = made;
    }
    child = made;
    x = made->last ? made->last->next : nullptr;
  }
  if (child)
    node->last = child->last;
  return node;
}

// One entry per run of leaves whose individuals share a surname; an
// individual without a name never continues a run.
void index_surnames(index_node* inp) {
  if (!inp)
    return;
  if (inp->children) {
    for (index_node* c = inp->children; c; c = c->next)
      index_surnames(c);
    return;
  }
  individual_record* x = inp->first;
  index_node* latest = db.index_surnames_prev;
  if (latest && x && x->personal_name && latest->first && latest->first->personal_name &&
      strcmp(x->personal_name->surname, latest->first->personal_name->surname) == 0) {
    latest->last = inp->last;
    return;
  }
  index_node* entry = db.index_nodes.make();
  entry->first = x;
  entry->last = x;
  entry->parent = inp->parent;
  append(db.surname_head, db.index_surnames_prev, entry);
}

}  // namespace treeweft
