// The built-in templates of the modern site: a page per person, the person
// index with the home page at its root, and the surname page.
#include "builtin_templates.h"
#include "modern.h"
#include "modern_page_parts.h"

namespace treeweft {

namespace {

// One row of a facts table: the fact list is `list`, its subscript `i`,
// the citation subscript `j`. Each citation is a mark leading to its entry
// in the list of sources.
#define FACT_ROW(list, i, j)                                                               \
  "<tr><td>${" list "[" i "].LABEL}</td><td>${" list "[" i                                 \
  "].READABLEDATE}</td><td>\n" PLACE_LINK(                                                 \
      list "[" i "].PLACE") "</td><td>${" list "[" i                                       \
                            "].DETAILS}</td><td>\n"                                        \
                            "!RESET " j                                                    \
                            "\n"                                                           \
                            "!WHILE " list "[" i "].SOURCE[" j                             \
                            "]\n"                                                          \
                            "<a class=\"cite\" href=\"#source-${" list "[" i "].SOURCE[" j \
                            "].MARK}\">[${" list "[" i "].SOURCE[" j                       \
                            "].MARK}]</a>\n"                                               \
                            "!INCREMENT " j                                                \
                            "\n"                                                           \
                            "!END\n"                                                       \
                            "</td></tr>\n"

// Expands to one string literal, so list, i and j must be string literals themselves:
// FACT_TABLE("@.FACT", "i", "j") yields the loop head "!WHILE @.FACT[i]". The table resets i once
// and each row resets j, so both must differ from each other and from the subscript of a loop
// around the table. Inside the family loop, which runs on i, the call passes "j" and "k"; passing
// "i" there would overwrite the family being shown. The five headings match the five cells of
// FACT_ROW and must change together. An empty list would still print the headings, so callers test
// the list with !IF first.
#define FACT_TABLE(list, i, j)                                                           \
  "<table class=\"events\">\n"                                                           \
  "<thead><tr><th>Event</th><th>Date</th><th>Place</th><th>Details</th><th>Sources</th>" \
  "</tr></thead>\n"                                                                      \
  "<tbody>\n"                                                                            \
  "!RESET " i                                                                            \
  "\n"                                                                                   \
  "!WHILE " list "[" i "]\n" FACT_ROW(list, i, j) "!INCREMENT " i                        \
                                                  "\n"                                   \
                                                  "!END\n"                               \
                                                  "</tbody>\n"                           \
                                                  "</table>\n"

// What one citation says, under its source in the list of sources; `cite`
// is a path to the citation.
#define CITATION_DETAILS(cite)      \
  "!IF " cite                       \
  ".PAGE\n"                         \
  "<span class=\"page\">${" cite    \
  ".PAGE}</span>\n"                 \
  "!ENDIF\n"                        \
  "!IF " cite                       \
  ".READABLEDATE\n"                 \
  "<span class=\"date\">${" cite    \
  ".READABLEDATE}</span>\n"         \
  "!ENDIF\n"                        \
  "!IF " cite                       \
  ".TEXT\n"                         \
  "<q>${" cite                      \
  ".TEXT}</q>\n"                    \
  "!ENDIF\n"                        \
  "!IF " cite                       \
  ".QUALITY\n"                      \
  "<span class=\"quality\">${" cite \
  ".QUALITY}</span>\n"              \
  "!ENDIF\n"

// The children of family `f` that have no record, by their phrases, as
// plain list items; `j` is the subscript.
#define CHILD_PHRASE_ITEMS(f, j) \
  "!RESET " j                    \
  "\n"                           \
  "!WHILE " f ".CHILDPHRASES[" j \
  "]\n"                          \
  "<li>${" f ".CHILDPHRASES[" j  \
  "].TEXT}</li>\n"               \
  "!INCREMENT " j                \
  "\n"                           \
  "!END\n"

// The notes of record `r`, a paragraph each with a line break before each
// continuation; `i` and `j` are the subscripts.
// The notes of record `r`: a plain note as a paragraph with a line break
// before each continuation, an HTML note with the markup it may keep; `i`
// and `j` are the subscripts.
#define NOTE_PARAGRAPHS(r, i, j)        \
  "!RESET " i                           \
  "\n"                                  \
  "!WHILE " r ".NOTE[" i                \
  "]\n"                                 \
  "!IF " r ".NOTE[" i                   \
  "].ISHTML\n"                          \
  "<div class=\"note\">${" r ".NOTE[" i \
  "].HTML}</div>\n"                     \
  "!ELSE\n"                             \
  "<p class=\"note\">${" r ".NOTE[" i   \
  "].TEXT}\n"                           \
  "!RESET " j                           \
  "\n"                                  \
  "!WHILE " r ".NOTE[" i "].CONT[" j    \
  "]\n"                                 \
  "<br>${" r ".NOTE[" i "].CONT[" j     \
  "].TEXT}\n"                           \
  "!INCREMENT " j                       \
  "\n"                                  \
  "!END\n"                              \
  "</p>\n"                              \
  "!ENDIF\n"                            \
  "!INCREMENT " i                       \
  "\n"                                  \
  "!END\n"

}  // namespace

// The same PAGE_HEAD text that the templates here expand, with its prefix fixed as "../" for a
// page one directory below the root. The person template passes "${@.ROOTPATH}" instead, which is
// filled in for each page, and the index and surname templates pass an empty prefix because they
// sit at the root. At any other depth the fixed "../" would point to the wrong directory. In the
// templates the doctype, the html and head tags and the title come before PAGE_HEAD, so a page
// built from this constant has to write them first.
const char* const modern_head_one_down = PAGE_HEAD("../");
// The closing text that also ends each template in this file, so a page put together in code
// finishes the same way as one run from a template. It belongs after all page content: elements
// opened by the page's own body, like the article of the person template, are closed before it.
const char* const modern_page_tail = PAGE_TAIL;

// Each !INCREMENT stands outside the !IF that may skip an entry, as for a sibling without INDIV;
// inside it, such an entry would repeat forever. In the family loop i stays on the family, so
// inner lists use j and k. Citation links lead to "#source-" plus MARK. A source with one citation
// has the id source-${i}, so its MARK must equal its list number: mark 3 needs the third item.
// When GROUP.NEXT exists, each citation carries its own MARK as id instead. The two HASPAGE tests
// around a source's title must stay alike, or its link tag is left unbalanced.
const char* const modern_individual_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>${@.FULLNAME} ${@.LIFESPAN}</title>\n" PAGE_HEAD("${@.ROOTPATH}")
    "<article class=\"person\" id=\"${@.XREF}\">\n"
    "<h1>${@.FULLNAME}</h1>\n"
    "!IF @.LIFESPAN\n"
    "<p class=\"life\">${@.LIFESPAN}\n"
    "!IF @.DEATHAGE\n"
    "<span class=\"age\">${@.DEATHAGE}</span>\n"
    "!ENDIF\n"
    "</p>\n"
    "!ENDIF\n"
    "!IF @.NAMES\n"
    "<ul class=\"names\">\n"
    "!RESET i\n"
    "!WHILE @.NAMES[i]\n"
    "<li>${@.NAMES[i].LABEL}: ${@.NAMES[i].VALUE}\n"
    "!IF @.NAMES[i].KIND\n"
    "<span class=\"kind\">(${@.NAMES[i].KIND})</span>\n"
    "!ENDIF\n"
    "!IF @.NAMES[i].NICK\n"
    "<span class=\"nick\">\u201c${@.NAMES[i].NICK}\u201d</span>\n"
    "!ENDIF\n"
    "!RESET j\n"
    "!WHILE @.NAMES[i].SOURCE[j]\n"
    "<a class=\"cite\" href=\"#source-${@.NAMES[i].SOURCE[j].MARK}\">[${@.NAMES[i].SOURCE[j].MARK}]"
    "</a>\n"
    "!INCREMENT j\n"
    "!END\n"
    "</li>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n"
    "!ENDIF\n"
    "!IF @.EXTERNALLINKS\n"
    "<p class=\"external\">Records elsewhere: ${@.EXTERNALLINKS}</p>\n"
    "!ENDIF\n"
    "!IF @.MEDIA\n"
    "${@.MEDIA}\n"
    "!ENDIF\n"
    "!INCLUDE @.img\n"
    "!IF @.FACT\n"
    "<h2>Events</h2>\n" FACT_TABLE("@.FACT", "i", "j")
    "!ENDIF\n"
    "!IF @.ASSOCIATIONS\n"
    "<h2>Associates</h2>\n"
    "<ul class=\"people\">\n"
    "!RESET i\n"
    "!WHILE @.ASSOCIATIONS[i]\n"
    "!IF @.ASSOCIATIONS[i].PERSON\n"
    "<li>${@.ASSOCIATIONS[i].LABEL}: <a href=\"${@.ASSOCIATIONS[i].PERSON.&}\">"
    "${@.ASSOCIATIONS[i].PERSON.FULLNAME}</a>\n"
    "!RESET j\n"
    "!WHILE @.ASSOCIATIONS[i].SOURCE[j]\n"
    "<a class=\"cite\" href=\"#source-${@.ASSOCIATIONS[i].SOURCE[j].MARK}\">"
    "[${@.ASSOCIATIONS[i].SOURCE[j].MARK}]</a>\n"
    "!INCREMENT j\n"
    "!END\n"
    "</li>\n"
    "!ENDIF\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n"
    "!ENDIF\n"
    "!IF @.FAMC\n"
    "<h2>Parents</h2>\n"
    "<ul class=\"people\">\n"
    "!IF @.FATHER\n" PERSON_ITEM("@.FATHER")
    "!ENDIF\n"
    "!IF @.MOTHER\n" PERSON_ITEM("@.MOTHER")
    "!ENDIF\n"
    "</ul>\n"
    "!ENDIF\n"
    "!IF @.SIBLINGS\n"
    "<h2>Siblings</h2>\n"
    "<ul class=\"people\">\n"
    "!RESET i\n"
    "!WHILE @.SIBLINGS[i]\n"
    "!IF @.SIBLINGS[i].INDIV\n" PERSON_ITEM("@.SIBLINGS[i].INDIV")
    "!ENDIF\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n"
    "!ENDIF\n"
    "!RESET i\n"
    "!WHILE @.FAMS[i]\n"
    "<section class=\"family\">\n"
    "!IF @.FAMS[i].FAMILY.SPOUSE\n"
    "<h2>Family with <a href=\"${@.FAMS[i].FAMILY.SPOUSE.&}\">${@.FAMS[i].FAMILY.SPOUSE.FULLNAME}</a>"
    "</h2>\n"
    "!IF @.FAMS[i].FAMILY.SPOUSE.LIFESPAN\n"
    "<p class=\"life\">${@.FAMS[i].FAMILY.SPOUSE.LIFESPAN}</p>\n"
    "!ENDIF\n"
    "!ELSE\n"
    "<h2>Family ${i}</h2>\n"
    "!ENDIF\n"
    "!IF @.FAMS[i].FAMILY.HASPAGE\n"
    "<p class=\"family-page\"><a href=\"${@.FAMS[i].FAMILY.&}\">Family page</a></p>\n"
    "!ENDIF\n"
    "!IF @.FAMS[i].FAMILY.FACT\n" FACT_TABLE("@.FAMS[i].FAMILY.FACT", "j", "k")
    "!ENDIF\n"
    "!IF @.FAMS[i].FAMILY.CHILDREN\n"
    "<h3>Children</h3>\n"
    "<ol class=\"people\">\n"
    "!RESET j\n"
    "!WHILE @.FAMS[i].FAMILY.CHILDREN[j]\n"
    "!IF @.FAMS[i].FAMILY.CHILDREN[j].INDIV\n" PERSON_ITEM("@.FAMS[i].FAMILY.CHILDREN[j].INDIV")
    "!ENDIF\n"
    "!INCREMENT j\n"
    "!END\n" CHILD_PHRASE_ITEMS("@.FAMS[i].FAMILY", "j")
    "</ol>\n"
    "!ELSE\n"
    "!IF @.FAMS[i].FAMILY.CHILDPHRASES\n"
    "<h3>Children</h3>\n"
    "<ol class=\"people\">\n" CHILD_PHRASE_ITEMS("@.FAMS[i].FAMILY", "j")
    "</ol>\n"
    "!ENDIF\n"
    "!ENDIF\n"
    "!IF @.FAMS[i].FAMILY.NOTE\n"
    "<h3>Notes</h3>\n" NOTE_PARAGRAPHS("@.FAMS[i].FAMILY", "j", "k")
    "!ENDIF\n"
    "</section>\n"
    "!INCREMENT i\n"
    "!END\n"
    "!IF @.NOTE\n"
    "<h2>Notes</h2>\n" NOTE_PARAGRAPHS("@", "i", "j")
    "!ENDIF\n"
    "!IF @.SOURCELIST\n"
    "<h2>Sources</h2>\n"
    "<ol class=\"sources\">\n"
    "!RESET i\n"
    "!WHILE @.SOURCELIST[i]\n"
    "<li id=\"source-${i}\">\n"
    "!IF @.SOURCELIST[i].SOURCE.HASPAGE\n"
    "<a href=\"${@.SOURCELIST[i].SOURCE.&}\">\n"
    "!ENDIF\n"
    "!IF @.SOURCELIST[i].SOURCE.FULLTITLE\n"
    "<cite>${@.SOURCELIST[i].SOURCE.FULLTITLE}</cite>\n"
    "!ELSE\n"
    "!IF @.SOURCELIST[i].SOURCE.TEXT\n"
    "${@.SOURCELIST[i].SOURCE.TEXT}\n"
    "!ELSE\n"
    "Source without a title\n"
    "!ENDIF\n"
    "!ENDIF\n"
    "!IF @.SOURCELIST[i].SOURCE.HASPAGE\n"
    "</a>\n"
    "!ENDIF\n"
    "!IF @.SOURCELIST[i].SOURCE.AUTHOR\n"
    "<span class=\"author\">${@.SOURCELIST[i].SOURCE.AUTHOR}</span>\n"
    "!ENDIF\n"
    "!IF @.SOURCELIST[i].SOURCE.PUBLICATION\n"
    "<span class=\"publication\">${@.SOURCELIST[i].SOURCE.PUBLICATION}</span>\n"
    "!ENDIF\n"
    "!IF @.SOURCELIST[i].GROUP.NEXT\n"
    "<ol class=\"citations\">\n"
    "!RESET j\n"
    "!WHILE @.SOURCELIST[i].GROUP[j]\n"
    "<li id=\"source-${@.SOURCELIST[i].GROUP[j].MARK}\">\n" CITATION_DETAILS(
        "@.SOURCELIST[i].GROUP[j]") "</li>\n"
                                    "!INCREMENT j\n"
                                    "!END\n"
                                    "</ol>\n"
                                    "!ELSE\n" CITATION_DETAILS("@.SOURCELIST[i]") "!ENDIF\n"
                                                                                  "</li>\n"
                                                                                  "!INCREMENT i\n"
                                                                                  "!END\n"
                                                                                  "</ol>\n"
                                                                                  "!ENDIF\n"
    "!IF @.RELATIONSHIP\n"
    "<p class=\"relationship\">${@.RELATIONSHIP}</p>\n"
    "!ENDIF\n"
    "!IF @.ANCESTORSLINK\n"
    "<p class=\"ancestors\">${@.ANCESTORSLINK}</p>\n"
    "!ENDIF\n"
    "!IF @.TIMELINE\n"
    "<h2>Timeline</h2>\n"
    "${@.TIMELINE}\n"
    "!ENDIF\n"
    "<h2>Ancestors</h2>\n"
    "!CHART @\n"
    "!DESCENDANTS @\n"
    "!INCLUDE @.inc\n"
    "</article>\n" PAGE_TAIL;

// The home page: the number of people and the bar of initials, each to the
// page of its surnames.
const char* const modern_index_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>Family tree</title>\n" PAGE_HEAD("")
    "<h1>Family tree</h1>\n"
    "!IF @\n"
    "<p class=\"count\">${@.PARENT.COUNT} people</p>\n"
    "<nav class=\"sections\"><a href=\"places.htm\">Places</a> <a href=\"sources.htm\">Sources</a> "
    "<a href=\"statistics.htm\">Statistics</a>${@.ANCESTORSLINK}${@.MEDIALINK}"
    "</nav>\n"
    "!IF @.INITIALS\n"
    "<h2>Surnames</h2>\n"
    "<nav class=\"letters\">\n"
    "!RESET i\n"
    "!WHILE @.INITIALS[i]\n"
    "<a href=\"${@.INITIALS[i].INITIALPAGE}\">${@.INITIALS[i].INITIAL}</a>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</nav>\n"
    "!ENDIF\n"
    "!ELSE\n"
    "<p class=\"count\">This family tree has no people.</p>\n"
    "!ENDIF\n" PAGE_TAIL;

// Every surname with its count, under its initial, each to its own page.
const char* const modern_surname_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>Surnames</title>\n" PAGE_HEAD("")
    "<h1>Surnames</h1>\n"
    "<nav class=\"letters\">\n"
    "!RESET i\n"
    "!WHILE @.INITIALS[i]\n"
    "<a href=\"${@.INITIALS[i].INITIALPAGE}\">${@.INITIALS[i].INITIAL}</a>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</nav>\n"
    "!WHILE @\n"
    "!IF @.NEWINITIAL\n"
    "<h2>${@.INITIAL}</h2>\n"
    "!ENDIF\n"
    "<p class=\"surname\"><a href=\"${@.SURNAMEPAGE}\">\n"
    "!IF @.FIRST.SURNAME\n"
    "${@.FIRST.SURNAME}\n"
    "!ELSE\n"
    "(no surname)\n"
    "!ENDIF\n"
    "</a> <span class=\"count\">${@.COUNT}</span></p>\n"
    "!NEXT\n"
    "!END\n" PAGE_TAIL;

}  // namespace treeweft
