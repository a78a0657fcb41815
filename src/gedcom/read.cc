// GEDCOM line reader: turns input lines into the tree of nodes.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ascii.h"
#include "gedcom.h"

namespace treeweft {

reader_state reader;

namespace {

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// The first CR or LF in [p, stop), or stop.
const char* find_line_end(const char* p, const char* stop) {
  // Most lines are short and end in LF: a fast search for it over a short
  // window, then one for a CR before it. Longer lines, and lines ended by CR
  // alone, are walked a character at a time.
  size_t window = std::min<size_t>(static_cast<size_t>(stop - p), 256);
  if (auto* lf = static_cast<const char*>(std::memchr(p, '\n', window))) {
    auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(lf - p)));
    return cr ? cr : lf;
  }
  while (p != stop && !is_line_end(*p))
    ++p;
  return p;
}

// Ends the run when the line being read has grown past the limit: an input
// such as /dev/zero would otherwise take all memory.
void check_line_length(size_t length) {
  if (length <= reader.line_limit)
    return;
  fprintf(stderr, "%s: %ld: Line longer than %zu bytes -- reading stopped\n", reader.current_gedcom,
          reader.current_lineno + 1, reader.line_limit);
  exit(1);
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

// Parses the line in the shared buffer, writing NULs over its separators.
// Returns a node holding its own copy of the line, or null (after the
// report, if any) when the line is blank or malformed.
node* parse_line(size_t size) {
  char* buf = reader.l.data();
  // The text ends at the line end or at the first NUL. fgetln ends the line
  // at its first CR or LF, so those can only be its last characters.
  for (size_t i = size; i > 0 && is_line_end(buf[i - 1]); --i)
    buf[i - 1] = '\0';
  char* p = skip_blanks(buf);
  if (!*p)
    return nullptr;
  int level = 0;
  p = parse_level(p, &level);
  if (!p) {
    fprintf(stderr, "%s: %ld: Malformed GEDCOM line ignored\n", reader.current_gedcom,
            reader.current_lineno);
    return nullptr;
  }
  char* xref = nullptr;
  if (*p == '@') {
    char* close = std::strchr(p + 1, '@');
    if (!close) {
      fprintf(stderr, "%s: %ld: Non-terminated cross-reference -- line ignored\n",
              reader.current_gedcom, reader.current_lineno);
      return nullptr;
    }
    *close = '\0';
    xref = p + 1;
    p = close + 1;
  }
  p = skip_blanks(p);
  if (!*p) {
    fprintf(stderr, "%s: %ld: Ignored GEDCOM line with no tag\n", reader.current_gedcom,
            reader.current_lineno);
    return nullptr;
  }
  char* word = p;
  while (*p && *p != ' ')
    ++p;
  if (*p)
    *p++ = '\0';
  char* rest = skip_blanks(p);

  // Only accepted lines take storage: the buffer is copied whole and the
  // pointers into it moved along.
  node* n = newnode();
  char* line = reader.texts.allocate(size + 1);
  std::memcpy(line, buf, size + 1);
  n->lineno = static_cast<int32_t>(std::min<long>(reader.current_lineno, INT32_MAX));
  n->level = level;
  n->xref = xref ? line + (xref - buf) : nullptr;
  n->tag = findtag(word, gedcom_tags, gedcom_tags_size);
  n->line = line;
  n->rest = line + (rest - buf);
  return n;
}

// Reads lines until one is accepted and returns its node; null at the end of
// the input or after a reported read error.
node* read_node(FILE* f) {
  size_t size;
  while (fgetln(f, &size)) {
    ++reader.gedcom_lines;
    ++reader.current_lineno;
    if (node* n = parse_line(size))
      return n;
  }
  if (feof(f))
    return nullptr;
  if (reader.input.read_errno == ENOMEM)
    out_of_memory();
  fprintf(stderr, "%s: %ld: Error reading GEDCOM file\n", reader.current_gedcom,
          reader.current_lineno);
  return nullptr;
}

// One reading of a level: `prev` is the latest node attached at `level`.
struct open_level {
  node* prev;
  int level;
};

}  // namespace

// Levels can rise one at a time to any depth in a hostile file, so the open
// levels live on an explicit stack rather than on the call stack. The bottom
// entry is this call's own level; each entry above it is a nested reading.
node* read_gedcom(FILE* f, node* prev, int level) {
  std::vector<open_level> open{{prev, level}};
  for (;;) {
    node* n = read_node(f);
    if (!n) {
      // Every nested reading reports as it passes the end on.
      for (size_t i = 1; i < open.size(); ++i) {
        fprintf(stderr, "%s: %ld GEDCOM file does not end at level 0\n", reader.current_gedcom,
                reader.current_lineno);
      }
      return nullptr;
    }
    open_level* top = &open.back();
    if (n->level > top->level) {
      if (static_cast<long long>(n->level) - top->level > 1) {
        fprintf(stderr, "%s: %ld: Level number increased by more than one\n", reader.current_gedcom,
                reader.current_lineno);
      }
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
    top->prev->siblings = n;
    top->prev = n;
  }
}

void read_gedcom_input(FILE* f, node* prev) {
  begin_input(f);
  detect_encoding();
  read_gedcom(f, prev, 0);
  // Leave nothing bound to a stream the caller is about to close.
  begin_input(nullptr);
}

const char* fgetln(FILE* f, size_t* size) {
  input_buffer& in = reader.input;
  if (in.file != f)
    begin_input(f);
  std::string& l = reader.l;
  l.clear();
  while (in.pos < in.end || fill_input()) {
    const char* start = in.data.data() + in.pos;
    const char* stop = in.data.data() + in.end;
    const char* p = find_line_end(start, stop);
    if (p == stop) {
      l.append(start, stop);
      in.pos = in.end;
      check_line_length(l.size());
      continue;
    }
    check_line_length(l.size() + static_cast<size_t>(p - start));
    // CR LF and LF CR are one line end; CR or LF alone is one too.
    char first = *p++;
    l.append(start, p);
    in.pos = static_cast<size_t>(p - in.data.data());
    char second = first == '\n' ? '\r' : '\n';
    if ((in.pos < in.end || fill_input()) && in.data[in.pos] == second) {
      l += second;
      ++in.pos;
    }
    break;
  }
  *size = l.size();
  return l.empty() ? nullptr : l.data();
}

std::string_view tag_word(const node* np) {
  if (np->tag)
    return np->tag->name;
  // parse_line leaves the copy as: blanks, level, NUL, blanks, an optional
  // "@" identifier NUL, blanks, the tag, then a NUL or the end of the text.
  const char* p = np->line;
  while (*p == ' ')
    ++p;
  p += std::strlen(p) + 1;
  while (*p == ' ')
    ++p;
  if (np->xref)
    p = np->xref + std::strlen(np->xref) + 1;
  while (*p == ' ')
    ++p;
  return {p, std::strcspn(p, " ")};
}

node* newnode() {
  return reader.nodes.make();
}

void out_of_memory() {
  fprintf(stderr, "Insufficient memory available for processing.\n");
  exit(1);
}

}  // namespace treeweft
