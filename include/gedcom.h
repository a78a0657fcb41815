// GEDCOM input: the tag vocabulary and the line reader's tree of nodes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "arena.h"

namespace treeweft {

/// One word of the GEDCOM vocabulary.
struct tag {
  const char* name;      // as written in GEDCOM, upper case; the sort key
  int16_t value;         // the tag code, fixed per word
  const char* pname[1];  // printable name, one per language
};

extern const tag gedcom_tags[];
extern const int16_t gedcom_tags_size;
extern const tag gedcom_special[];
extern const int16_t gedcom_special_size;
extern const tag gedcom_other[];
extern const int16_t gedcom_other_size;
extern const int16_t default_language;

// Codes of the tags the database and the page writers test. They are the
// codes of gedcom_tags and must stay equal to them.
enum tag_code : int16_t {
  TAG_ADDR = 257,
  TAG_AFN = 259,
  TAG_ANUL = 264,
  TAG_AUTH = 267,
  TAG_BAPM = 269,  // CODE RUN BAPM..BLES: 269 to 273
  TAG_BLES = 273,
  TAG_BIRT = 272,
  TAG_BURI = 275,
  TAG_CALN = 277,
  TAG_CENS = 281,
  TAG_CHIL = 284,
  TAG_CHR = 285,
  TAG_CHRA = 286,
  TAG_CONC = 288,
  TAG_CONF = 289,
  TAG_CONT = 292,
  TAG_DATE = 297,
  TAG_DEAT = 298,
  TAG_DIV = 302,
  TAG_DIVF = 303,
  TAG_EMIG = 310,
  TAG_ENGA = 309,
  TAG_EVEN = 311,
  TAG_FAM = 312,
  TAG_FAMC = 313,
  TAG_FAMS = 314,
  TAG_GRAD = 322,
  TAG_HEAD = 324,
  TAG_HUSB = 328,
  TAG_IMMI = 330,
  TAG_INDI = 331,
  TAG_MARB = 342,  // CODE RUN MARB..MARS: 342 to 346
  TAG_MARR = 345,
  TAG_MARS = 346,
  TAG_NAME = 350,
  TAG_NATU = 354,
  TAG_NOTE = 357,
  TAG_ORDN = 361,
  TAG_PAGE = 364,
  TAG_PLAC = 369,
  TAG_PROB = 371,
  TAG_PUBL = 373,
  TAG_REFN = 378,
  TAG_REPO = 381,
  TAG_RETI = 382,
  TAG_RFN = 383,
  TAG_SEX = 389,
  TAG_SOUR = 397,
  TAG_SUBM = 401,
  TAG_TITL = 406,
  TAG_TYPE = 409,
  TAG_WIFE = 412,
  TAG_WILL = 413,
};

/// Compares the key string a with the name of the tag entry b.
int mystrcmp(const void* a, const void* b);
/// The entry of tab whose name is exactly s, or null.
const tag* findtag(const char* s, const tag* tab, int nmemb);
/// The first entry, from the second on, not greater than the one before it;
/// null when the table is in order.
const tag* validate_tags_table(const tag* tab, int nmemb);
/// Ends the process with status 1 and a message if a table is out of order.
void validate_tags_tables();
/// The same check over the given tables, tested in this order.
void validate_tags_tables(const tag* tags, int tags_size, const tag* special, int special_size,
                          const tag* other, int other_size);

/// One accepted GEDCOM line. There is one per line of the input, so it holds
/// no text of its own: `rest` and the identifier point into the input's
/// buffer, where the reader ended each of them with a NUL. 48 bytes.
struct node {
  char* rest = nullptr;  // text after the tag and its blanks; never null
  void* hook = nullptr;  // the structure record building made from this line
  node* children = nullptr;
  node* siblings = nullptr;
  int32_t lineno = 0;          // line number within its input, from 1; saturates
  int32_t level = 0;           // the line's level number; saturates at INT_MAX
  uint32_t xref_distance = 0;  // rest minus the identifier's start; 0: no identifier
  int16_t tag_index = -1;      // entry of gedcom_tags; negative when the word is not there
};

/// The tag_index of a _UID or UID line: words outside the table, but the
/// key of an individual's page under -k.
constexpr int16_t uid_tag_index = -2;
/// The tag_index of an EXID line: an identifier of the person elsewhere.
constexpr int16_t exid_tag_index = -3;

/// The identifier between the line's "@"s, or null when it has none.
inline char* xref_of(const node* np) {
  return np->xref_distance ? np->rest - np->xref_distance : nullptr;
}
/// The line's entry of gedcom_tags, or null when its word is not there.
inline const tag* tag_of(const node* np) {
  return np->tag_index < 0 ? nullptr : &gedcom_tags[np->tag_index];
}

/// The bytes of one input, read whole. The reader writes a NUL over each
/// line end and over the separators it cuts, and record building blanks the
/// slashes of names; records point into the buffer until keep_texts_only
/// copies what they keep.
struct input_text {
  std::string bytes;          // the text, then one NUL past its end
  int read_errno = 0;         // errno of a failed read, else 0
  bool version_7 = false;     // HEAD GEDC VERS says 7.x: UTF-8, "@@" escapes, @VOID@
  std::string archive_fault;  // why a GEDZIP archive could not be read, which leaves no text
};

/// The longest line the reader takes, its line end not counted: far beyond
/// any real GEDCOM line, short of what would exhaust the machine's memory on
/// an input that never ends a line.
constexpr size_t max_line_length = size_t{256} << 20;

/// Takes one level-0 line with all its sub-lines, once they are complete.
using record_handler = void (*)(node* record);

/// The reader's position and storage, shared by all inputs of a run.
struct reader_state {
  const char* current_gedcom = nullptr;  // input name for messages
  long current_lineno = 0;               // lines read from this input
  long gedcom_lines = 0;                 // lines read from all inputs
  size_t line_limit = max_line_length;   // a longer line ends the run
  // Every input read, in order. A deque, since its entries must never move:
  // a short text lies inside its string.
  std::deque<input_text> inputs;
  node head;  // list head: its siblings are every level-0 line of all inputs
  pool<node> nodes;
  // The nodes of the shares after the first when an input is read in
  // shares; the first share's are `nodes`.
  std::vector<pool<node>> share_nodes;
  // An input is read in shares of at least this many bytes: a smaller one
  // is not worth a thread.
  size_t least_share_bytes = size_t{1} << 20;
  // Set, the reader hands each record (a level-0 line and its sub-lines)
  // to it instead of linking the records after head, and reuses the nodes
  // of the record for the next one, so that one record's lines are held at
  // a time.
  record_handler on_record = nullptr;
  node* open_record = nullptr;   // the latest level-0 line, not yet handed on
  long records_read = 0;         // level-0 lines read from all inputs
  bool version_7 = false;        // the input being read is version 7.x
  bool archive_refused = false;  // a GEDZIP input could not be read: the run ends
  bool input_failed = false;     // some input could not be opened or read to its end
};

extern reader_state reader;

/// Reads the whole of f into a new entry of reader.inputs: takes gedcom.ged
/// out of a GEDZIP archive, skips a UTF-8 byte-order mark and decodes
/// UTF-16 into UTF-8. Reading stops early once
/// a line runs past reader.line_limit, which the line reader then reports.
input_text& load_input(FILE* f);
/// Decodes UTF-16 bytes (without their byte-order mark) into UTF-8; a lone
/// surrogate becomes U+FFFD and an odd last byte is dropped.
std::string decode_utf16(const char* bytes, size_t n, bool big_endian);
/// The line at *pos of the text [*pos, end): returns its start, ends its text
/// with a NUL over the line end (LF, CR, CR LF or LF CR) and moves *pos past
/// that end. Null when *pos is at the end. A line longer than
/// reader.line_limit ends the process with status 1.
char* next_line(char** pos, char* end);
/// Reads the lines of the text [*pos, end) at `level`, attaching them after
/// prev; returns the first node whose level is below `level`, or null at the
/// end of the text.
node* read_gedcom(char** pos, char* end, node* prev, int level);
/// Reads one whole input: loads it, then reads its lines at level 0 after
/// prev. This is what the driver calls.
void read_gedcom_input(FILE* f, node* prev);
/// Reads one whole input for reader.on_record: each record goes to it as
/// soon as the next one starts. The last waits for the next input, whose
/// first lines join it when they are below level 0, or for end_of_input.
void read_gedcom_records(FILE* f);
/// Reads the lines of an input load_input has read, as read_gedcom_records
/// does; the caller may look at the input in between.
void read_loaded_records(input_text& in);
/// Where the shares of a loaded input start when up to `threads` threads
/// read it: offsets of lines that start a record, each share at least
/// reader.least_share_bytes long; only 0 (one share) for a small input or
/// when the records are not handed on one at a time.
std::vector<size_t> record_share_starts(const input_text& in, int threads);
/// Reads the lines of a loaded input as read_loaded_records does, in the
/// shares that start at `starts`, each on a thread of its own (the calling
/// thread takes the first). Each thread calls begin_share(share) before its
/// first record and begin_share(-1) after its last; reader.on_record is
/// called on the share's thread. The reports come out in input order once
/// every share is read.
void read_loaded_records_in_shares(input_text& in, const std::vector<size_t>& starts,
                                   void (*begin_share)(int share));
/// Hands the last record of the inputs to reader.on_record.
void end_of_input();
/// The tag of a line as written, also when it is not in gedcom_tags.
std::string_view tag_word(const node* np);
/// A new zero-filled node.
node* newnode();
/// "Insufficient memory available for processing." and status 1.
[[noreturn]] void out_of_memory();

}  // namespace treeweft
