// The texts that records keep, moved out of the input buffers so that the
// buffers can go: a record keeps its names, dates, places and notes, well
// under half of the bytes of its lines.
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "database.h"
#include "gedcom.h"
#include "work_shares.h"

namespace treeweft {

namespace {

// The inputs' buffers, [start, end), by start.
using buffer_list = std::vector<std::pair<const char*, const char*>>;

// Copies each text that lies in an input's buffer into its arena. A text
// already moved (a note's lines shared by several notes) or made apart
// from the inputs stays where it is.
class text_mover {
 public:
  // shared: other movers work at once, on records whose notes may share
  // their lines with the notes of this one's.
  text_mover(const buffer_list& buffers, text_arena& texts, bool shared)
      : buffers_(buffers), texts_(texts), shared_(shared) {}

  template <typename C>
  void move(C*& text) {
    if (text && in_buffers(text))
      text = texts_.copy(text);
  }

  // A note naming a NOTE record shares that record's lines, so one line may
  // be reached from records that other movers move: it is moved once,
  // whichever mover comes first, and the others find it moved.
  void move_shared(const char*& text) {
    if (!shared_) {
      move(text);
      return;
    }
    std::atomic_ref<const char*> line(text);
    const char* before = line.load(std::memory_order_acquire);
    if (!before || !in_buffers(before))
      return;
    // A mover that loses the race leaves its copy unused.
    line.compare_exchange_strong(before, texts_.copy(before), std::memory_order_acq_rel);
  }

  void move_notes(note_structure* note) {
    for (; note; note = note->next) {
      move(note->text);
      for (continuation* c = note->cont; c; c = c->next)
        move_shared(c->text);
    }
  }

  void move_events(event_structure* event) {
    for (; event; event = event->next) {
      move(event->date);
      if (event->place)
        move(event->place->name);
    }
  }

  // Facts chained through next_fact; the events among them were moved
  // already and stay where they went.
  void move_facts(event_structure* fact) {
    for (; fact; fact = fact->next_fact) {
      move(fact->date);
      if (fact->place)
        move(fact->place->name);
      if (fact_details* d = fact->details) {
        move(d->value);
        move(d->type);
        move(d->age);
        move(d->husband_age);
        move(d->wife_age);
        move(d->cause);
        move(d->address);
        move(d->nick);
        move(d->relation);
        move_notes(d->notes);
      }
    }
  }

 private:
  bool in_buffers(const char* p) const {
    // The last buffer that starts at or before p.
    auto after =
        std::ranges::upper_bound(buffers_, p, {}, &std::pair<const char*, const char*>::first);
    return after != buffers_.begin() && p < std::prev(after)->second;
  }

  const buffer_list& buffers_;
  text_arena& texts_;
  const bool shared_;
};

void move_individual(text_mover& mover, individual_record* r) {
  mover.move(r->xref);
  if (individual_extras* x = r->extras) {
    mover.move(x->title);
    mover.move(x->refn);
    mover.move(x->rfn);
    mover.move(x->afn);
    mover.move(x->uid);
    for (external_id* e = x->exids; e; e = e->next) {
      mover.move(e->id);
      mover.move(e->type);
    }
    mover.move_facts(x->other_names);
    mover.move_facts(x->associations);
  }
  if (r->personal_name)
    mover.move(r->personal_name->name);
  mover.move_notes(r->notes);
  mover.move_events(r->events);
  mover.move_facts(r->facts);
}

void move_family(text_mover& mover, family_record* f) {
  mover.move(f->xref);
  mover.move(f->refn);
  mover.move_notes(f->notes);
  mover.move_events(f->events);
  mover.move_facts(f->facts);
}

void move_source(text_mover& mover, source_record* s) {
  mover.move(s->xref);
  mover.move(s->text);
  mover.move(s->title);
  mover.move(s->full_title);
  mover.move(s->author);
  mover.move(s->publication);
  mover.move(s->call_number);
  for (continuation* c = s->cont; c; c = c->next)
    mover.move(c->text);
}

}  // namespace

void keep_texts_only(int threads) {
  buffer_list buffers;
  for (const input_text& in : reader.inputs)
    buffers.emplace_back(in.bytes.data(), in.bytes.data() + in.bytes.size());
  std::ranges::sort(buffers);
  // Each share copies into an arena of its own, which the database keeps.
  const std::vector<individual_record*>& people = db.all_individuals;
  const int shares = share_count(people.size(), threads);
  const size_t first_arena = db.kept_texts.size();
  db.kept_texts.resize(first_arena + static_cast<size_t>(shares));
  auto mover_of = [&](int share) {
    return text_mover(buffers, db.kept_texts[first_arena + static_cast<size_t>(share)], shares > 1);
  };
  run_in_shares(people.size(), shares, [&](int share, size_t begin, size_t end) {
    text_mover mover = mover_of(share);
    for (size_t i = begin; i < end; ++i)
      move_individual(mover, people[i]);
  });
  const std::vector<family_record*>& families = db.all_families;
  run_in_shares(families.size(), std::min(shares, share_count(families.size(), threads)),
                [&](int share, size_t begin, size_t end) {
                  text_mover mover = mover_of(share);
                  for (size_t i = begin; i < end; ++i)
                    move_family(mover, families[i]);
                });
  // Citations in shares of their buckets.
  auto& citations = db.citations;
  run_in_shares(citations.bucket_count(), std::min(shares, share_count(citations.size(), threads)),
                [&](int share, size_t begin, size_t end) {
                  text_mover mover = mover_of(share);
                  for (size_t b = begin; b < end; ++b) {
                    for (auto it = citations.begin(b); it != citations.end(b); ++it) {
                      citation_detail& detail = it->second;
                      mover.move(detail.page);
                      mover.move(detail.text);
                      mover.move(detail.date);
                      mover.move(detail.quality);
                    }
                  }
                });
  text_mover mover = mover_of(0);
  for (source_record* s : db.all_sources)
    move_source(mover, s);
  for (repository_record* r : db.all_repositories) {
    mover.move(r->xref);
    mover.move(r->name);
    mover.move(r->address);
  }
  for (media_object* m : db.all_media) {
    mover.move(m->title);
    mover.move(m->form);
    for (media_file* f = m->files; f; f = f->next) {
      mover.move(f->path);
      mover.move(f->form);
      mover.move(f->title);
    }
  }
  for (media_link* link : db.all_media_links)
    mover.move(link->title);
  for (auto& [family, phrases] : db.child_phrases) {
    for (continuation* c = phrases; c; c = c->next)
      mover.move(c->text);
  }
  reader.inputs.clear();
}

}  // namespace treeweft
