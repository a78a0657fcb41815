// Record building: individuals, families and sources from the line tree.
#include "database.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ascii.h"
#include "helpers.h"
#include "privacy.h"
#include "settings.h"
#include "thread_own.h"
#include "utf8.h"

namespace treeweft {

database_state db;

namespace {

bool is_source_text_tag(int16_t code) {
  switch (code) {
  case TAG_AUTH:
  case TAG_CONT:
  case TAG_DATE:
  case TAG_NAME:
  case TAG_PLAC:
  case TAG_PUBL:
  case TAG_REPO:
  case TAG_TITL:
    return true;
  default:
    return false;
  }
}

// Sets up the record of a level-0 line: hooked to it and entered under its id.
template <typename R>
R* start_record(pool<R>& records, node* np, record_kind kind) {
  R* r = records.make();
  np->hook = r;
  r->xref = xref_of(np);
  // A record without an id can be the target of no reference.
  if (r->xref)
    enter_record_id(r->xref, r, kind);
  return r;
}

// The last entries of a record's lists while its lines are read: the
// record keeps only the first.
struct list_ends {
  struct xref *fams = nullptr, *famc = nullptr, *children = nullptr, *sources = nullptr;
  note_structure* notes = nullptr;
  event_structure* events = nullptr;
  external_id* exids = nullptr;
  event_structure* facts = nullptr;
  media_link* media = nullptr;
};

// Whether the line is an OBJE line that the modern site reads.
bool is_media_line(const node* np) {
  return settings.modern && np->tag_index < 0 && tag_word(np) == "OBJE";
}

// Adds an OBJE line to the list head..last.
void add_media(media_link*& head, media_link*& last, node* np) {
  if (media_link* m = process_media_link(np))
    append(head, last, m);
}

// SOUR, NOTE, event and other fact lines mean the same in individuals and
// families; an event is a fact too. False for a line of none of these.
template <typename R>
bool process_shared_line(R* r, list_ends& ends, node* c, int16_t code, bool family) {
  if (code == TAG_SOUR) {
    if (is_void_pointer(c))
      return true;
    append(r->sources, ends.sources, process_xref(c));
  } else if (code == TAG_NOTE) {
    append(r->notes, ends.notes, process_note(c));
  } else if (is_event_tag(code)) {
    event_structure* event = process_event(c);
    append(r->events, ends.events, event);
    add_fact(r->facts, ends.facts, c, process_fact(c, event, fact_word_of(tag_word(c))));
  } else if (uint8_t word = fact_word(tag_word(c), family)) {
    add_fact(r->facts, ends.facts, c, process_fact(c, nullptr, word));
  } else {
    return false;
  }
  return true;
}

// The NAME lines of the individual being built: the first under -m, the
// last otherwise, is its name; the others are listed as its other names,
// and the names of ALIA lines (a chain of facts) after them.
void take_names(individual_record* r, const std::vector<node*>& lines, event_structure* aliases) {
  event_structure* head = nullptr;
  event_structure* last = nullptr;
  auto add = [&](event_structure* name) {
    (last ? last->next_fact : head) = name;
    last = name;
  };
  if (!lines.empty()) {
    const size_t shown = settings.modern ? 0 : lines.size() - 1;
    r->personal_name = process_name(lines[shown]);
    for (size_t i = 0; i < lines.size(); ++i) {
      event_structure* name = i == shown
                                  ? process_name_fact(lines[i], r->personal_name, true)
                                  : process_name_fact(lines[i], process_name(lines[i]), false);
      if (name)
        add(name);
      // A NAME's TRAN lines (version 7) give the name in other scripts or
      // languages: other names of the person, of the kind TRAN.
      for (node* t = lines[i]->children; t; t = t->siblings) {
        if (tag_word(t) != "TRAN" || !*t->rest)
          continue;
        event_structure* transliteration = process_name_fact(t, process_name(t), false);
        transliteration->details->type = "TRAN";
        add(transliteration);
      }
    }
  }
  if (aliases)
    add(aliases);
  if (head) {
    if (!r->extras)
      r->extras = building().extras.make();
    r->extras->other_names = head;
  }
}

individual_extras& extras_of(individual_record* r) {
  if (!r->extras)
    r->extras = building().extras.make();
  return *r->extras;
}

node* next_cont(node* np) {
  while (np && code_of(np) != TAG_CONT)
    np = np->siblings;
  return np;
}

// The text with the texts of the CONC lines among the siblings from..to (to
// excluded) joined on without separator. GEDCOM writers break long notes
// with CONC mid-word, so the pieces belong together.
const char* join_conc(const char* text, node* from, node* to) {
  size_t extra = 0;
  for (node* c = from; c != to; c = c->siblings) {
    if (code_of(c) == TAG_CONC)
      extra += strlen(c->rest);
  }
  if (extra == 0)
    return text;
  size_t n = strlen(text);
  char* joined = building().texts.allocate(n + extra + 1);
  memcpy(joined, text, n);
  for (node* c = from; c != to; c = c->siblings) {
    if (code_of(c) != TAG_CONC)
      continue;
    size_t k = strlen(c->rest);
    memcpy(joined + n, c->rest, k);
    n += k;
  }
  joined[n] = '\0';
  return joined;
}

// The LATI and LONG lines of the MAP lines under a PLAC line.
void read_coordinates(place_structure* place, node* plac) {
  for (node* m = plac->children; m; m = m->siblings) {
    if (tag_word(m) != "MAP")
      continue;
    for (node* c = m->children; c; c = c->siblings) {
      if (tag_word(c) == "LATI")
        place->latitude = building().texts.copy(c->rest);
      else if (tag_word(c) == "LONG")
        place->longitude = building().texts.copy(c->rest);
    }
  }
}

}  // namespace

void process_records(node* np) {
  for (; np; np = np->siblings)
    process_record(np);
}

void process_record(node* np) {
  const int16_t code = code_of(np);
  switch (code) {
  case TAG_INDI:
    building().total_individuals++;
    process_individual_record(np);
    break;
  case TAG_FAM:
    building().total_families++;
    process_family_record(np);
    break;
  case TAG_SOUR:
    building().total_sources++;
    process_source_record(np);
    break;
  case TAG_EVEN:
    building().total_events++;
    process_event_record(np);
    break;
  case TAG_NOTE:
    building().total_notes++;
    process_note_record(np);
    break;
  case TAG_REPO:
    process_repository_record(np);
    break;
  case TAG_SUBM:
    process_submitter_record(np);
    break;
  case TAG_HEAD:
    process_extension_schema(np);
    break;
  default:
    if (is_media_line(np))
      process_media_record(np);
    break;
  }
  // The lines are gone once the record is built: what they say about
  // privacy is taken now.
  if (settings.privacy != privacy_mode::off && (code == TAG_INDI || code == TAG_FAM))
    take_privacy_lines(np);
}

void forget_building_lists() {
  db.all_families = {};
  db.all_sources = {};
  db.lines_for_privacy = {};
}

void print_held_messages() {
  fputs(db.held_messages.c_str(), stderr);
  db.held_messages = std::string();
  db.hold_messages = false;
}

void process_individual_record(node* np) {
  individual_record* r = start_record(building().individuals, np, record_kind::individual);
  building().all_individuals.push_back(r);
  list_ends ends;
  thread_local constinit std::vector<node*>* own_names = nullptr;
  std::vector<node*>& names = thread_own(own_names);
  names.clear();
  event_structure* last_association = nullptr;
  event_structure *aliases = nullptr, *last_alias = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    int16_t code = code_of(c);
    if ((code == TAG_FAMS || code == TAG_FAMC) && is_void_pointer(c))
      continue;
    switch (code) {
    case TAG_NAME:
      names.push_back(c);
      break;
    case TAG_TITL:
      extras_of(r).title = c->rest;
      process_shared_line(r, ends, c, code, false);
      break;
    case TAG_SEX:
      if (c->rest[0] == 'M' || c->rest[0] == 'F')
        r->sex = c->rest[0];
      break;
    case TAG_REFN:
      extras_of(r).refn = c->rest;
      break;
    case TAG_RFN:
      extras_of(r).rfn = c->rest;
      break;
    case TAG_AFN:
      extras_of(r).afn = c->rest;
      break;
    case TAG_FAMS:
      append(r->fams, ends.fams, process_xref(c));
      break;
    case TAG_FAMC:
      append(r->famc, ends.famc, process_xref(c));
      break;
    default:
      if (c->tag_index == uid_tag_index) {
        if (!uid_of(r) && *c->rest)
          extras_of(r).uid = c->rest;
      } else if (c->tag_index == exid_tag_index) {
        if (*c->rest)
          append(extras_of(r).exids, ends.exids, process_external_id(c));
      } else if (process_shared_line(r, ends, c, code, false)) {
      } else if (is_media_line(c)) {
        add_media(extras_of(r).media, ends.media, c);
      } else if (tag_word(c) == "ASSO" || tag_word(c) == "ALIA") {
        event_structure* a = process_association(c);
        if (!a) {
        } else if (a->word == fact_word_of("NAME")) {
          (last_alias ? last_alias->next_fact : aliases) = a;  // ALIA with a name
          last_alias = a;
        } else {
          individual_extras& x = extras_of(r);
          (last_association ? last_association->next_fact : x.associations) = a;
          last_association = a;
        }
      } else if (tag_word(c) != "RESN") {
        count_not_shown(c);
      }
      break;
    }
  }
  if (sort_date_seen) {
    order_by_sort_dates(r->events, r->facts, np);
    sort_date_seen = false;
  }
  take_names(r, names, aliases);
}

void process_family_record(node* np) {
  family_record* r = start_record(building().families, np, record_kind::family);
  building().all_families.push_back(r);
  list_ends ends;
  continuation* last_phrase = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    int16_t code = code_of(c);
    if ((code == TAG_HUSB || code == TAG_WIFE || code == TAG_CHIL) && is_void_pointer(c)) {
      // A child known by a phrase alone ("Unnamed stillborn child") is
      // listed by it; a void spouse is no spouse.
      const char* phrase = code == TAG_CHIL ? phrase_of(c) : nullptr;
      if (phrase && *phrase) {
        continuation* cont = building().continuations.make();
        cont->text = phrase;
        append(building().child_phrases[r], last_phrase, cont);
      }
      continue;
    }
    switch (code) {
    case TAG_HUSB:
      r->husband = process_xref(c);
      break;
    case TAG_WIFE:
      r->wife = process_xref(c);
      break;
    case TAG_CHIL:
      append(r->children, ends.children, process_xref(c));
      break;
    case TAG_REFN:
      r->refn = c->rest;
      break;
    default:
      if (process_shared_line(r, ends, c, code, true)) {
      } else if (is_media_line(c)) {
        add_media(r->media, ends.media, c);
      } else if (tag_word(c) != "RESN") {
        count_not_shown(c);
      }
      break;
    }
  }
  if (sort_date_seen) {
    order_by_sort_dates(r->events, r->facts, np);
    sort_date_seen = false;
  }
}

namespace {

// The repository a source's REPO line names, and the call number under it;
// the line itself is left as it is, for the source's text lines.
void take_repository(source_record* r, node* c) {
  std::string_view text = c->rest;
  if (text.size() < 3 || text.front() != '@' || text.find('@', 1) != text.size() - 1)
    return;
  r->repository = building().xrefs.make();
  r->repository->id = building().texts.copy(text.data() + 1, text.size() - 2);
  for (node* line = c->children; line; line = line->siblings) {
    if (code_of(line) == TAG_CALN)
      r->call_number = line->rest;
  }
}

}  // namespace

void process_source_record(node* np) {
  source_record* r = start_record(building().sources, np, record_kind::source);
  building().all_sources.push_back(r);
  r->text = np->rest;
  read_source_texts(r, np);
  continuation* last = nullptr;
  media_link* last_media = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    if (is_media_line(c))
      add_media(r->media, last_media, c);
    if (!is_source_text_tag(code_of(c)))
      continue;
    if (code_of(c) == TAG_TITL)
      r->title = c->rest;
    else if (code_of(c) == TAG_REPO && settings.modern && !r->repository)
      take_repository(r, c);
    continuation* cont = building().continuations.make();
    c->hook = cont;
    cont->text = c->rest;
    append(r->cont, last, cont);
  }
}

void process_event_record(node*) {}

// A NOTE record is built like a note inside a record, so that a note
// referring to it by id can take its text when the records are linked.
void process_note_record(node* np) {
  note_structure* note = process_note(np);
  if (const char* id = xref_of(np))
    enter_record_id(id, note, record_kind::note);
}

void process_repository_record(node* np) {
  if (!settings.modern)
    return;
  repository_record* r = start_record(building().repositories, np, record_kind::repository);
  building().all_repositories.push_back(r);
  for (node* c = np->children; c; c = c->siblings) {
    if (code_of(c) == TAG_NAME) {
      r->name = c->rest;
    } else if (code_of(c) == TAG_ADDR) {
      std::string address = c->rest;
      for (node* line = c->children; line; line = line->siblings) {
        if (code_of(line) != TAG_CONT || !*line->rest)
          continue;
        if (!address.empty())
          address += ", ";
        address += line->rest;
      }
      r->address = building().texts.copy(address.c_str());
    }
  }
}
void process_submitter_record(node*) {}

event_structure* process_event(node* np) {
  event_structure* event = building().events.make();
  np->hook = event;
  event->tag = tag_of(np);
  struct xref* last_source = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    switch (code_of(c)) {
    case TAG_DATE:
      event->date = date_with_phrase(c);
      break;
    case TAG_PLAC:
      event->place = building().places.make();
      event->place->name = c->rest;
      if (settings.modern)
        read_coordinates(event->place, c);
      break;
    case TAG_SOUR:
      if (!is_void_pointer(c))
        append(event->sources, last_source, process_xref(c));
      break;
    default:
      if (c->tag_index < 0 && tag_word(c) == "SDATE")
        sort_date_seen = true;
      break;
    }
  }
  return event;
}

// Each CONT line starts a continuation; a CONC line joins the note's text or
// the continuation before it.
note_structure* process_note(node* np) {
  note_structure* note = building().notes.make();
  np->hook = note;
  for (node* c = np->children; c && !note->is_html; c = c->siblings) {
    if (c->tag_index < 0 && tag_word(c) == "MIME")
      note->is_html = equals_ignoring_case(c->rest, "TEXT/HTML");
  }
  node* line = next_cont(np->children);
  note->text = join_conc(np->rest, np->children, line);
  continuation* last = nullptr;
  while (line) {
    node* following = next_cont(line->siblings);
    continuation* cont = building().continuations.make();
    line->hook = cont;
    cont->text = join_conc(line->rest, line->siblings, following);
    append(note->cont, last, cont);
    line = following;
  }
  return note;
}

xref* process_xref(node* np) {
  extract_xref(np);
  xref* x = building().xrefs.make();
  x->id = np->rest;
  if (code_of(np) == TAG_SOUR)
    read_citation(x, np);
  return x;
}

const citation_detail* detail_of(const xref* citation) {
  if (db.citations.empty())
    return nullptr;
  auto it = db.citations.find(citation);
  return it == db.citations.end() ? nullptr : &it->second;
}

const char* page_of(const xref* citation) {
  const citation_detail* d = detail_of(citation);
  return d ? d->page : nullptr;
}

void extract_xref(node* np) {
  if (np->rest[0] != '@')
    return;
  // The identifier of the line is found from `rest`, so it moves along.
  np->rest++;
  if (np->xref_distance)
    np->xref_distance++;
  if (char* end = strchr(np->rest, '@'))
    *end = '\0';
}

// Slashes pair from the left: the first of a pair opens a surname, the
// second closes it. Each becomes a blank; the letters between them become
// capitals unless -c is given. The last pair is the surname. The text is
// changed where it lies: nothing else reads the NAME line.
name_structure* process_name(node* np) {
  char* text = np->rest;
  size_t n = strlen(text);
  name_structure* name = building().names.make();
  bool in_surname = false;
  size_t start = 0, end = 0;
  // Under -u the text is UTF-8, so letters beyond ASCII are capitalised too,
  // each in the same number of bytes.
  const bool capitalize_utf8 = settings.capitalization && settings.convert_to_utf8;
  for (size_t i = 0; i < n; i++) {
    char c = text[i];
    size_t letter_size = 0;
    if (c == '/') {
      in_surname = !in_surname;
      if (in_surname)
        start = i;
      end = i;
      name->has_slash = true;
      text[i] = ' ';
    } else if (in_surname && capitalize_utf8 &&
               (letter_size = upper_case_utf8(text + i, n - i, text + i)) != 0) {
      i += letter_size - 1;
    } else if (in_surname && settings.capitalization) {
      text[i] = ascii_upper(c);
    }
  }
  name->name = text;
  // The positions are ints: a name whose surname lies beyond 2 GiB is kept
  // as a name without slashes.
  if (end > INT_MAX) {
    start = end = 0;
    name->has_slash = false;
  }
  name->surname_start = static_cast<int>(start);
  name->surname_end = static_cast<int>(end);
  name->surname = end - start > 1 ? building().texts.copy(text + start + 1, end - start - 1)
                                  : building().texts.copy("", 0);
  return name;
}

}  // namespace treeweft
