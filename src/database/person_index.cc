// Person index tree over the name-order chain, and the surname list built
// from its leaves.
#include <cstring>
#include <vector>

#include "database.h"
#include "helpers.h"
#include "settings.h"

namespace treeweft {

void index_individuals() {
  size_t next = 0;
  db.index_root = build_index(settings.index_depth, next, nullptr, nullptr);
}

// A node of level k covers the next index_width ** k individuals in name
// order from position next, which it moves past them; its page number is
// taken before its children's, so the pages are numbered in pre-order. The
// positions come from all_individuals rather than the records' own chain,
// which would load every record in turn.
index_node* build_index(int level, size_t& next, index_node* prev, index_node* parent) {
  const std::vector<individual_record*>& all = db.all_individuals;
  index_node* node = db.index_nodes.make();
  node->level = level;
  node->first = next < all.size() ? all[next] : nullptr;
  node->prev = prev;
  node->parent = parent;
  if (level <= 0) {
    node->last = node->first;
    if (next < all.size())
      ++next;
    return node;
  }
  node->id = db.build_index_id++;
  index_node* child = nullptr;
  for (int built = 0;
       next < all.size() && (settings.index_width == 0 || built < settings.index_width); built++) {
    index_node* made = build_index(level - 1, next, child, node);
    if (child) {
      child->next = made;
    } else {
      node->children = made;
    }
    child = made;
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
