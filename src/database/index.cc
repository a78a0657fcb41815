// Cross-reference table: record identifiers to the records that carry them.
#include <bit>
#include <cstdio>

#include "database.h"

namespace treeweft {

namespace {

constexpr size_t initial_buckets = 4096;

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

ientry* find_entry(const xref_table& table, std::string_view id, uint32_t hash_code) {
  if (table.buckets.empty())
    return nullptr;
  for (ientry* e = table.buckets[bucket_of(hash_code, table.buckets.size())]; e; e = e->next) {
    if (e->hash_code == hash_code && id == e->id)
      return e;
  }
  return nullptr;
}

void grow(xref_table& table) {
  std::vector<ientry*> buckets(table.buckets.empty() ? initial_buckets : 2 * table.buckets.size());
  // Ids are unique within a table, so the order inside a chain means nothing.
  for (ientry* e : table.buckets) {
    while (e) {
      ientry* next = e->next;
      ientry*& head = buckets[bucket_of(e->hash_code, buckets.size())];
      e->next = head;
      head = e;
      e = next;
    }
  }
  table.buckets.swap(buckets);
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
  if (find_entry(table, key, hash_code)) {
    // Level-0 NOTE records were never entered before, so nothing is said
    // about a repeated one; the first still wins.
    if (kind != record_kind::note)
      report_repeated_id(id);
    return -1;
  }
  if (table.entries >= table.buckets.size())
    grow(table);
  ientry* e = db.entries.make();
  e->id = id;
  e->value = value;
  e->kind = kind;
  e->hash_code = hash_code;
  ientry*& head = table.buckets[bucket_of(hash_code, table.buckets.size())];
  e->next = head;
  head = e;
  table.entries++;
  return 0;
}

void* index_find(std::string_view id, record_kind kind) {
  ientry* e = find_entry(table_for(kind), id, hash_id(id));
  return e && e->kind == kind ? e->value : nullptr;
}

void* index_find(const char* id, record_kind kind) {
  return index_find(std::string_view(id), kind);
}

void forget_identifiers() {
  db.hashtab = xref_table{};
  db.note_table = xref_table{};
  db.entries = pool<ientry>{};
}

}  // namespace treeweft
