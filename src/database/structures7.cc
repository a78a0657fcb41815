// The structures of GEDCOM 7 that records take in: void pointers, phrases,
// sort dates, external identifiers and the extension schema.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "database.h"
#include "gedcom_date.h"
#include "helpers.h"

namespace treeweft {

// Turns parsed GEDCOM lines into what records keep, and looks up a few of those results later.
// Most results point straight at a line's own text; joined dates and the schema's tags and URIs
// are copies. Sorting events relies on each line's hook already naming the event made from it, so
// it must run after the events are built and chained.
thread_local bool sort_date_seen = false;

bool is_void_pointer(const node* np) {
  return std::strcmp(np->rest, "@VOID@") == 0;
}

const char* phrase_of(const node* np) {
  for (const node* c = np->children; c; c = c->siblings) {
    if (tag_word(c) == "PHRASE")
      return c->rest;
  }
  return nullptr;
}

// An empty phrase counts as none. "1900" with the phrase "about harvest" gives "1900 (about
// harvest)"; without a date it gives "(about harvest)".
const char* date_with_phrase(const node* date) {
  const char* phrase = phrase_of(date);
  if (!phrase || !*phrase)
    return date->rest;
  std::string joined = *date->rest ? std::string(date->rest) + " (" : "(";
  joined += phrase;
  joined += ")";
  // The joined string dies on return, so the caller gets a copy held by the database's texts.
  return building().texts.copy(joined.data(), joined.size());
}

namespace {

// The list head (chained through link) in the order of the sort dates
// when() gives: the dated items among the places they hold, the others
// where they are.
template <typename When>
void order_dated(event_structure*& head, event_structure* event_structure::*link, When when) {
  std::vector<event_structure*> list;
  std::vector<std::pair<long, event_structure*>> dated;
  std::vector<size_t> dated_places;
  for (event_structure* e = head; e; e = e->*link) {
    const char* date = when(e);
    // An item with no date, or one that yields no key, is left out of the sort and keeps its
    // place.
    if (auto key = date ? date_sort_key(date) : std::nullopt) {
      dated.emplace_back(*key, e);
      dated_places.push_back(list.size());
    }
    list.push_back(e);
  }
  // Stable, so items with equal keys keep their order in the file.
  std::ranges::stable_sort(dated, {}, &std::pair<long, event_structure*>::first);
  // With A 1900, B undated and C 1850, the dated places are 0 and 2, and the list becomes C, B, A.
  for (size_t i = 0; i < dated.size(); ++i)
    list[dated_places[i]] = dated[i].second;
  event_structure** next = &head;
  for (event_structure* e : list) {
    *next = e;
    next = &(e->*link);
  }
  *next = nullptr;
}

}  // namespace

void order_by_sort_dates(event_structure*& events, event_structure*& facts, node* np) {
  std::unordered_map<const void*, const char*> sort_dates;
  for (node* c = np->children; c; c = c->siblings) {
    for (node* d = c->hook ? c->children : nullptr; d; d = d->siblings) {
      // A second SDATE under the same event replaces the first.
      if (d->tag_index < 0 && tag_word(d) == "SDATE")
        sort_dates[c->hook] = d->rest;
    }
  }
  auto when = [&](const event_structure* e) {
    auto it = sort_dates.find(e);
    // An SDATE that gives no key does not fall back to the event's own date: the event then stays
    // where it is.
    return it != sort_dates.end() ? it->second : e->date;
  };
  order_dated(events, &event_structure::next, when);
  order_dated(facts, &event_structure::next_fact, when);
}

external_id* process_external_id(node* np) {
  external_id* x = building().external_ids.make();
  x->id = np->rest;
  for (node* c = np->children; c; c = c->siblings) {
    if (code_of(c) == TAG_TYPE)
      x->type = c->rest;
  }
  return x;
}

// "1 SCHMA" with "2 TAG _SKYPEID http://xmlns.com/foaf/0.1/skypeID" lines:
// each extension tag of the file and the URI that says what it is.
void process_extension_schema(node* head) {
  for (node* s = head->children; s; s = s->siblings) {
    if (tag_word(s) != "SCHMA")
      continue;
    for (node* t = s->children; t; t = t->siblings) {
      std::string_view text = t->rest;
      size_t blank = text.find(' ');
      // Finding a blank proves the text is not empty, so reading its first character is valid.
      if (tag_word(t) != "TAG" || blank == std::string_view::npos || text[0] != '_')
        continue;
      size_t uri = text.find_first_not_of(' ', blank);
      if (uri != std::string_view::npos)
        building().extension_uris[std::string(text.substr(0, blank))] =
            std::string(text.substr(uri));
    }
  }
}

const char* extension_uri(std::string_view tag) {
  if (db.extension_uris.empty())
    return nullptr;
  auto it = db.extension_uris.find(std::string(tag));
  // The pointer belongs to the map's entry and lasts only while that entry is unchanged.
  return it == db.extension_uris.end() ? nullptr : it->second.c_str();
}

continuation* child_phrases_of(const family_record* f) {
  if (db.child_phrases.empty())
    return nullptr;
  auto it = db.child_phrases.find(f);
  return it == db.child_phrases.end() ? nullptr : it->second;
}

}  // namespace treeweft
