// What every page, chart and index shows of an individual, worked out once
// per run: the URL of its page, its name and identifier as shown, and its
// parents, side by side where the record's own lie scattered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "database.h"
#include "page_stream.h"

namespace treeweft {

/// One individual's cached texts and parents.
struct person_entry {
  const individual_record* record = nullptr;
  const char* url = nullptr;            // as linked from an index page, lower case
  const char* name = nullptr;           // the stored name; null when there is none
  const char* shown_xref = nullptr;     // shown_identifier of the identifier
  individual_record* father = nullptr;  // father_of(record)
  individual_record* mother = nullptr;  // mother_of(record)
  uint32_t url_length = 0;
  uint32_t name_width = 0;  // characters of the displayed name, as the chart counts them
};

/// Works out the entries of every individual in db.all_individuals. Called
/// once the names, serial numbers and settings are final, before any page
/// is written; read-only afterwards, so page writers may share it.
void prepare_person_cache();
/// Drops the entries, for a new database.
void forget_person_cache();
/// The entry of r, or null when the cache is not prepared or r is not in it
/// (an individual left out of name order).
const person_entry* person_cache_entry(const individual_record* r);

/// Asks the processor early for what the pages of the people a few places
/// after r in name order will read, so that those loads overlap the making
/// of r's page instead of stalling the pages to come. Changes nothing.
void prefetch_pages_after(const individual_record* r);

/// The stored name of r with every run of blanks cut to one blank, written
/// to out as text from the data unless out is null; returns the number
/// of characters kept (under -u a UTF-8 sequence is one character). ""
/// for an absent r or name.
size_t displayed_name(const individual_record* r, page_stream* out);

}  // namespace treeweft
