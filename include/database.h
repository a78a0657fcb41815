// The genealogical database: records built from the line tree, the
// cross-reference table, name order, the person index tree and surname list.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "arena.h"
#include "gedcom.h"

namespace treeweft {

struct individual_record;
struct family_record;
struct source_record;
struct repository_record;
struct note_structure;
struct media_link;

/// A further line of text (a CONT line, or a sub-line of a SOUR record).
struct continuation {
  const char* text = nullptr;
  continuation* next = nullptr;
};

struct note_structure {
  const char* xref = nullptr;  // never set
  const char* text = nullptr;
  continuation* cont = nullptr;
  note_structure* next = nullptr;
  bool is_html = false;  // a MIME text/html line says the text is HTML
};

/// A place has no notes of its own: its NOTE selector gives none.
struct place_structure {
  const char* name = nullptr;
  // The MAP line's LATI and LONG texts as written ("N59.8586"); read
  // under -m only.
  const char* latitude = nullptr;
  const char* longitude = nullptr;
};

struct fact_details;

/// An event of the event list, or any fact of the fact list, which holds
/// the events among every other event and attribute, in the order of the
/// lines: an event is in both lists.
struct event_structure {
  const struct tag* tag = nullptr;  // the line's tag; never null in the event list
  const char* date = nullptr;
  place_structure* place = nullptr;
  struct xref* sources = nullptr;  // the SOUR lines under the event line
  event_structure* next = nullptr;
  fact_details* details = nullptr;       // null when the line says no more
  event_structure* next_fact = nullptr;  // next of the fact list
  uint8_t word = 0;                      // what kind of fact: see fact_word_text
};

/// The GEDCOM word of a fact ("OCCU"; "NAME", "NICK", "ASSO" and "ALIA"
/// for other names and associations); "" for 0.
const char* fact_word_text(uint8_t word);
/// The entry of fact_words for a line of an individual (family false) or
/// a family record; 0 when such a line is no fact of that record.
uint8_t fact_word(std::string_view word, bool family);

/// What a fact line says beyond its date, place and sources, when it says
/// anything: few lines do.
struct fact_details {
  const char* value = nullptr;        // the line's own text ("Vicar of Quenborough")
  const char* type = nullptr;         // TYPE
  const char* age = nullptr;          // AGE
  const char* husband_age = nullptr;  // AGE under HUSB, of a family's fact
  const char* wife_age = nullptr;     // AGE under WIFE
  const char* cause = nullptr;        // CAUS
  const char* address = nullptr;      // ADDR, its CONT lines and its parts, ", " between
  const char* nick = nullptr;         // NICK of a name
  const char* relation = nullptr;     // RELA of an association
  note_structure* notes = nullptr;
  struct xref* person = nullptr;  // the individual an ASSO or ALIA line names
  media_link* media = nullptr;    // OBJE lines of the fact, under -m
};

/// One reference to another record. Until linking it holds the identifier;
/// linking puts the record named in its place (null when there is none),
/// since nothing asks for the identifier afterwards and there are millions
/// of references. The list holding it says which member of `pointer` is
/// meant; linking fills only a target of that kind.
struct xref {
  union {
    const char* id = nullptr;
    union {
      individual_record* individual;
      family_record* family;
      source_record* source;
      repository_record* repository;
    } pointer;
  };
  struct xref* next = nullptr;
};

/// What a source citation says besides the source: few citations say
/// anything, so this is kept apart from the references.
struct citation_detail {
  const char* page = nullptr;     // PAGE
  const char* text = nullptr;     // DATA/TEXT, its CONC and CONT lines joined
  const char* date = nullptr;     // DATA/DATE
  const char* quality = nullptr;  // QUAY
};

/// A source citation's PAGE text; null when none.
const char* page_of(const struct xref* citation);
/// What the citation says besides its source; null when nothing.
const citation_detail* detail_of(const struct xref* citation);

/// The phrases of the family's children that have no record, as a list;
/// null when there are none.
continuation* child_phrases_of(const family_record* f);

struct name_structure {
  char* name = nullptr;  // the NAME text, in place: slashes blanked, surname capitalised
  // Positions in `name`; int, since a name may be longer than 32767 bytes.
  int surname_start = 0;
  int surname_end = 0;
  char* surname = nullptr;  // private copy; never null
  bool has_slash = false;   // the NAME text held at least one "/"
};

/// An EXID line: the identifier of the person at an authority, which its
/// TYPE names by a URI.
struct external_id {
  const char* id = nullptr;
  const char* type = nullptr;  // null when the line has no TYPE
  external_id* next = nullptr;
};

/// The lines that few individuals have, kept apart so that the others do
/// not pay for them: null for an individual with none of them.
struct individual_extras {
  const char* title = nullptr;  // the last TITL line
  const char* refn = nullptr;
  const char* rfn = nullptr;
  const char* afn = nullptr;
  const char* uid = nullptr;  // the first non-empty _UID or UID line
  external_id* exids = nullptr;
  // The NAME lines other than personal_name, and the nickname of that one,
  // as facts ("NAME" and "NICK"), in the order of the lines.
  event_structure* other_names = nullptr;
  event_structure* associations = nullptr;  // ASSO and ALIA lines, as facts
  media_link* media = nullptr;              // OBJE lines, under -m
};

/// One person. A million of them are held at once, so the record keeps
/// only what every page needs; list ends live where the lists are built.
struct individual_record {
  const char* xref = nullptr;
  name_structure* personal_name = nullptr;
  individual_extras* extras = nullptr;
  struct xref* fams = nullptr;
  struct xref* famc = nullptr;
  struct xref* sources = nullptr;
  note_structure* notes = nullptr;
  event_structure* events = nullptr;
  event_structure* facts = nullptr;   // chained through next_fact
  individual_record* next = nullptr;  // next in name order
  int serial = 0;                     // page number in name order; 0: no page
  int32_t position = -1;    // in db.all_individuals, set by the person cache and -k naming
  int ordinal = 0;          // position among the individuals in input order, for privacy.cc
  char sex = 0;             // 'M', 'F' or 0
  bool is_private = false;  // presumed living under -l (privacy.cc)
};

inline const char* title_of(const individual_record* r) {
  return r->extras ? r->extras->title : nullptr;
}
inline const char* refn_of(const individual_record* r) {
  return r->extras ? r->extras->refn : nullptr;
}
inline const char* rfn_of(const individual_record* r) {
  return r->extras ? r->extras->rfn : nullptr;
}
inline const char* afn_of(const individual_record* r) {
  return r->extras ? r->extras->afn : nullptr;
}
inline const char* uid_of(const individual_record* r) {
  return r->extras ? r->extras->uid : nullptr;
}

/// A family has no following family: its NEXT selector gives none.
struct family_record {
  const char* xref = nullptr;
  const char* refn = nullptr;
  struct xref* husband = nullptr;
  struct xref* wife = nullptr;
  struct xref* children = nullptr;
  struct xref* sources = nullptr;
  note_structure* notes = nullptr;
  event_structure* events = nullptr;
  event_structure* facts = nullptr;  // chained through next_fact
  media_link* media = nullptr;       // OBJE lines, under -m
  int ordinal = 0;                   // position among the families in input order, for privacy.cc
};

/// The father of r: the husband of the first family r is a child in (later
/// FAMC entries are not read); null when r, that family or he is absent.
inline individual_record* father_of(const individual_record* r) {
  if (!r || !r->famc || !r->famc->pointer.family || !r->famc->pointer.family->husband)
    return nullptr;
  return r->famc->pointer.family->husband->pointer.individual;
}
/// The mother of r, the wife of that family, likewise.
inline individual_record* mother_of(const individual_record* r) {
  if (!r || !r->famc || !r->famc->pointer.family || !r->famc->pointer.family->wife)
    return nullptr;
  return r->famc->pointer.family->wife->pointer.individual;
}

struct source_record {
  const char* xref = nullptr;
  const char* text = nullptr;
  const char* title = nullptr;  // the last TITL line; null when none
  // The last TITL, AUTH and PUBL lines with their CONC and CONT lines joined
  // (a CONT as a blank); null when none.
  const char* full_title = nullptr;
  const char* author = nullptr;
  const char* publication = nullptr;
  continuation* cont = nullptr;
  // Under -m: the first REPO line's record and its CALN line.
  struct xref* repository = nullptr;
  const char* call_number = nullptr;
  media_link* media = nullptr;  // OBJE lines, under -m
};

/// A REPO record, built under -m only.
struct repository_record {
  const char* xref = nullptr;
  const char* name = nullptr;     // the last NAME line
  const char* address = nullptr;  // the ADDR line, its CONT lines joined by ", "
};

/// One FILE line of a multimedia object: the file's path or URL as
/// written, its FORM (a word such as "jpg", or in version 7 a media type
/// such as "image/jpeg") and its TITL.
struct media_file {
  const char* path = nullptr;
  const char* form = nullptr;
  const char* title = nullptr;
  media_file* next = nullptr;
};

/// A multimedia object: an OBJE record, or an OBJE line that holds its FILE
/// lines itself. Built under -m only.
struct media_object {
  const char* xref = nullptr;
  media_file* files = nullptr;
  const char* title = nullptr;  // a TITL line of the object itself
  const char* form = nullptr;   // a FORM line of the object itself (GEDCOM 5.5)
};

/// The part of a picture to show, from a version 7 CROP line, in pixels of
/// the picture; a side not given is -1 (to the picture's edge).
struct media_crop {
  long top = -1, left = -1, height = -1, width = -1;
};

/// An OBJE line of a record or fact: the object it names (by identifier
/// until linking) or holds, with what the line itself says of it.
struct media_link {
  const char* id = nullptr;  // "M1" of "OBJE @M1@"; null for an object in place
  media_object* object = nullptr;
  const char* title = nullptr;  // TITL under the line (version 7)
  media_crop* crop = nullptr;   // null when the line has no CROP
  media_link* next = nullptr;
};

/// A node of the person index tree, or an entry of the surname list.
struct index_node {
  int id = 0;     // index page number; 0 for the root and for leaves
  int level = 0;  // height above the leaves
  individual_record* first = nullptr;
  individual_record* last = nullptr;
  index_node* parent = nullptr;
  index_node* children = nullptr;
  index_node* next = nullptr;
  index_node* prev = nullptr;
};

/// What kind of record a cross-reference identifier names.
enum class record_kind : uint8_t { individual, family, source, note, repository, media };

/// One slot of the cross-reference table; empty while id is null.
struct ientry {
  const char* id = nullptr;  // the caller's text, which outlives the table
  void* value = nullptr;
  uint32_t hash_code = 0;  // the table's hash of id, kept for regrowing
  record_kind kind = record_kind::individual;
};

/// Identifiers to records, in open addressing: an id lies in the first
/// free slot from the one its hash picks. The slot count is a power of two
/// that doubles before the table is three quarters full, so probes stay
/// short at any size, and a lookup touches its slot and its id only.
struct xref_table {
  std::vector<ientry> slots;  // empty until the first entry
  size_t entries = 0;
};

/// What the sub-lines of an INDI or FAM record say about privacy and the
/// record does not keep: taken under -l while they are read (privacy.h), for
/// the records whose lines say anything.
struct privacy_lines {
  const void* record = nullptr;       // the individual_record or family_record
  const char* restriction = nullptr;  // of a RESN line: "privacy" or "confidential"
  bool cremated = false;
  std::vector<const event_structure*> restricted_events;
  bool title_restricted = false;  // the last TITL line, an individual's title
};

/// Everything the database holds for a run, storage included. Record
/// building writes through building(), never into db itself: an input read
/// in shares is built by one thread a share, each into a state of its own,
/// which join_record_shares then joins into db.
struct database_state {
  int total_individuals = 0;
  int total_families = 0;
  int total_sources = 0;
  int total_events = 0;
  int total_notes = 0;
  std::vector<individual_record*> all_individuals;   // input order; name order after linking
  std::vector<family_record*> all_families;          // input order
  std::vector<source_record*> all_sources;           // input order
  std::vector<repository_record*> all_repositories;  // input order; under -m only
  std::vector<media_object*> all_media;              // OBJE records and objects in place; -m
  std::vector<media_link*> all_media_links;          // every OBJE line read; -m

  // What record building reports waits here while the inputs are still
  // being read (all reading messages come first), when hold_messages is set.
  bool hold_messages = false;
  std::string held_messages;
  std::vector<privacy_lines> lines_for_privacy;  // under -l, in input order
  // The surname each private individual had before its name was redacted
  // ("" for none), which the surname pages count; -l omit keeps none.
  std::vector<const char*> private_surnames;
  std::unordered_map<const struct xref*, citation_detail> citations;  // see detail_of
  // The extension tags that HEAD SCHMA declares, with their URIs; a later
  // input's declaration of a tag replaces an earlier one.
  std::unordered_map<std::string, std::string> extension_uris;
  // The PHRASE texts of a family's "CHIL @VOID@" lines: children with no record.
  std::unordered_map<const family_record*, continuation*> child_phrases;
  // Under -m, the lines of individuals and families that no page shows, by
  // tag word, for the line after the statistics.
  std::unordered_map<std::string, long> not_shown;

  xref_table hashtab;     // individuals, families and sources
  xref_table note_table;  // level-0 NOTE records, apart so their ids never clash

  index_node* index_root = nullptr;
  index_node* surname_head = nullptr;
  int build_index_id = 0;                     // page counter of build_index
  index_node* index_surnames_prev = nullptr;  // latest surname entry

  pool<individual_record> individuals;
  pool<individual_extras> extras;
  pool<family_record> families;
  pool<source_record> sources;
  pool<repository_record> repositories;
  pool<xref> xrefs;
  pool<event_structure> events;
  pool<fact_details> details;
  pool<place_structure> places;
  pool<note_structure> notes;
  pool<continuation> continuations;
  pool<name_structure> names;
  pool<external_id> external_ids;
  pool<index_node> index_nodes;
  pool<media_object> media_objects;
  pool<media_file> media_files;
  pool<media_link> media_links;
  pool<media_crop> media_crops;
  text_arena texts;
  std::vector<text_arena> kept_texts;  // what keep_texts_only copied, an arena a share

  // A share's identifiers, which wait until all shares are built: those of
  // the records, then those of the NOTE records.
  std::vector<ientry> share_ids;
  std::vector<ientry> share_note_ids;
  // The states of the shares, kept for the records in their storage; those
  // from joined_shares on are being built.
  std::vector<std::unique_ptr<database_state>> share_states;
  size_t joined_shares = 0;
};

extern database_state db;

/// The state of the share this thread builds, or null for db.
extern thread_local constinit database_state* building_share;

/// Where record building on this thread puts what it makes.
inline database_state& building() {
  return building_share ? *building_share : db;
}

/// Makes the states of `shares` shares of an input, for build_in_share.
void begin_record_shares(int shares);
/// Makes the calling thread build into the state of share `share` of those
/// begin_record_shares made, or into db again for -1.
void build_in_share(int share);
/// Joins what the shares built into db, in share order, as one thread
/// building the records in turn would have left it: the lists, counts and
/// maps, and the identifiers, entered with up to `threads` threads.
void join_record_shares(int threads);

// Cross-reference table.
/// The bucket of id in a table of 5003 buckets, 0 to 5002.
int16_t hash(const char* id);
/// Enters id, which must stay as it is while the table is used (record
/// identifiers lie in the input's buffer); 0 when made, -1 when id was
/// already entered. A repeated
/// individual, family or source id is reported; a repeated NOTE id is not.
int16_t index_enter(const char* id, void* value, record_kind kind);
/// The record entered with id, or null when there is none or it is not of
/// the kind asked for.
void* index_find(const char* id, record_kind kind);
/// The same for an identifier that need not end in NUL.
void* index_find(std::string_view id, record_kind kind);
/// Empties both tables and gives back their storage: once the references
/// are linked nothing looks an identifier up, and a million entries are
/// better spent on the pages.
void forget_identifiers();

/// Copies every text the records keep out of the inputs' buffers and frees
/// the buffers, the records split between up to `threads` threads. The
/// references must be linked (their identifiers are gone then); runs before
/// anything takes note of where a text lies.
void keep_texts_only(int threads = 1);

// Record building.
/// Builds the records of np and the level-0 lines after it.
void process_records(node* np);
/// Builds the record of one level-0 line from its sub-lines; the lines may
/// be gone once it returns. INDI and FAM records join all_individuals and
/// all_families.
void process_record(node* np);
/// Writes what was held under hold_messages to standard error, and stops
/// holding.
void print_held_messages();
/// Gives back what only the passes before name order read: all_families,
/// all_sources and lines_for_privacy.
void forget_building_lists();
void process_individual_record(node* np);
void process_family_record(node* np);
void process_source_record(node* np);
void process_event_record(node* np);
/// Builds a level-0 NOTE record like a note and enters it under its id, for
/// the notes that refer to it.
void process_note_record(node* np);
void process_repository_record(node* np);
void process_submitter_record(node* np);
/// A level-0 OBJE record, under -m: entered under its id for the OBJE lines
/// that name it.
void process_media_record(node* np);
/// An OBJE line under a record or a fact, under -m: the object it names or
/// holds.
media_link* process_media_link(node* np);
/// Puts the object each OBJE line names in its place (null when there is
/// none); part of link_references.
void link_media();
/// Takes the extension tags of the HEAD record's SCHMA lines.
void process_extension_schema(node* head);
/// The URI that HEAD SCHMA gives for an extension tag ("_SKYPEID"), or null.
const char* extension_uri(std::string_view tag);
event_structure* process_event(node* np);
/// A note with a continuation per CONT line; CONC lines join the text they
/// continue.
note_structure* process_note(node* np);
struct xref* process_xref(node* np);
void extract_xref(node* np);
name_structure* process_name(node* np);

// Linking and name order.
/// Resolves every reference, puts all_individuals into name order (stably)
/// and chains them through next: link_references, then order_individuals.
void link_records();
/// Resolves every reference of all_individuals and all_families, the
/// records split between up to `threads` threads.
void link_references(int threads = 1);
/// Puts all_individuals into name order (stably) and chains them through
/// next, sorting with up to `threads` threads.
void order_individuals(int threads = 1);
/// Negative when a comes first in name order, positive when b does.
int compare_name(const individual_record* a, const individual_record* b);

// Person index tree and surname list.
void index_individuals();
index_node* build_index(int level, size_t& next, index_node* prev, index_node* parent);
void index_surnames(index_node* inp);

}  // namespace treeweft
