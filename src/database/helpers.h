// Small helpers shared by the database's source files.
#pragma once

#include "database.h"

namespace treeweft {

/// The tag code of a line, or 0 when its tag is not in the table.
inline int16_t code_of(const node* np) {
  return np->tag_index < 0 ? 0 : gedcom_tags[np->tag_index].value;
}

/// Whether code is one of the 28 tags that make an event.
inline bool is_event_tag(int16_t code) {
  switch (code) {
  case TAG_ANUL:
  case TAG_BURI:
  case TAG_CENS:
  case TAG_CHR:
  case TAG_CHRA:
  case TAG_CONF:
  case TAG_DEAT:
  case TAG_DIV:
  case TAG_DIVF:
  case TAG_ENGA:
  case TAG_EMIG:
  case TAG_GRAD:
  case TAG_IMMI:
  case TAG_NATU:
  case TAG_ORDN:
  case TAG_PROB:
  case TAG_RETI:
  case TAG_WILL:
    return true;
  default:
    // CODE RUN BAPM..BLES and CODE RUN MARB..MARS
    return (code >= TAG_BAPM && code <= TAG_BLES) || (code >= TAG_MARB && code <= TAG_MARS);
  }
}

/// Links item after last, or makes it the head of an empty list, and makes
/// it the last. Whatever follows item stays linked, but last is item itself.
template <typename T>
void append(T*& head, T*& last, T* item) {
  if (last) {
    last->next = item;
  } else {
    head = item;
  }
  last = item;
}

/// Enters the identifier of a record being built: into the tables at once
/// when it is built into db, else with its share's state, for
/// join_record_shares to enter.
void enter_record_id(const char* id, void* value, record_kind kind);
/// Enters the identifiers the states of the shares hold, in share order,
/// into db's tables with up to `threads` threads, and holds a report of
/// each repeated one as index_enter does, in the order of the records.
void enter_share_ids(const std::vector<database_state*>& shares, int threads);

// Version 7 structures (structures7.cc).
/// Whether the line's value is "@VOID@", a pointer that names no record.
bool is_void_pointer(const node* np);
/// The text of the first PHRASE line under np, or null.
const char* phrase_of(const node* np);
/// A DATE line's text with the text of its PHRASE line after it in
/// parentheses, as a date phrase is written in 5.5.1 ("5 JAN 1700 (Twelfth
/// Night)"), or the phrase alone in them when the date is empty.
const char* date_with_phrase(const node* date);
/// Set when an event line has an SDATE line under it: its record's events
/// are then put in date order once all are read.
extern thread_local bool sort_date_seen;
/// The events, built from the lines of np, and the facts (chained through
/// next_fact) each put in the order of their SDATE (or, without one, DATE)
/// lines: the dated among the places they hold, the others where they are.
void order_by_sort_dates(event_structure*& events, event_structure*& facts, node* np);
/// An EXID line with its TYPE.
external_id* process_external_id(node* np);

// Facts (facts.cc).
/// The entry of the word among the facts, whatever the record; 0 for none.
uint8_t fact_word_of(std::string_view word);
/// Counts the line for the "Not shown" line, under -m.
void count_not_shown(const node* np);
/// The fact of line np: event when the line made one, else a new one; its
/// details read from the sub-lines.
event_structure* process_fact(node* np, event_structure* event, uint8_t word);
/// Appends fact to the fact list head..last unless np is restricted under
/// -l; false when it is not added.
bool add_fact(event_structure*& head, event_structure*& last, node* np, event_structure* fact);
/// A NAME line as a fact (value: the name as stored); with nickname_only,
/// the fact of its NICK and citations, or null when it has neither.
event_structure* process_name_fact(node* np, const name_structure* name, bool nickname_only);
/// An ASSO or ALIA line as a fact; null when it names nobody.
event_structure* process_association(node* np);
/// Keeps what a SOUR citation line says besides its source.
void read_citation(struct xref* x, const node* np);
/// The whole TITL, AUTH and PUBL texts of a source record.
void read_source_texts(source_record* r, const node* np);

}  // namespace treeweft
