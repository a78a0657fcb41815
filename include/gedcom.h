// GEDCOM input: the tag vocabulary and the line reader's tree of nodes.
#pragma once

#include <cstdint>
#include <cstdio>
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
  TAG_AFN = 259,
  TAG_ANUL = 264,
  TAG_AUTH = 267,
  TAG_BAPM = 269,  // CODE RUN BAPM..BLES: 269 to 273
  TAG_BLES = 273,
  TAG_BIRT = 272,
  TAG_BURI = 275,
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
  TAG_HUSB = 328,
  TAG_IMMI = 330,
  TAG_INDI = 331,
  TAG_MARB = 342,  // CODE RUN MARB..MARS: 342 to 346
  TAG_MARS = 346,
  TAG_NAME = 350,
  TAG_NATU = 354,
  TAG_NOTE = 357,
  TAG_ORDN = 361,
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

/// One accepted GEDCOM line. There is one per line of the input, so the
/// fields are laid out without padding: 64 bytes.
struct node {
  int32_t lineno = 0;               // line number within its input, from 1; saturates
  int32_t level = 0;                // the line's level number; saturates at INT_MAX
  char* xref = nullptr;             // identifier between the "@"s, or null
  const struct tag* tag = nullptr;  // null when the word is not in gedcom_tags
  char* line = nullptr;             // the line's own text buffer
  char* rest = nullptr;             // text after the tag and its blanks; never null
  void* hook = nullptr;             // the structure record building made from this line
  node* children = nullptr;
  node* siblings = nullptr;
};

/// The bytes of the stream being read, a block at a time, as UTF-8: a UTF-16
/// input is decoded on the way in. data[pos, end) is not yet read.
struct input_buffer {
  FILE* file = nullptr;  // the stream the buffered bytes come from
  enum encoding_type : int8_t { BYTES, UTF16_LE, UTF16_BE } encoding = BYTES;
  std::vector<char> data;
  size_t pos = 0;
  size_t end = 0;
  int read_errno = 0;              // errno of a failed read, else 0
  std::vector<unsigned char> raw;  // UTF-16 bytes read, before decoding
  size_t raw_kept = 0;             // odd byte kept for the next block (0 or 1)
  unsigned pending = 0;            // high surrogate awaiting its low half, or 0
};

/// The longest line the reader takes, its line end not counted: far beyond
/// any real GEDCOM line, short of what would exhaust the machine's memory on
/// an input that never ends a line.
constexpr size_t max_line_length = size_t{256} << 20;

/// The reader's position and storage, shared by all inputs of a run.
struct reader_state {
  const char* current_gedcom = nullptr;  // input name for messages
  long current_lineno = 0;               // lines read from this input
  long gedcom_lines = 0;                 // lines read from all inputs
  std::string l;                         // fgetln's line buffer
  size_t line_limit = max_line_length;   // a longer line ends the run
  input_buffer input;                    // bytes read ahead of fgetln
  node head;  // list head: its siblings are every level-0 line of all inputs
  pool<node> nodes;
  text_arena texts;
};

extern reader_state reader;

/// Reads lines of f at `level`, attaching them after prev; returns the first
/// node whose level is below `level`, or null at the end of input.
node* read_gedcom(FILE* f, node* prev, int level);
/// Reads one whole input: skips a UTF-8 byte-order mark, decodes UTF-16, then
/// reads its lines at level 0 after prev. This is what the driver calls.
void read_gedcom_input(FILE* f, node* prev);
/// Reads the next line of f into the shared buffer, its line end included: LF,
/// CR, CR LF or LF CR. Null with *size 0 when nothing could be read. A line
/// longer than reader.line_limit ends the process with status 1.
const char* fgetln(FILE* f, size_t* size);
/// Makes f the stream the input buffer reads from, with nothing read yet.
void begin_input(FILE* f);
/// Reads the first block of the input: skips a UTF-8 byte-order mark and
/// switches to UTF-16 decoding when the first bytes show UTF-16.
void detect_encoding();
/// Refills the input buffer with the next block; false at the end of the
/// stream or after a read error (whose errno is kept in read_errno).
bool fill_input();
/// The tag of a line as written, also when it is not in gedcom_tags.
std::string_view tag_word(const node* np);
/// A new zero-filled node.
node* newnode();
/// "Insufficient memory available for processing." and status 1.
[[noreturn]] void out_of_memory();

}  // namespace treeweft
