// Cross-reference table: record identifiers to the records that carry them.
#include <bit>
#include <cstdio>
#include <cstring>

#include "database.h"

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

void grow(xref_table& table) {
  std::vector<ientry> slots(table.slots.empty() ? initial_slots : 2 * table.slots.size());
  for (const ientry& e : table.slots) {
    if (e.id)
      slots[slot_of(slots, e.id, e.hash_code)] = e;
  }
  table.slots.swap(slots);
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
