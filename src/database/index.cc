// Cross-reference table: record identifiers to the records that carry them.
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "database.h"
#include "helpers.h"
#include "work_shares.h"

namespace treeweft {

namespace {

constexpr size_t initial_slots = 4096;

// The recurrence of `hash` in 32 bits: its low 16 bits are exactly the
// 16-bit value `hash` reduces, and the rest keeps a million ids apart.
uint32_t hash_id(std::string_view id) {
  uint32_t h = 0;
  for (char c : id)
    h = h * 251 + static_cast<uint32_t>(static_cast<signed char>(c));
  return h;
}

size_t bucket_of(uint32_t hash_code, size_t bucket_count) {
  // Fibonacci hashing: the high bits of the product take every bit into account.
  int bits = std::countr_zero(bucket_count);
  return static_cast<size_t>((uint64_t{hash_code} * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// Notes live apart: the records the table is named for never clash with them.
xref_table& table_for(record_kind kind) {
  return kind == record_kind::note ? db.note_table : db.hashtab;
}

bool is_id(const ientry& e, std::string_view id) {
  // The stored id ends in a NUL: no need to measure it first. An id holds
  // no NUL, so the comparison stops at the stored id's end.
  return std::strncmp(e.id, id.data(), id.size()) == 0 && e.id[id.size()] == '\0';
}

// The slot holding id, or the free slot where it would go. There are
// slots, and always a free one.
size_t slot_of(const std::vector<ientry>& slots, std::string_view id, uint32_t hash_code) {
  size_t mask = slots.size() - 1;
  for (size_t i = bucket_of(hash_code, slots.size());; i = (i + 1) & mask) {
    const ientry& e = slots[i];
    if (!e.id || (e.hash_code == hash_code && is_id(e, id)))
      return i;
  }
}

void resize(xref_table& table, size_t size) {
  std::vector<ientry> slots(size);
  for (const ientry& e : table.slots) {
    if (e.id)
      slots[slot_of(slots, e.id, e.hash_code)] = e;
  }
  table.slots.swap(slots);
}

void grow(xref_table& table) {
  resize(table, table.slots.empty() ? initial_slots : 2 * table.slots.size());
}

void report_repeated_id(const char* id) {
  static constexpr char message[] = "Multiply defined cross-reference ID: ";
  if (!db.hold_messages) {
    fprintf(stderr, "%s%s\n", message, id);
    return;
  }
  db.held_messages += message;
  db.held_messages += id;
  db.held_messages += '\n';
}

}  // namespace

int16_t hash(const char* id) {
  return static_cast<int16_t>(static_cast<uint16_t>(hash_id(id)) % 5003);
}

int16_t index_enter(const char* id, void* value, record_kind kind) {
  xref_table& table = table_for(kind);
  std::string_view key(id);
  uint32_t hash_code = hash_id(key);
  if (4 * (table.entries + 1) > 3 * table.slots.size())
    grow(table);
  ientry& e = table.slots[slot_of(table.slots, key, hash_code)];
  if (e.id) {
    // Level-0 NOTE records were never entered before, so nothing is said
    // about a repeated one; the first still wins.
    if (kind != record_kind::note)
      report_repeated_id(id);
    return -1;
  }
  e = {id, value, hash_code, kind};
  table.entries++;
  return 0;
}

void enter_record_id(const char* id, void* value, record_kind kind) {
  if (!building_share) {
    index_enter(id, value, kind);
    return;
  }
  ientry e{id, value, hash_id(id), kind};
  (kind == record_kind::note ? building_share->share_note_ids : building_share->share_ids)
      .push_back(e);
}

namespace {

// A repeated identifier: its place among the identifiers entered, and itself.
using repeat = std::pair<size_t, const char*>;

// Enters the entries of the lists, in turn, into the table, or finds them
// repeated there (listing those in *repeats when it is set). The slots are
// cut into one range a thread; each thread enters the entries whose first
// slot lies in its range, in list order, as long as they find their place
// in the range. All entries of one id start at one slot, so they meet in
// the same thread in their order. Those that would run past the end of
// their range are entered after, in turn, in the usual way.
void enter_in_shares(xref_table& table, const std::vector<const std::vector<ientry>*>& lists,
                     int threads, std::vector<repeat>* repeats) {
  size_t count = 0;
  for (const std::vector<ientry>* list : lists)
    count += list->size();
  if (count == 0)
    return;
  size_t size = std::max(table.slots.size(), initial_slots);
  while (4 * (table.entries + count + 1) > 3 * size)
    size *= 2;
  if (size != table.slots.size())
    resize(table, size);
  std::vector<ientry>& slots = table.slots;
  const int parts = share_count(count, threads);
  std::vector<std::vector<std::pair<size_t, ientry>>> left_over(static_cast<size_t>(parts));
  std::vector<std::vector<repeat>> found(static_cast<size_t>(parts));
  std::vector<size_t> entered(static_cast<size_t>(parts));
  run_in_shares(size, parts, [&](int part, size_t begin, size_t end) {
    auto p = static_cast<size_t>(part);
    size_t place = 0;
    for (const std::vector<ientry>* list : lists) {
      for (const ientry& e : *list) {
        const size_t first = bucket_of(e.hash_code, size);
        if (first >= begin && first < end) {
          size_t i = first;
          for (; i < end; ++i) {
            ientry& slot = slots[i];
            if (!slot.id) {
              slot = e;
              ++entered[p];
              break;
            }
            if (slot.hash_code == e.hash_code && is_id(slot, e.id)) {
              if (repeats)
                found[p].emplace_back(place, e.id);
              break;
            }
          }
          if (i == end)
            left_over[p].emplace_back(place, e);
        }
        ++place;
      }
    }
  });
  for (size_t p = 0; p < left_over.size(); ++p) {
    table.entries += entered[p];
    for (const auto& [place, e] : left_over[p]) {
      ientry& slot = slots[slot_of(slots, e.id, e.hash_code)];
      if (!slot.id) {
        slot = e;
        ++table.entries;
      } else if (repeats) {
        found[p].emplace_back(place, e.id);
      }
    }
    if (repeats)
      repeats->insert(repeats->end(), found[p].begin(), found[p].end());
  }
}

}  // namespace

void enter_share_ids(const std::vector<database_state*>& shares, int threads) {
  std::vector<const std::vector<ientry>*> ids, note_ids;
  for (const database_state* s : shares) {
    ids.push_back(&s->share_ids);
    note_ids.push_back(&s->share_note_ids);
  }
  std::vector<repeat> repeats;
  enter_in_shares(db.hashtab, ids, threads, &repeats);
  // A repeated NOTE id is not reported; the first still wins.
  enter_in_shares(db.note_table, note_ids, threads, nullptr);
  std::ranges::sort(repeats);
  for (const repeat& r : repeats)
    report_repeated_id(r.second);
  for (database_state* s : shares) {
    s->share_ids = {};
    s->share_note_ids = {};
  }
}

void* index_find(std::string_view id, record_kind kind) {
  const xref_table& table = table_for(kind);
  if (table.slots.empty())
    return nullptr;
  const ientry& e = table.slots[slot_of(table.slots, id, hash_id(id))];
  return e.id && e.kind == kind ? e.value : nullptr;
}

void* index_find(const char* id, record_kind kind) {
  return index_find(std::string_view(id), kind);
}

void forget_identifiers() {
  db.hashtab = xref_table{};
  db.note_table = xref_table{};
}

}  // namespace treeweft
