// Line trees from GEDCOM text for the database tests, made without the line
// reader: "level [@id@] TAG [text]" per line, with the tags the tests use.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "database.h"
#include "gedcom.h"
#include "settings.h"

namespace treeweft::testing {

// A word missing here gets a null tag, so a test that needs another tag must add it. The order is
// free, since the search goes entry by entry. Nodes point at these entries, which last as long as
// the program.
inline const tag test_tags[] = {
    {"ADOP", 258, {"ADOPTION"}},
    {"AFN", TAG_AFN, {"AFN"}},
    {"ANUL", TAG_ANUL, {"ANNULMENT"}},
    {"AUTH", TAG_AUTH, {"AUTHOR"}},
    {"BAPL", 268, {"BAPTISM-LDS"}},
    {"BAPM", TAG_BAPM, {"BAPTISM"}},
    {"BARM", 270, {"BAR MITZVAH"}},
    {"BASM", 271, {"BAS MITZVAH"}},
    {"BIRT", TAG_BIRT, {"BIRTH"}},
    {"BLES", TAG_BLES, {"BLESSING"}},
    {"BURI", TAG_BURI, {"BURIAL"}},
    {"CENS", TAG_CENS, {"CENSUS"}},
    {"CHAN", 282, {"CHANGE"}},
    {"CHIL", TAG_CHIL, {"CHILD"}},
    {"CHR", TAG_CHR, {"CHRISTENING"}},
    {"CHRA", TAG_CHRA, {"ADULT CHRISTENING"}},
    {"CONC", TAG_CONC, {"CONCATENATION"}},
    {"CONF", TAG_CONF, {"CONFIRMATION"}},
    {"CONL", 291, {"CONFIRMATION LDS"}},
    {"CONT", TAG_CONT, {"CONTINUED"}},
    {"DATE", TAG_DATE, {"DATE"}},
    {"DEAT", TAG_DEAT, {"DEATH"}},
    {"DIV", TAG_DIV, {"DIVORCE"}},
    {"DIVF", TAG_DIVF, {"DIVORCE FILED"}},
    {"EMIG", TAG_EMIG, {"EMIGRATION"}},
    {"ENDL", 308, {"ENDOWMENT LDS"}},
    {"ENGA", TAG_ENGA, {"ENGAGEMENT"}},
    {"EVEN", TAG_EVEN, {"EVENT"}},
    {"FAM", TAG_FAM, {"FAMILY"}},
    {"FAMC", TAG_FAMC, {"FAMILY CHILD"}},
    {"FAMS", TAG_FAMS, {"FAMILY SPOUSE"}},
    {"GRAD", TAG_GRAD, {"GRAD"}},
    {"HEAD", 324, {"HEADER"}},
    {"HUSB", TAG_HUSB, {"HUSBAND"}},
    {"IMMI", TAG_IMMI, {"IMMIGRATION"}},
    {"INDI", TAG_INDI, {"INDIVIDUAL"}},
    {"MARB", TAG_MARB, {"MARRIAGE BANN"}},
    {"MARC", 343, {"MARRIAGE CONTRACT"}},
    {"MARL", 344, {"MARRIAGE LICENSE"}},
    {"MARR", 345, {"MARRIAGE"}},
    {"MARS", TAG_MARS, {"MARRIAGE SETTLEMENT"}},
    {"NAME", TAG_NAME, {"NAME"}},
    {"NATU", TAG_NATU, {"NATURALIZATION"}},
    {"NOTE", TAG_NOTE, {"NOTE"}},
    {"OCCU", 359, {"OCCUPATION"}},
    {"ORDN", TAG_ORDN, {"ORDINATION"}},
    {"PLAC", TAG_PLAC, {"PLACE"}},
    {"PROB", TAG_PROB, {"PROBATE"}},
    {"PUBL", TAG_PUBL, {"PUBLICATION"}},
    {"REFN", TAG_REFN, {"REFERENCE"}},
    {"REPO", TAG_REPO, {"REPOSITORY"}},
    {"RETI", TAG_RETI, {"RETIREMENT"}},
    {"RFN", TAG_RFN, {"RFN"}},
    {"SEX", TAG_SEX, {"SEX"}},
    {"SLGC", 394, {"SLGC"}},
    {"SLGS", 395, {"SLGS"}},
    {"SOUR", TAG_SOUR, {"SOURCE"}},
    {"SUBM", TAG_SUBM, {"SUBMITTER"}},
    {"TITL", TAG_TITL, {"TITLE"}},
    {"TRLR", 407, {"TRAILER"}},
    {"WIFE", TAG_WIFE, {"WIFE"}},
    {"WILL", TAG_WILL, {"WILL"}},
};

// Matches the short name exactly, case included; the long names in braces are not tried.
inline const tag* find_test_tag(const std::string& word) {
  for (const tag& t : test_tags) {
    if (word == t.name)
      return &t;
  }
  return nullptr;
}

/// Parses well-formed GEDCOM text into reader.nodes and returns the first
/// level-0 node. Words not in test_tags get a null tag, as the reader does.
inline node* build_lines(const std::string& text) {
  std::vector<node*> open;  // the latest node of each level
  node* first = nullptr;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack its newline.
    if (end == std::string::npos)
      end = text.size();
    // Parsing writes null bytes into the line, and the node keeps pointers into it, so this works
    // on a copy in reader.texts and not on the caller's text.
    char* line = reader.texts.copy(text.data() + at, end - at);
    at = end + 1;
    node* np = reader.nodes.make();
    np->line = line;
    char* p = line;
    while (*p >= '0' && *p <= '9')
      np->level = np->level * 10 + (*p++ - '0');
    while (*p == ' ')
      p++;
    if (*p == '@') {
      np->xref = ++p;
      // The id must have its closing @; the null byte written over it ends the id.
      p = strchr(p, '@');
      *p++ = '\0';
      while (*p == ' ')
        p++;
    }
    char* word = p;
    while (*p && *p != ' ')
      p++;
    // A line that ends with its tag leaves `p` on the final null byte, so `rest` becomes an empty
    // string, not null.
    if (*p)
      *p++ = '\0';
    while (*p == ' ')
      p++;
    np->tag = find_test_tag(word);
    np->rest = p;
    size_t level = static_cast<size_t>(np->level);
    // A later node becomes the sibling of the open node on its own level, or else the first child
    // of the open node one level up. A line that skips a level is linked to nothing.
    if (!first) {
      first = np;  // may be deeper than 0, for tests of one line
    } else if (level < open.size() && open[level]) {
      open[level]->siblings = np;
    } else if (level > 0 && level <= open.size() && open[level - 1]) {
      open[level - 1]->children = np;
    }
    // Closes the deeper levels: after levels 0, 1, 2, 1 a further 2 must become a child of the
    // second 1, not a sibling of the first 2. When the vector grows past a skipped level, the gap
    // is filled with null, hence the null tests above.
    open.resize(level + 1);
    open[level] = np;
  }
  return first;
}

/// Builds and links the records of GEDCOM text; returns its first node.
inline node* load_lines(const std::string& text) {
  node* first = build_lines(text);
  process_records(first);
  // Comes second because a reference may name a record further down, which has to be built by
  // then.
  link_records(first);
  return first;
}

}  // namespace treeweft::testing
