// GEDCOM line reader: turns input lines into the tree of nodes.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ascii.h"
#include "gedcom.h"
#include "line_reading.h"

namespace treeweft {

reader_state reader;

namespace {

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// The first CR or LF in [p, stop), or stop.
char* find_line_end(char* p, char* stop) {
  // Most lines are short and end in LF: a fast search for it over a short
  // window, then one for a CR before it. Longer lines, and lines ended by CR
  // alone, are walked a character at a time.
  size_t window = std::min<size_t>(static_cast<size_t>(stop - p), 256);
  if (auto* lf = static_cast<char*>(std::memchr(p, '\n', window))) {
    auto* cr = static_cast<char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
    return cr ? cr : lf;
  }
  while (p != stop && !is_line_end(*p))
    ++p;
  return p;
}

// Says what is wrong with a line: "name: 12: text" when text starts with
// ": ", "name: 12 text" otherwise. A share holds it for its turn.
void report(line_reading& r, long line, const char* text) {
  if (!r.held) {
    fprintf(stderr, "%s: %ld%s", reader.current_gedcom, line, text);
    return;
  }
  char number[24];
  snprintf(number, sizeof number, ": %ld", line);
  *r.held += reader.current_gedcom;
  *r.held += number;
  *r.held += text;
}

// Ends the run when the line being read has grown past the limit: an input
// such as /dev/zero would otherwise take all memory. A share holds the
// report and reads no further; false then.
bool check_line_length(line_reading& r, size_t length) {
  if (length <= reader.line_limit)
    return true;
  char text[80];
  snprintf(text, sizeof text, ": Line longer than %zu bytes -- reading stopped\n",
           reader.line_limit);
  report(r, r.lineno + 1, text);
  if (!r.held)
    exit(1);
  r.fatal = true;
  return false;
}

// The start of the line at *pos, as next_line gives it; null at the end, or
// when a share's line is too long.
char* take_line(line_reading& r, char** pos, char* end) {
  char* start = *pos;
  if (start == end)
    return nullptr;
  char* p = find_line_end(start, end);
  if (!check_line_length(r, static_cast<size_t>(p - start)))
    return nullptr;
  if (p != end) {
    // CR LF and LF CR are one line end; CR or LF alone is one too.
    char second = *p == '\n' ? '\r' : '\n';
    *p++ = '\0';
    if (p != end && *p == second)
      ++p;
  }
  *pos = p;
  return start;
}

char* skip_blanks(char* p) {
  while (*p == ' ')
    ++p;
  return p;
}

// Reads the level number at p into *level and writes NUL over the blank
// after it; returns what follows the blanks there, or null when the line is
// malformed: no digits, no blank after them, or nothing after the blanks.
char* parse_level(char* p, int* level) {
  if (!is_ascii_digit(*p))
    return nullptr;
  // A level too large for an int saturates; it still nests below any other.
  int n = 0;
  for (; is_ascii_digit(*p); ++p) {
    int digit = *p - '0';
    n = n > (INT_MAX - digit) / 10 ? INT_MAX : n * 10 + digit;
  }
  if (*p != ' ')
    return nullptr;
  *p = '\0';
  *level = n;
  p = skip_blanks(p + 1);
  return *p ? p : nullptr;
}

int16_t note_tag_index();

// Parses the line at buf, which ends in a NUL, writing NULs over its
// separators. Returns its node, or null (after the report, if any) when the
// line is blank or malformed.
node* parse_line(line_reading& r, char* buf) {
  char* p = skip_blanks(buf);
  if (!*p)
    return nullptr;
  int level = 0;
  p = parse_level(p, &level);
  if (!p) {
    report(r, r.lineno, ": Malformed GEDCOM line ignored\n");
    return nullptr;
  }
  char* xref = nullptr;
  if (*p == '@') {
    char* close = std::strchr(p + 1, '@');
    if (!close) {
      report(r, r.lineno, ": Non-terminated cross-reference -- line ignored\n");
      return nullptr;
    }
    *close = '\0';
    xref = p + 1;
    p = close + 1;
  }
  p = skip_blanks(p);
  if (!*p) {
    report(r, r.lineno, ": Ignored GEDCOM line with no tag\n");
    return nullptr;
  }
  char* word = p;
  while (*p && *p != ' ')
    ++p;
  if (*p)
    *p++ = '\0';
  char* rest = skip_blanks(p);
  // Version 7 doubles an "@" only at the start of a text: "@@me" is "@me".
  // The text moves, not `rest`, which must stay right after the tag.
  if (reader.version_7 && rest[0] == '@' && rest[1] == '@')
    std::memmove(rest, rest + 1, std::strlen(rest));
  // The identifier is found again from `rest`; a gap too wide for the node
  // (gigabytes of blanks) cannot be kept, so the line counts as malformed.
  if (xref && static_cast<size_t>(rest - xref) > UINT32_MAX) {
    report(r, r.lineno, ": Malformed GEDCOM line ignored\n");
    return nullptr;
  }

  // Only accepted lines take storage, and only their node: the texts stay
  // where they are in the input's buffer.
  node* n = r.nodes->make();
  n->lineno = static_cast<int32_t>(std::min<long>(r.lineno, INT32_MAX));
  n->level = level;
  n->rest = rest;
  n->xref_distance = xref ? static_cast<uint32_t>(rest - xref) : 0;
  if (const tag* t = findtag(word, gedcom_tags, gedcom_tags_size))
    n->tag_index = static_cast<int16_t>(t - gedcom_tags);
  else if (std::strcmp(word, "SNOTE") == 0)
    n->tag_index = note_tag_index();  // a shared note is what a NOTE record was
  else if (std::strcmp(word, "_UID") == 0 || std::strcmp(word, "UID") == 0)
    n->tag_index = uid_tag_index;
  else if (std::strcmp(word, "EXID") == 0)
    n->tag_index = exid_tag_index;
  return n;
}

// Reads lines until one is accepted and returns its node; null at the end of
// the text, after reporting a read error that cut the input short there.
node* read_node(line_reading& r, char** pos, char* end) {
  while (char* line = take_line(r, pos, end)) {
    ++r.lines;
    ++r.lineno;
    if (node* n = parse_line(r, line))
      return n;
  }
  if (r.fatal || !r.input_end)
    return nullptr;
  int error = reader.inputs.empty() ? 0 : reader.inputs.back().read_errno;
  if (error == ENOMEM) {
    if (!r.held)
      out_of_memory();
    *r.held += "Insufficient memory available for processing.\n";
    r.fatal = true;
    return nullptr;
  }
  if (error) {
    r.input_failed = true;
    report(r, r.lineno, ": Error reading GEDCOM file\n");
  }
  return nullptr;
}

// One reading of a level: `prev` is the latest node attached at `level`.
struct open_level {
  node* prev;
  int level;
};

// The level-0 line n starts a record: the one before it is complete and
// goes to the handler, and its nodes are reused. Returns n's new place.
node* start_record(line_reading& r, node* n) {
  if (r.open_record)
    reader.on_record(r.open_record);
  node line = *n;
  r.nodes->reuse();
  r.head->children = nullptr;  // lines before the first record, never read
  r.open_record = r.nodes->make();
  *r.open_record = line;
  ++r.records;
  return r.open_record;
}

// The entry of NOTE in gedcom_tags, found once.
int16_t note_tag_index() {
  static const int16_t index =
      static_cast<int16_t>(findtag("NOTE", gedcom_tags, gedcom_tags_size) - gedcom_tags);
  return index;
}

}  // namespace

// Levels can rise one at a time to any depth in a hostile file, so the open
// levels live on an explicit stack rather than on the call stack. The bottom
// entry is this call's own level; each entry above it is a nested reading.
node* read_lines(line_reading& r, char** pos, char* end, node* prev, int level) {
  std::vector<open_level> open{{prev, level}};
  for (;;) {
    node* n = read_node(r, pos, end);
    if (!n) {
      // Every nested reading reports as it passes the end on; a share that
      // ends before the input does ends at a record.
      for (size_t i = 1; i < open.size() && r.input_end && !r.fatal; ++i)
        report(r, r.lineno, " GEDCOM file does not end at level 0\n");
      return nullptr;
    }
    open_level* top = &open.back();
    if (n->level > top->level) {
      if (static_cast<long long>(n->level) - top->level > 1)
        report(r, r.lineno, ": Level number increased by more than one\n");
      top->prev->children = n;
      open.push_back({n, n->level});
      continue;
    }
    // A node below the open level ends that reading and goes back to the one
    // that opened it, which takes it as its next sibling unless the node is
    // below that level too. A node that comes back may be deeper than the
    // level it joins; that follows a rise of more than one.
    while (n->level < top->level) {
      open.pop_back();
      if (open.empty())
        return n;
      top = &open.back();
    }
    if (reader.on_record && open.size() == 1 && level == 0) {
      top->prev = start_record(r, n);
      continue;
    }
    top->prev->siblings = n;
    top->prev = n;
  }
}

long count_lines(const char* p, const char* end) {
  long lines = 0;
  while (p != end) {
    p = find_line_end(const_cast<char*>(p), const_cast<char*>(end));
    ++lines;
    if (p != end) {
      char second = *p == '\n' ? '\r' : '\n';
      ++p;
      if (p != end && *p == second)
        ++p;
    }
  }
  return lines;
}

namespace {

// A reading on the reader's own state, which it takes back at the end.
struct whole_input_reading {
  line_reading r;
  whole_input_reading() {
    r.lineno = reader.current_lineno;
    r.nodes = &reader.nodes;
    r.head = &reader.head;
    r.open_record = reader.open_record;
  }
  ~whole_input_reading() {
    reader.current_lineno = r.lineno;
    reader.gedcom_lines += r.lines;
    reader.records_read += r.records;
    reader.open_record = r.open_record;
    reader.input_failed = reader.input_failed || r.input_failed;
  }
};

}  // namespace

node* read_gedcom(char** pos, char* end, node* prev, int level) {
  whole_input_reading whole;
  return read_lines(whole.r, pos, end, prev, level);
}

void read_gedcom_input(FILE* f, node* prev) {
  input_text& in = load_input(f);
  char* pos = in.bytes.data();
  char* end = pos + in.bytes.size() - 1;  // before the NUL load_input adds
  read_gedcom(&pos, end, prev, 0);
}

void read_gedcom_records(FILE* f) {
  read_loaded_records(load_input(f));
}

void read_loaded_records(input_text& in) {
  char* pos = in.bytes.data();
  char* end = pos + in.bytes.size() - 1;
  read_gedcom(&pos, end, reader.open_record ? reader.open_record : &reader.head, 0);
}

void end_of_input() {
  if (reader.open_record)
    reader.on_record(reader.open_record);
  reader.open_record = nullptr;
  reader.nodes.reuse();
}

char* next_line(char** pos, char* end) {
  line_reading r;
  r.lineno = reader.current_lineno;
  return take_line(r, pos, end);
}

std::string_view tag_word(const node* np) {
  if (const tag* t = tag_of(np))
    return t->name;
  // The word lies before `rest`, behind the blanks that follow it and the
  // NUL that parse_line wrote over the first of them; before the word stands
  // a blank or the NUL after the level or the identifier. Only lines of
  // known tags have their `rest` moved on (extract_xref), so this holds.
  const char* end = np->rest;
  while (end[-1] == ' ')
    --end;
  if (end[-1] == '\0')
    --end;
  const char* start = end;
  while (start[-1] != ' ' && start[-1] != '\0')
    --start;
  return {start, static_cast<size_t>(end - start)};
}

node* newnode() {
  return reader.nodes.make();
}

void out_of_memory() {
  fprintf(stderr, "Insufficient memory available for processing.\n");
  exit(1);
}

}  // namespace treeweft
