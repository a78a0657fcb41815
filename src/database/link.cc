// Linking: references resolved through the cross-reference table, and the
// individuals put into name order.
#include <algorithm>
#include <cstring>
#include <string>

#include "collation.h"
#include "database.h"
#include "helpers.h"
#include "privacy.h"
#include "work_shares.h"

namespace treeweft {

namespace {

void resolve_families(struct xref* list) {
  for (; list; list = list->next) {
    list->pointer.family = static_cast<family_record*>(index_find(list->id, record_kind::family));
  }
}

void resolve_individuals(struct xref* list) {
  for (; list; list = list->next) {
    list->pointer.individual =
        static_cast<individual_record*>(index_find(list->id, record_kind::individual));
  }
}

void resolve_sources(struct xref* list) {
  for (; list; list = list->next) {
    list->pointer.source = static_cast<source_record*>(index_find(list->id, record_kind::source));
  }
}

// A note whose whole text is a reference such as @N1@ to a NOTE record takes
// that record's text and continuations; its own CONT lines, if any, follow.
void resolve_notes(note_structure* note) {
  for (; note; note = note->next) {
    const char* text = note->text;
    if (text[0] != '@')
      continue;
    const char* close = strchr(text + 1, '@');
    if (!close || close[1] != '\0')
      continue;
    std::string_view id(text + 1, static_cast<size_t>(close - text - 1));
    auto* target = static_cast<note_structure*>(index_find(id, record_kind::note));
    if (!target)
      continue;
    note->text = target->text;
    note->is_html = target->is_html;
    if (!note->cont) {
      note->cont = target->cont;  // shared: continuations never change after building
      continue;
    }
    continuation* own = note->cont;
    continuation* last = nullptr;
    note->cont = nullptr;
    for (continuation* c = target->cont; c; c = c->next) {
      continuation* copy = db.continuations.make();
      copy->text = c->text;
      append(note->cont, last, copy);
    }
    append(note->cont, last, own);
  }
}

// The references of a list of facts chained through next_fact. An event's
// citations are resolved with the event list; the others here, once.
void resolve_facts(event_structure* f) {
  for (; f; f = f->next_fact) {
    if (!f->tag || !is_event_tag(f->tag->value))
      resolve_sources(f->sources);
    if (f->details) {
      resolve_notes(f->details->notes);
      resolve_individuals(f->details->person);
    }
  }
}

// The references of a record other than its notes.
void resolve_references(individual_record* r) {
  resolve_families(r->fams);
  resolve_families(r->famc);
  resolve_sources(r->sources);
  for (event_structure* e = r->events; e; e = e->next)
    resolve_sources(e->sources);
  resolve_facts(r->facts);
  if (r->extras) {
    resolve_facts(r->extras->other_names);
    resolve_facts(r->extras->associations);
  }
}

void resolve_references(family_record* r) {
  resolve_individuals(r->husband);
  resolve_individuals(r->wife);
  resolve_individuals(r->children);
  resolve_sources(r->sources);
  for (event_structure* e = r->events; e; e = e->next)
    resolve_sources(e->sources);
  resolve_facts(r->facts);
}

// Bytes of a surname compare as signed chars: 128 to 255 before 0 to 127.
int compare_surnames(const char* a, size_t na, const char* b, size_t nb) {
  size_t n = std::min(na, nb);
  for (size_t i = 0; i < n; i++) {
    auto ca = static_cast<signed char>(a[i]);
    auto cb = static_cast<signed char>(b[i]);
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  // On a common prefix the longer surname comes first: SMITHSON before SMITH.
  if (na > nb)
    return -1;
  if (na < nb)
    return 1;
  return 0;
}

// ORDER NAME: the order of compare_name as a key that memcmp compares. A
// first byte puts individuals without a NAME line last; then the surname
// range, each byte b as b ^ 0x80 (signed order as unsigned) with 0xFF
// escaped as FF 00, ended by FF 01, above every byte, so that the longer of
// two surnames comes first; then the whole name with its NUL. Sorting keys
// kept side by side in one buffer touches far less memory than comparing
// the records.
void append_sort_key(std::string& keys, const individual_record* r) {
  const name_structure* name = r->personal_name;
  if (!name) {
    keys += '\x01';
    return;
  }
  keys += '\x00';
  for (int i = name->surname_start; i < name->surname_end; i++) {
    auto v = static_cast<char>(static_cast<unsigned char>(name->name[i]) ^ 0x80u);
    keys += v;
    if (v == '\xFF')
      keys += '\x00';
  }
  keys += "\xFF\x01";
  keys.append(name->name, strlen(name->name) + 1);
}

// The name order of the modern site, as a key that memcmp compares: public
// people with a surname, by the collation of the surname and then of the
// whole name; public people without a surname; those without a NAME line;
// then the private people, who are counted, not listed, by the index. The
// name's own bytes last, so that only equal names compare equal.
void append_collated_sort_key(std::string& keys, const individual_record* r) {
  const name_structure* name = r->personal_name;
  const char group = is_private(r) ? 3 : !name ? 2 : !*name->surname ? 1 : 0;
  keys += group;
  if (!name)
    return;
  if (group == 0) {
    append_collation_key(keys, name->surname);
    keys += '\0';
  }
  append_collation_key(keys, name->name);
  keys += '\0';
  keys.append(name->name, strlen(name->name) + 1);
}

struct sort_entry {
  uint64_t prefix;  // the key's first eight bytes, big-endian, zero-padded
  size_t offset;    // of the key in the buffer of keys
  size_t length;
  individual_record* individual;
};

// Puts individuals into name order. Stable, so that individuals who compare
// equal keep their input order and a run gives the same pages every time.
void sort_by_name(std::vector<individual_record*>& individuals, int threads) {
  // Room for every key at once: a buffer that doubles as it grows would
  // hold up to three times the keys while the records are all in memory.
  size_t room = 0;
  for (const individual_record* r : individuals) {
    const name_structure* name = r->personal_name;
    room +=
        name ? 4 + 2 * static_cast<size_t>(std::max(name->surname_end - name->surname_start, 0)) +
                   strlen(name->name)
             : 1;
  }
  const bool collated = collation_on();
  if (collated)
    room *= 4;  // a collation key takes a few bytes a letter
  std::string keys;
  keys.reserve(room);
  std::vector<sort_entry> entries;
  entries.reserve(individuals.size());
  for (individual_record* r : individuals) {
    size_t offset = keys.size();
    if (collated)
      append_collated_sort_key(keys, r);
    else
      append_sort_key(keys, r);
    entries.push_back({0, offset, keys.size() - offset, r});
  }
  for (sort_entry& e : entries) {
    for (size_t i = 0; i < 8; i++) {
      unsigned char c = i < e.length ? static_cast<unsigned char>(keys[e.offset + i]) : 0;
      e.prefix = e.prefix << 8 | c;
    }
  }
  const char* base = keys.data();
  stable_sort_in_shares(entries, threads, [base](const sort_entry& a, const sort_entry& b) {
    if (a.prefix != b.prefix)
      return a.prefix < b.prefix;
    int c = memcmp(base + a.offset, base + b.offset, std::min(a.length, b.length));
    return c != 0 ? c < 0 : a.length < b.length;
  });
  for (size_t i = 0; i < entries.size(); i++)
    individuals[i] = entries[i].individual;
}

}  // namespace

void link_records() {
  link_references();
  order_individuals();
}

// Each record's references are its own and the table is only read, so the
// records are resolved in shares; notes naming a NOTE record may add
// continuations to the database's pool, so they follow on this thread.
void link_references(int threads) {
  const std::vector<individual_record*>& people = db.all_individuals;
  run_in_shares(people.size(), share_count(people.size(), threads),
                [&](int, size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i)
                    resolve_references(people[i]);
                });
  const std::vector<family_record*>& families = db.all_families;
  run_in_shares(families.size(), share_count(families.size(), threads),
                [&](int, size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i)
                    resolve_references(families[i]);
                });
  for (source_record* s : db.all_sources) {
    if (struct xref* x = s->repository)
      x->pointer.repository =
          static_cast<repository_record*>(index_find(x->id, record_kind::repository));
  }
  link_media();
  for (individual_record* r : people)
    resolve_notes(r->notes);
  for (family_record* f : families)
    resolve_notes(f->notes);
}

void order_individuals(int threads) {
  sort_by_name(db.all_individuals, threads);
  individual_record* next = nullptr;
  for (auto it = db.all_individuals.rbegin(); it != db.all_individuals.rend(); ++it) {
    (*it)->next = next;
    next = *it;
  }
}

// ORDER NAME: append_sort_key encodes this order for the sort.
int compare_name(const individual_record* a, const individual_record* b) {
  const name_structure* na = a->personal_name;
  const name_structure* nb = b->personal_name;
  // Individuals without a NAME line come last.
  if (!na)
    return nb ? 1 : 0;
  if (!nb)
    return -1;
  int c = compare_surnames(
      na->name + na->surname_start, static_cast<size_t>(na->surname_end - na->surname_start),
      nb->name + nb->surname_start, static_cast<size_t>(nb->surname_end - nb->surname_start));
  if (c != 0)
    return c;
  c = strcmp(na->name, nb->name);
  return (c > 0) - (c < 0);
}

}  // namespace treeweft
