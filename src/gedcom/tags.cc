// GEDCOM tag tables: the vocabulary of GEDCOM words, its lookup and the
// start-up check that the tables are sorted.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gedcom.h"

namespace treeweft {

// Every table is sorted by byte-wise comparison of its names; findtag relies
// on it. The codes are fixed per word and do not always follow the rows.
const tag gedcom_tags[] = {
    {"ADDR", 257, {"ADDRESS"}},
    {"ADOP", 258, {"ADOPTION"}},
    {"AFN", 259, {"AFN"}},
    {"AGE", 260, {"AGE"}},
    {"AGNC", 261, {"AGENCY"}},
    {"ALIA", 262, {"ALIAS"}},
    {"ANCI", 263, {"ANCI"}},
    {"ANUL", 264, {"ANNULMENT"}},
    {"ARVL", 265, {"ARRIVAL"}},
    {"ASSO", 266, {"ASSOCIATES"}},
    {"AUTH", 267, {"AUTHOR"}},
    {"BAPL", 268, {"BAPTISM-LDS"}},
    {"BAPM", 269, {"BAPTISM"}},  // CODE RUN BAPM..BLES: 269 to 273
    {"BARM", 270, {"BAR MITZVAH"}},
    {"BASM", 271, {"BAS MITZVAH"}},
    {"BIRT", 272, {"BIRTH"}},
    {"BLES", 273, {"BLESSING"}},
    {"BROT", 274, {"BROTHER"}},
    {"BURI", 275, {"BURIAL"}},
    {"BUYR", 276, {"BUYER"}},
    {"CALN", 277, {"CALL NUMBER"}},
    {"CAST", 278, {"CASTE"}},
    {"CAUS", 279, {"CAUSE"}},
    {"CEME", 280, {"CEMETERY"}},
    {"CENS", 281, {"CENSUS"}},
    {"CHAN", 282, {"CHANGE"}},
    {"CHAR", 283, {"CHARACTER"}},
    {"CHIL", 284, {"CHILD"}},
    {"CHR", 285, {"CHRISTENING"}},
    {"CHRA", 286, {"ADULT CHRISTENING"}},
    {"CLAS", 287, {"CLASSIFICATION"}},
    {"COMM", 290, {"CONTACT PERSON"}},
    {"CONC", 288, {"CONCATENATION"}},
    {"CONF", 289, {"CONFIRMATION"}},
    {"CONL", 291, {"CONFIRMATION LDS"}},
    {"CONT", 292, {"CONTINUED"}},
    {"COPR", 293, {"COPYRIGHT"}},
    {"CORP", 294, {"CORPORATION"}},
    {"CPLR", 295, {"COMPILER"}},
    {"DATA", 296, {"DATA"}},
    {"DATE", 297, {"DATE"}},
    {"DEAT", 298, {"DEATH"}},
    {"DEFN", 299, {"DEFINITION"}},
    {"DESI", 300, {"DESI"}},
    {"DEST", 301, {"DESTINATION"}},
    {"DIV", 302, {"DIVORCE"}},
    {"DIVF", 303, {"DIVORCE FILED"}},
    {"DPRT", 304, {"DEPARTURE"}},
    {"DSCR", 305, {"DESCRIPTION"}},
    {"EDTR", 306, {"EDITOR"}},
    {"EDUC", 307, {"EDUCATION"}},
    {"EMIG", 310, {"EMIGRATION"}},
    {"ENDL", 308, {"ENDOWMENT LDS"}},
    {"ENGA", 309, {"ENGAGEMENT"}},
    {"EVEN", 311, {"EVENT"}},
    {"FAM", 312, {"FAMILY"}},
    {"FAMC", 313, {"FAMILY CHILD"}},
    {"FAMS", 314, {"FAMILY SPOUSE"}},
    {"FATH", 315, {"FATHER"}},
    {"FIDE", 316, {"FIDELITY"}},
    {"FILE", 317, {"FILE"}},
    {"FILM", 318, {"FILM"}},
    {"FORM", 319, {"FORMAT"}},
    {"GEDC", 320, {"GEDCOM"}},
    {"GODP", 321, {"GODPARENT"}},
    {"GRAD", 322, {"GRAD"}},
    {"HDOH", 323, {"HEAD OF HOUSEHOLD"}},
    {"HEAD", 324, {"HEADER"}},
    {"HEIR", 325, {"HEIR"}},
    {"HFAT", 326, {"HUSBAND FATHER"}},
    {"HMOT", 327, {"HUSBAND MOTHER"}},
    {"HUSB", 328, {"HUSBAND"}},
    {"IDNO", 329, {"IDENT NUMBER"}},
    {"IMMI", 330, {"IMMIGRATION"}},
    {"INDI", 331, {"INDIVIDUAL"}},
    {"INDX", 332, {"INDEXED"}},
    {"INFT", 333, {"INFORMANT"}},
    {"INTV", 334, {"INTERVIEWER"}},
    {"ISA", 335, {"IS A"}},
    {"ISSUE", 336, {"ISSUE"}},
    {"ITEM", 337, {"ITEM"}},
    {"LABL", 338, {"LABEL"}},
    {"LANG", 339, {"LANGUAGE"}},
    {"LCCN", 340, {"LCCN"}},
    {"LGTE", 341, {"LEGATEE"}},
    {"MARB", 342, {"MARRIAGE BANN"}},  // CODE RUN MARB..MARS: 342 to 346
    {"MARC", 343, {"MARRIAGE CONTRACT"}},
    {"MARL", 344, {"MARRIAGE LICENSE"}},
    {"MARR", 345, {"MARRIAGE"}},
    {"MARS", 346, {"MARRIAGE SETTLEMENT"}},
    {"MBR", 348, {"MEMBER"}},
    {"MEDI", 347, {"MEDIA"}},
    {"MOTH", 349, {"MOTHER"}},
    {"NAME", 350, {"NAME"}},
    {"NAMR", 351, {"NAMR"}},
    {"NAMS", 352, {"NAMESAKE"}},
    {"NATI", 353, {"NATIONALITY"}},
    {"NATU", 354, {"NATURALIZATION"}},
    {"NCHI", 355, {"NO. OF CHILDREN"}},
    {"NMR", 356, {"NO. OF MARRIAGES"}},
    {"NOTE", 357, {"NOTE"}},
    {"NUMB", 358, {"NUMBER"}},
    {"OCCU", 359, {"OCCUPATION"}},
    {"OFFI", 360, {"OFFICIATOR"}},
    {"ORDN", 361, {"ORDINATION"}},
    {"ORIG", 362, {"ORIGINATION"}},
    {"OWNR", 363, {"OWNER"}},
    {"PAGE", 364, {"PAGE"}},
    {"PARI", 365, {"PERIOD"}},
    {"PHON", 366, {"PHONE"}},
    {"PHOTO", 367, {"PHOTO"}},
    {"PHUS", 368, {"PREVIOUS HUSBAND"}},
    {"PLAC", 369, {"PLACE"}},
    {"PORT", 370, {"PORT"}},
    {"PROB", 371, {"PROBATE"}},
    {"PROP", 372, {"PROPERTY"}},
    {"PUBL", 373, {"PUBLICATION"}},
    {"PUBR", 374, {"PUBLISHER"}},
    {"PWIF", 375, {"PREVIOUS WIFE"}},
    {"QUAY", 376, {"QUALITY"}},
    {"RECO", 377, {"RECORDER"}},
    {"REFN", 378, {"REFERENCE"}},
    {"REFS", 379, {"REFERENCED SOURCE"}},
    {"RELI", 380, {"RELIGION"}},
    {"REPO", 381, {"REPOSITORY"}},
    {"RETI", 382, {"RETIREMENT"}},
    {"RFN", 383, {"RFN"}},
    {"ROLE", 384, {"ROLE"}},
    {"SCHEMA", 385, {"SCHEMA"}},
    {"SELR", 386, {"SELLER"}},
    {"SEQU", 387, {"SEQUENCE"}},
    {"SERS", 388, {"SERIES"}},
    {"SEX", 389, {"SEX"}},
    {"SIBL", 390, {"SIBLING"}},
    {"SIGN", 391, {"SIGNATURE"}},
    {"SIST", 392, {"SISTER"}},
    {"SITE", 393, {"SITE"}},
    {"SLGC", 394, {"SLGC"}},
    {"SLGS", 395, {"SLGS"}},
    {"SOUND", 396, {"SOUND"}},
    {"SOUR", 397, {"SOURCE"}},
    {"SPOU", 398, {"SPOUSE"}},
    {"SSN", 399, {"SSN"}},
    {"STAT", 400, {"STATUS"}},
    {"SUBM", 401, {"SUBMITTER"}},
    {"SUBN", 402, {"SUBN"}},
    {"TEMP", 403, {"TEMPLE"}},
    {"TEXT", 404, {"TEXT"}},
    {"TIME", 405, {"TIME"}},
    {"TITL", 406, {"TITLE"}},
    {"TRLR", 407, {"TRAILER"}},
    {"TXPY", 408, {"TAXPAYER"}},
    {"TYPE", 409, {"TYPE"}},
    {"VERS", 410, {"VERSION"}},
    {"WFAT", 411, {"WIFE FATHER"}},
    {"WIFE", 412, {"WIFE"}},
    {"WILL", 413, {"WILL"}},
    {"WITN", 414, {"WITNESS"}},
    {"WMOT", 415, {"WIFE MOTHER"}},
    {"XLTR", 416, {"TRANSLATOR"}},
};
// The row count is written out by hand and has to change with the rows. Set too low, it hides the
// last rows from both findtag and the order check; set too high, it sends both past the end of the
// array. parse_line keeps a row's index, not its code, in the 16-bit tag_index of a node, so the
// table has to stay within the range of int16_t.
const int16_t gedcom_tags_size = 160;

// Codes 417 to 505, each used once, following on from the 416 that ends the table above. Rows are
// placed by name alone, and a name that begins another sorts before it: F (449) stands before FAMN
// (448), and M (466) before MAGAZINE (465). A new word goes where its name sorts, whatever its
// code, or the start-up check ends the run.
const tag gedcom_special[] = {
    {"ABSTRACTOR", 417, {"ABSTRACTOR"}},
    {"ABT", 418, {"ABOUT"}},
    {"ACTIVE", 419, {"ACTIVE"}},
    {"AFT", 420, {"AFTER"}},
    {"AND", 421, {"AND"}},
    {"AUDIO", 422, {"AUDIO"}},
    {"AUTHOR", 423, {"AUTHOR"}},
    {"BC", 424, {"BC"}},
    {"BEF", 425, {"BEFORE"}},
    {"BET", 426, {"BETWEEN"}},
    {"BIC", 427, {"BIC"}},
    {"BOOK", 428, {"BOOK"}},
    {"BUSINESS", 429, {"BUSINESS"}},
    {"CANCELED", 430, {"CANCELED"}},
    {"CARD", 431, {"CARD"}},
    {"CENSUS", 432, {"CENSUS"}},
    {"CHURCH", 433, {"CHURCH"}},
    {"COMPILER", 434, {"COMPILER"}},
    {"COMPLETED", 435, {"COMPLETED"}},
    {"COPY", 436, {"COPY"}},
    {"COURT", 437, {"COURT"}},
    {"CTNC", 438, {"CTNC"}},
    {"DIVORCED", 439, {"DIVORCED"}},
    {"DNS", 440, {"DNS"}},
    {"DONE", 441, {"DONE"}},
    {"DWEL", 442, {"DWELLING"}},
    {"EDITOR", 443, {"EDITOR"}},
    {"EDTN", 444, {"EDITION"}},
    {"ELECTRONIC", 445, {"ELECTRONIC"}},
    {"EST", 446, {"EST"}},
    {"EXTRACT", 447, {"EXTRACT"}},
    {"F", 449, {"FEMALE"}},
    {"FAMN", 448, {"FAMILY NUMBER"}},
    {"FICHE", 450, {"FICHE"}},
    {"FOUND", 451, {"FOUND"}},
    {"FROM", 452, {"FROM"}},
    {"GOVERNMENT", 453, {"GOVERNMENT"}},
    {"HDOG", 454, {"HDOG"}},
    {"HISTORY", 455, {"HISTORY"}},
    {"INFANT", 456, {"INFANT"}},
    {"INFORMANT", 457, {"INFORMANT"}},
    {"INTERVIEW", 458, {"INTERVIEW"}},
    {"INTERVIEWER", 459, {"INTERVIEWER"}},
    {"ISSU", 460, {"ISSUE"}},
    {"JOURNAL", 461, {"JOURNAL"}},
    {"LAND", 462, {"LAND"}},
    {"LEGA", 463, {"LEGAL"}},
    {"LETTER", 464, {"LETTER"}},
    {"M", 466, {"MALE"}},
    {"MAGAZINE", 465, {"MAGAZINE"}},
    {"MANUSCRIPT", 467, {"MANUSCRIPT"}},
    {"MAP", 469, {"MAP"}},
    {"MARRIED", 468, {"MARRIED"}},
    {"MEMBER", 470, {"MEMBER"}},
    {"MILITARY", 471, {"MILITARY"}},
    {"MSTAT", 472, {"MSTAT"}},
    {"NEWSPAPER", 473, {"NEWSPAPER"}},
    {"NO", 474, {"NO"}},
    {"NUMBER", 475, {"NUMBER"}},
    {"ORDERED", 476, {"ORDERED"}},
    {"ORGANIZATION", 477, {"ORGANIZATION"}},
    {"ORIGINAL", 478, {"ORIGINAL"}},
    {"PARE", 480, {"PARENT"}},
    {"PERI", 481, {"PERIOD"}},
    {"PERIODICAL", 482, {"PERIODICAL"}},
    {"PERSONAL", 483, {"PERSONAL"}},
    {"PHOTOCOPY", 484, {"PHOTOCOPY"}},
    {"PLACE", 485, {"PLACE"}},
    {"PLANNED", 486, {"PLANNED"}},
    {"PLOT", 487, {"PLOT"}},
    {"PROVED", 488, {"PROVED"}},
    {"RECITED", 489, {"RECITED"}},
    {"REL", 490, {"REL"}},
    {"SHEE", 491, {"SHEET"}},
    {"SINGLE", 492, {"SINGLE"}},
    {"STILLBORN", 493, {"STILLBORN"}},
    {"SUBMITTED", 494, {"SUBMITTED"}},
    {"TO", 495, {"TO"}},
    {"TOMBSTONE", 496, {"TOMBSTONE"}},
    {"TRADITION", 497, {"TRADITION"}},
    {"TRANSCRIBER", 498, {"TRANSCRIBER"}},
    {"TRANSCRIPT", 499, {"TRANSCRIPT"}},
    {"UNPUBLISHED", 479, {"UNPUBLISHED"}},
    {"USB", 500, {"USB"}},
    {"VIDEO", 501, {"VIDEO"}},
    {"VITAL", 502, {"VITAL"}},
    {"WAC", 503, {"WAC"}},
    {"WIDOWED", 504, {"WIDOWED"}},
    {"YES", 505, {"YES"}},
};
// Counted by hand like the size above: codes 417 to 505 make 89 rows.
const int16_t gedcom_special_size = 89;

// Codes here can be shared, so a code does not always identify one row: ANSEL and IBMPC are both
// 508, and the two spellings of LINEAGE-LINKED are both 514. The spelling with the hyphen comes
// first because '-' (0x2D) is a lower byte than '_' (0x5F).
const tag gedcom_other[] = {
    {"ANSEL", 508, {"ANSEL"}},
    {"BEGIN", 506, {"BEGIN"}},
    {"COLON", 516, {"COLON"}},
    {"END", 507, {"END"}},
    {"ESCAPE_SEQUENCE", 512, {"ESCAPE SEQUENCE"}},
    {"IBMPC", 508, {"IBMPC"}},
    {"LINE", 511, {"LINE"}},
    {"LINEAGE-LINKED", 514, {"LINEAGE LINKED"}},
    {"LINEAGE_LINKED", 514, {"LINEAGE LINKED"}},
    {"OTHER_BANG", 517, {"OTHER BANG"}},
    {"SLASH", 513, {"SLASH"}},
    {"TOKEN", 518, {"TOKEN"}},
    {"UNDERSCORE", 515, {"UNDERSCORE"}},
    {"UNICODE", 509, {"UNICODE"}},
    {"XREF", 510, {"XREF"}},
};
// Fifteen rows for the thirteen codes 506 to 518, as 508 and 514 each appear twice; count rows
// here, not codes.
const int16_t gedcom_other_size = 15;

const int16_t default_language = 0;

// Comparison in the form bsearch expects, where the two arguments differ in type: a is the plain
// string looked for and b is a table row. It therefore cannot serve qsort, which passes two rows.
// Its order is the one findtag and validate_tags_table use.
int mystrcmp(const void* a, const void* b) {
  return std::strcmp(static_cast<const char*>(a), static_cast<const tag*>(b)->name);
}

// Binary search of the sorted table, as bsearch with mystrcmp would make it,
// but comparing in place: every line of the input is looked up, and its tag
// is a few letters long.
const tag* findtag(const char* s, const tag* tab, int nmemb) {
  // The search keeps a half-open range [low, high): rows before low sort before s, and rows from
  // high on sort after it. With nmemb 0 the range is empty at once and the result is null. Looking
  // up "LINE" in the 15 rows of gedcom_other probes row 7 (LINEAGE-LINKED, too high), row 3 (END,
  // too low), row 5 (IBMPC, too low) and then row 6, which matches.
  int low = 0;
  int high = nmemb;
  while (low < high) {
    // Halving the distance rather than the sum keeps the arithmetic within int for any table size.
    int mid = low + (high - low) / 2;
    const char* a = s;
    const char* b = tab[mid].name;
    // Testing *a for NUL is enough to stay inside both strings: if the name ends first, its NUL
    // differs from the letter in s and the loop stops there.
    while (*a && *a == *b) {
      ++a;
      ++b;
    }
    // The bytes are compared as unsigned, as strcmp does, so the order agrees with the one the
    // tables are checked against. Input words may hold bytes above 0x7F; where char is signed,
    // 0xC3 would otherwise count as negative and sort before 'A' instead of after it. The
    // difference is 0 only when both strings have ended, so a mere prefix is no match: "LINE"
    // against "LINEAGE-LINKED" gives 0 - 65, which is below zero.
    int c = static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
    if (c == 0)
      return &tab[mid];
    if (c < 0) {
      // Row mid is already ruled out, and high is exclusive, so mid itself becomes the new bound.
      high = mid;
    } else {
      // The + 1 is needed for the loop to end: with low 6 and high 7, mid is 6, and setting low to
      // mid would repeat the same probe forever.
      low = mid + 1;
    }
  }
  // Null is an ordinary result, not an error: parse_line goes on to test for the UID words and
  // still keeps the line's node when neither matches. The match is exact and case-sensitive, so
  // "head" does not find HEAD.
  return nullptr;
}

// Returns the first row that does not sort strictly after the one before it, or null when the
// whole table is in order. Comparing neighbours is enough, since the order carries over from pair
// to pair. A table of no rows or one row passes.
const tag* validate_tags_table(const tag* tab, int nmemb) {
  for (int i = 1; i < nmemb; ++i) {
    // Equal names fail as well as reversed ones: with a name present twice, the row findtag
    // returns would depend on where its probes happen to fall. Only names are compared, so
    // repeated codes pass.
    if (std::strcmp(tab[i - 1].name, tab[i].name) >= 0)
      return &tab[i];
  }
  return nullptr;
}

// Checks the program's own three tables by handing them to the overload below, which takes its
// tables as arguments and so can be run on others.
void validate_tags_tables() {
  validate_tags_tables(gedcom_tags, gedcom_tags_size, gedcom_special, gedcom_special_size,
                       gedcom_other, gedcom_other_size);
}

// Checks the tables in turn and ends the run with status 1 at the first one out of order, so a
// single run reports one row at most; after moving that row, run it again to see the next.
// Stopping is deliberate: on an unsorted table findtag would not fail visibly but would miss some
// words, and their lines would be read as having unknown tags.
void validate_tags_tables(const tag* tags, int tags_size, const tag* special, int special_size,
                          const tag* other, int other_size) {
  if (const tag* t = validate_tags_table(tags, tags_size)) {
    fprintf(stderr, "Internal error: GEDCOM tag table out of order at tag '%s'.\n", t->name);
    exit(1);
  }
  // The tables are checked separately because each is searched on its own; no order is needed
  // between the last row of one and the first row of the next.
  if (const tag* t = validate_tags_table(special, special_size)) {
    fprintf(stderr, "Internal error: special tag table out of order at tag '%s'.\n", t->name);
    exit(1);
  }
  if (const tag* t = validate_tags_table(other, other_size)) {
    fprintf(stderr, "Internal error: 'other' tag table out of order at tag '%s'.\n", t->name);
    exit(1);
  }
}

}  // namespace treeweft
