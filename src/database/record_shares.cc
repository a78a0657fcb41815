// Record building in shares: each thread that reads a share of an input
// builds its records into a state of its own, and the states join db in
// share order once all are built.
#include <memory>
#include <utility>
#include <vector>

#include "database.h"
#include "helpers.h"
#include "platform.h"

namespace treeweft {

thread_local constinit database_state* building_share = nullptr;

namespace {

template <typename T>
void append_all(std::vector<T>& to, std::vector<T>& from) {
  if (to.capacity() == 0) {
    to.swap(from);
    return;
  }
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
  from = {};
}

}  // namespace

void begin_record_shares(int shares) {
  for (int i = 0; i < shares; ++i)
    db.share_states.push_back(std::make_unique<database_state>());
}

void build_in_share(int share) {
  building_share = share < 0 ? nullptr : db.share_states[db.joined_shares + share].get();
}

void join_record_shares(int threads) {
  building_share = nullptr;
  std::vector<database_state*> shares;
  for (size_t i = db.joined_shares; i < db.share_states.size(); ++i)
    shares.push_back(db.share_states[i].get());
  db.joined_shares = db.share_states.size();
  size_t individuals = db.all_individuals.size();
  for (const database_state* s : shares)
    individuals += s->all_individuals.size();
  db.all_individuals.reserve(individuals);
  for (database_state* s : shares) {
    db.total_individuals += s->total_individuals;
    db.total_families += s->total_families;
    db.total_sources += s->total_sources;
    db.total_events += s->total_events;
    db.total_notes += s->total_notes;
    append_all(db.all_individuals, s->all_individuals);
    append_all(db.all_families, s->all_families);
    append_all(db.all_sources, s->all_sources);
    append_all(db.all_repositories, s->all_repositories);
    append_all(db.all_media, s->all_media);
    append_all(db.all_media_links, s->all_media_links);
    append_all(db.lines_for_privacy, s->lines_for_privacy);
    db.citations.merge(s->citations);
    db.child_phrases.merge(s->child_phrases);
    // A later declaration of a tag replaces an earlier one.
    for (auto& [tag, uri] : s->extension_uris)
      db.extension_uris[tag] = std::move(uri);
    s->extension_uris = {};
    for (const auto& [tag, count] : s->not_shown)
      db.not_shown[tag] += count;
    s->not_shown = {};
  }
  // Building in a share reports nothing itself: a repeated identifier is
  // found as the identifiers are entered.
  enter_share_ids(shares, threads);
  // The shares' lists are gone; their threads' allocators would keep the
  // memory for themselves.
  give_back_free_memory();
}

}  // namespace treeweft
