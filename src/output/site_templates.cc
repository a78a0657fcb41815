// The built-in templates of the modern site's pages of places, families and
// sources. Every text a reader sees stands in the table below.
#include "modern_page_parts.h"
#include "site_pages.h"

namespace treeweft {

namespace {

// The page texts.
#define TEXT_ALL_PLACES "All places"
// These are macros because the templates join them to neighbouring string literals at compile
// time; a const char* could not stand there. The text goes into the template as it is, so a
// character special to HTML must be written as an entity, and "${" or a line opening with "!"
// would be read as template syntax.
#define TEXT_PLACES "Places"
#define TEXT_PLACES_IN "Places in"
#define TEXT_OPENSTREETMAP "OpenStreetMap"
#define TEXT_IN "In"
// Lower case, since it follows the number in the count line; the heading over the table has its
// own text.
#define TEXT_EVENTS "events"
#define TEXT_EVENTS_HEADING "Events"
#define TEXT_DATE "Date"
#define TEXT_EVENT "Event"
#define TEXT_PLACE "Place"
#define TEXT_PERSON "Person"
#define TEXT_AND "and"
#define TEXT_FAMILY "Family"
#define TEXT_FAMILY_OF "Family of"
// Stands in brackets after the names in a row of a place's events, hence lower case.
#define TEXT_FAMILY_PAGE "family"
#define TEXT_PREVIOUS "Previous"
#define TEXT_NEXT "Next"
// The pager's word, as in "Page 2 of 5"; the page cited within a source has a separate text, so
// the two can be worded differently.
#define TEXT_PAGE "Page"
#define TEXT_OF "of"
#define TEXT_PARTNERS "Partners"
#define TEXT_CHILDREN "Children"
#define TEXT_NOTES "Notes"
#define TEXT_SOURCES "Sources"
// The last resort of SOURCE_TITLE, used in headings as well as inside links, where an empty text
// would leave nothing to click.
#define TEXT_SOURCE_UNTITLED "Source without a title"
#define TEXT_AUTHOR "Author"
#define TEXT_PUBLICATION "Publication"
#define TEXT_CITED_BY "Cited by"
#define TEXT_CITATIONS "citations"
#define TEXT_WHERE_CITED "Where"
// Fills the "Where" cell of a citation that belongs to neither an event nor a family, and so to
// the person as such.
#define TEXT_PERSON_ITSELF "Person"
#define TEXT_CITED_PAGE "Page"
#define TEXT_REPOSITORY "Repository"
#define TEXT_CALL_NUMBER "Call number"
#define TEXT_ADDRESS "Address"
#define TEXT_REPOSITORY_UNNAMED "Repository without a name"
#define TEXT_STATISTICS "Statistics"
#define TEXT_PEOPLE "People"
#define TEXT_FAMILIES "Families"
#define TEXT_BIRTHS "Earliest and latest birth"
#define TEXT_LIFE_SPANS "Life span by century of birth"
// Heads two different columns: the date in the table of births and the range of years in the table
// of centuries.
#define TEXT_BORN "Born"
#define TEXT_AVERAGE_AGE "Average age at death"
#define TEXT_SURNAMES "Commonest surnames"
#define TEXT_SURNAME "Surname"
#define TEXT_OLDEST "Oldest at death"
#define TEXT_AGE "Age"
#define TEXT_LIFE "Born and died"
#define TEXT_MOST_CHILDREN "Most children"

// Previous and next links of a page split in several.
#define PAGER                                  \
  "!IF @.SPLIT\n"                              \
  "<nav class=\"pager\">\n"                    \
  "!IF @.PREVPAGE\n"                           \
  "<a href=\"${@.PREVPAGE.&}\">" TEXT_PREVIOUS \
  "</a>\n"                                     \
  "!ENDIF\n"                                   \
  "!IF @.NEXTPAGE\n"                           \
  "<a href=\"${@.NEXTPAGE.&}\">" TEXT_NEXT     \
  "</a>\n"                                     \
  "!ENDIF\n"                                   \
  "<span>" TEXT_PAGE " ${@.NUMBER} " TEXT_OF   \
  " ${@.PAGES}</span>\n"                       \
  "</nav>\n"                                   \
  "!ENDIF\n"

// A source's title, else its text, else a word for neither; `s` is a path
// to a source record.
#define SOURCE_TITLE(s)          \
  "!IF " s                       \
  ".TITLE\n"                     \
  "${" s                         \
  ".TITLE}\n"                    \
  "!ELSE\n"                      \
  "!IF " s                       \
  ".TEXT\n"                      \
  "${" s                         \
  ".TEXT}\n"                     \
  "!ELSE\n" TEXT_SOURCE_UNTITLED \
  "\n"                           \
  "!ENDIF\n"                     \
  "!ENDIF\n"

}  // namespace

// Serves both places.htm and the pages of single places; a missing PARENT marks the top page and
// selects the general title and heading. The trail says "All places" when the parent is itself the
// top, and names the parent otherwise. Because the two sorts of page lie at different depths, the
// path to the root comes from ROOTPATH and not from a fixed text. Children are listed two levels
// deep, with j reset inside the loop over i so that each inner list starts at its first entry. The
// pager stands above and below the events.
const char* const site_place_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "!IF @.PARENT\n"
    "<title>${@.FULLNAME}</title>\n"
    "!ELSE\n"
    "<title>" TEXT_PLACES "</title>\n"
    "!ENDIF\n" PAGE_HEAD("${@.ROOTPATH}")
    "<article class=\"place\">\n"
    "!IF @.PARENT\n"
    "!IF @.PARENT.PARENT\n"
    "<p class=\"trail\">" TEXT_IN " <a href=\"${@.PARENT.&}\">${@.PARENT.FULLNAME}</a></p>\n"
    "!ELSE\n"
    "<p class=\"trail\"><a href=\"${@.PARENT.&}\">" TEXT_ALL_PLACES "</a></p>\n"
    "!ENDIF\n"
    "<h1>${@.NAME}</h1>\n"
    "!ELSE\n"
    "<h1>" TEXT_PLACES "</h1>\n"
    "!ENDIF\n"
    "<p class=\"count\">${@.COUNT} " TEXT_EVENTS "</p>\n"
    "!IF @.LOCATED\n"
    "<p class=\"coordinates\">${@.LATITUDE}, ${@.LONGITUDE} <a class=\"osm\" "
    "href=\"${@.OSM}\">" TEXT_OPENSTREETMAP "</a></p>\n"
    "!ENDIF\n"
    "!IF @.MAP\n"
    "${@.MAP}\n"
    "!ENDIF\n"
    "!IF @.CHILDREN\n"
    "!IF @.PARENT\n"
    "<h2>" TEXT_PLACES_IN " ${@.NAME}</h2>\n"
    "!ENDIF\n"
    "<ul class=\"places\">\n"
    "!RESET i\n"
    "!WHILE @.CHILDREN[i]\n"
    "<li><a href=\"${@.CHILDREN[i].&}\">${@.CHILDREN[i].NAME}</a> <span "
    "class=\"count\">${@.CHILDREN[i].COUNT}</span>\n"
    "!IF @.CHILDREN[i].LOCATED\n"
    "<a class=\"osm\" href=\"${@.CHILDREN[i].OSM}\">" TEXT_OPENSTREETMAP "</a>\n"
    "!ENDIF\n"
    "!IF @.CHILDREN[i].CHILDREN\n"
    "<ul class=\"places\">\n"
    "!RESET j\n"
    "!WHILE @.CHILDREN[i].CHILDREN[j]\n"
    "<li><a href=\"${@.CHILDREN[i].CHILDREN[j].&}\">${@.CHILDREN[i].CHILDREN[j].NAME}</a> <span "
    "class=\"count\">${@.CHILDREN[i].CHILDREN[j].COUNT}</span>\n"
    "!IF @.CHILDREN[i].CHILDREN[j].LOCATED\n"
    "<a class=\"osm\" href=\"${@.CHILDREN[i].CHILDREN[j].OSM}\">" TEXT_OPENSTREETMAP "</a>\n"
    "!ENDIF\n"
    "</li>\n"
    "!INCREMENT j\n"
    "!END\n"
    "</ul>\n"
    "!ENDIF\n"
    "</li>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n"
    "!ENDIF\n"
    "!IF @.EVENTS\n"
    "<h2>" TEXT_EVENTS_HEADING "</h2>\n" PAGER
    "<table class=\"events\">\n"
    "<thead><tr><th>" TEXT_DATE "</th><th>" TEXT_EVENT "</th><th>" TEXT_PERSON "</th></tr></thead>\n"
    "<tbody>\n"
    "!RESET i\n"
    "!WHILE @.EVENTS[i]\n"
    "<tr><td>${@.EVENTS[i].EVENT.READABLEDATE}</td><td>${@.EVENTS[i].EVENT.LABEL}</td><td>\n"
    "!IF @.EVENTS[i].INDIV\n"
    "<a href=\"${@.EVENTS[i].INDIV.&}\">${@.EVENTS[i].INDIV.FULLNAME}</a>\n"
    "!ENDIF\n"
    "!IF @.EVENTS[i].PARTNER\n"
    TEXT_AND " <a href=\"${@.EVENTS[i].PARTNER.&}\">${@.EVENTS[i].PARTNER.FULLNAME}</a>\n"
    "!ENDIF\n"
    "!IF @.EVENTS[i].FAMILY.HASPAGE\n"
    "(<a href=\"${@.EVENTS[i].FAMILY.&}\">" TEXT_FAMILY_PAGE "</a>)\n"
    "!ENDIF\n"
    "</td></tr>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</tbody>\n"
    "</table>\n" PAGER
    "!ENDIF\n"
    "</article>\n" PAGE_TAIL;

// The root is the family record itself. Partners are tested for PUBLIC one by one, and children
// come from PUBLICCHILDREN rather than the record's full list, so a change here must keep to those
// two to leave out people who are not public. A note is its first TEXT followed by its CONT lines,
// each after a line break. A citation whose source has no page gives no list item, so the numbers
// of the ordered list run without gaps. The fixed "../../" matches the folder depth that
// write_family_page passes.
const char* const site_family_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>" TEXT_FAMILY_OF " ${@.PARTNERNAMES}</title>\n" PAGE_HEAD("../../")
    "<article class=\"family\">\n"
    "<h1>" TEXT_FAMILY_OF " ${@.PARTNERNAMES}</h1>\n"
    "<h2>" TEXT_PARTNERS "</h2>\n"
    "<ul class=\"people\">\n"
    "!IF @.HUSBAND.PUBLIC\n" PERSON_ITEM("@.HUSBAND")
    "!ENDIF\n"
    "!IF @.WIFE.PUBLIC\n" PERSON_ITEM("@.WIFE")
    "!ENDIF\n"
    "</ul>\n"
    "!IF @.MEDIA\n"
    "${@.MEDIA}\n"
    "!ENDIF\n"
    "!IF @.EVENT\n"
    "<h2>" TEXT_EVENTS_HEADING "</h2>\n"
    "<table class=\"events\">\n"
    "<thead><tr><th>" TEXT_EVENT "</th><th>" TEXT_DATE "</th><th>" TEXT_PLACE
    "</th></tr></thead>\n"
    "<tbody>\n"
    "!RESET i\n"
    "!WHILE @.EVENT[i]\n"
    "<tr><td>${@.EVENT[i].LABEL}</td><td>${@.EVENT[i].READABLEDATE}</td><td>\n"
    "!IF @.EVENT[i].PLACE\n" PLACE_LINK("@.EVENT[i].PLACE")
    "!ENDIF\n"
    "</td></tr>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</tbody>\n"
    "</table>\n"
    "!ENDIF\n"
    "!IF @.PUBLICCHILDREN\n"
    "<h2>" TEXT_CHILDREN "</h2>\n"
    "<ol class=\"people\">\n"
    "!RESET i\n"
    "!WHILE @.PUBLICCHILDREN[i]\n" PERSON_ITEM("@.PUBLICCHILDREN[i].INDIV")
    "!INCREMENT i\n"
    "!END\n"
    "</ol>\n"
    "!ENDIF\n"
    "!IF @.NOTE\n"
    "<h2>" TEXT_NOTES "</h2>\n"
    "!RESET i\n"
    "!WHILE @.NOTE[i]\n"
    "<p class=\"note\">${@.NOTE[i].TEXT}\n"
    "!RESET j\n"
    "!WHILE @.NOTE[i].CONT[j]\n"
    "<br>${@.NOTE[i].CONT[j].TEXT}\n"
    "!INCREMENT j\n"
    "!END\n"
    "</p>\n"
    "!INCREMENT i\n"
    "!END\n"
    "!ENDIF\n"
    "!IF @.CITATIONS\n"
    "<h2>" TEXT_SOURCES "</h2>\n"
    "<ol class=\"sources\">\n"
    "!RESET i\n"
    "!WHILE @.CITATIONS[i]\n"
    "!IF @.CITATIONS[i].SOURCE.HASPAGE\n"
    "<li><a href=\"${@.CITATIONS[i].SOURCE.&}\">\n" SOURCE_TITLE("@.CITATIONS[i].SOURCE")
    "</a>\n"
    "!IF @.CITATIONS[i].PAGE\n"
    "<span class=\"page\">${@.CITATIONS[i].PAGE}</span>\n"
    "!ENDIF\n"
    "</li>\n"
    "!ENDIF\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ol>\n"
    "!ENDIF\n"
    "</article>\n" PAGE_TAIL;

// The root is one page of a source: the record is reached through @.SOURCE, while the citations
// and the pager belong to the page. TEXT is shown as a note only beside a TITLE, since without one
// SOURCE_TITLE has already used it as the heading; the two nested tests act as an "and". The empty
// branch before !ELSE acts as a "not". A citation of a family's event thus shows the family link
// and the event's label, one of the family alone just the link. The name appears only in rows
// marked NEWPERSON; other rows leave that cell empty.
const char* const site_source_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>\n" SOURCE_TITLE("@.SOURCE") "</title>\n" PAGE_HEAD("../../")
    "<article class=\"source\">\n"
    "<h1>\n" SOURCE_TITLE("@.SOURCE") "</h1>\n"
    "<dl class=\"facts\">\n"
    "!IF @.SOURCE.AUTHOR\n"
    "<dt>" TEXT_AUTHOR "</dt><dd>${@.SOURCE.AUTHOR}</dd>\n"
    "!ENDIF\n"
    "!IF @.SOURCE.PUBLICATION\n"
    "<dt>" TEXT_PUBLICATION "</dt><dd>${@.SOURCE.PUBLICATION}</dd>\n"
    "!ENDIF\n"
    "!IF @.SOURCE.REPOSITORY.HASPAGE\n"
    "<dt>" TEXT_REPOSITORY "</dt><dd><a href=\"${@.SOURCE.REPOSITORY.&}\">\n"
    "!IF @.SOURCE.REPOSITORY.NAME\n"
    "${@.SOURCE.REPOSITORY.NAME}\n"
    "!ELSE\n" TEXT_REPOSITORY_UNNAMED
    "\n"
    "!ENDIF\n"
    "</a></dd>\n"
    "!ENDIF\n"
    "!IF @.SOURCE.CALLNUMBER\n"
    "<dt>" TEXT_CALL_NUMBER "</dt><dd>${@.SOURCE.CALLNUMBER}</dd>\n"
    "!ENDIF\n"
    "</dl>\n"
    "!IF @.SOURCE.MEDIA\n"
    "${@.SOURCE.MEDIA}\n"
    "!ENDIF\n"
    "!IF @.SOURCE.TITLE\n"
    "!IF @.SOURCE.TEXT\n"
    "<p class=\"note\">${@.SOURCE.TEXT}</p>\n"
    "!ENDIF\n"
    "!ENDIF\n"
    "!IF @.CITATIONS\n"
    "<h2>" TEXT_CITED_BY "</h2>\n" PAGER
    "<table class=\"events\">\n"
    "<thead><tr><th>" TEXT_PERSON "</th><th>" TEXT_WHERE_CITED "</th><th>" TEXT_CITED_PAGE
    "</th></tr></thead>\n"
    "<tbody>\n"
    "!RESET i\n"
    "!WHILE @.CITATIONS[i]\n"
    "<tr><td>\n"
    "!IF @.CITATIONS[i].NEWPERSON\n"
    "<a href=\"${@.CITATIONS[i].INDIV.&}\">${@.CITATIONS[i].INDIV.FULLNAME}</a>\n"
    "!ENDIF\n"
    "</td><td>\n"
    "!IF @.CITATIONS[i].FAMILY.HASPAGE\n"
    "<a href=\"${@.CITATIONS[i].FAMILY.&}\">" TEXT_FAMILY "</a>\n"
    "!ENDIF\n"
    "!IF @.CITATIONS[i].EVENT\n"
    "${@.CITATIONS[i].EVENT.LABEL}\n"
    "!ELSE\n"
    "!IF @.CITATIONS[i].FAMILY\n"
    "!ELSE\n" TEXT_PERSON_ITSELF
    "\n"
    "!ENDIF\n"
    "!ENDIF\n"
    "</td><td>${@.CITATIONS[i].PAGE}</td></tr>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</tbody>\n"
    "</table>\n" PAGER
    "!ENDIF\n"
    "</article>\n" PAGE_TAIL;

// Lies at the top of the site, hence the empty path to the root. Each row is a source's entry in
// the site's list, not the record: the link and the count are read from the entry, the title from
// the record under its SOURCE. The loop ends at the first index that yields no entry.
const char* const site_sources_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>" TEXT_SOURCES "</title>\n" PAGE_HEAD("")
    "<h1>" TEXT_SOURCES "</h1>\n"
    "<ul class=\"sources\">\n"
    "!RESET i\n"
    "!WHILE @.SOURCES[i]\n"
    "<li><a href=\"${@.SOURCES[i].&}\">\n" SOURCE_TITLE("@.SOURCES[i].SOURCE")
    "</a> <span class=\"count\">${@.SOURCES[i].COUNT}</span></li>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n" PAGE_TAIL;

// The root is the repository record, so its fields are read straight from @. The name is tested
// twice, once for the title and once for the heading, and both fall back to the same text. The
// address list is left out as a whole when there is no address, as an empty definition would
// otherwise remain. Each row leads to its source through SOURCE, from which both link and title
// are taken.
const char* const site_repository_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "!IF @.NAME\n"
    "<title>${@.NAME}</title>\n"
    "!ELSE\n"
    "<title>" TEXT_REPOSITORY_UNNAMED "</title>\n"
    "!ENDIF\n" PAGE_HEAD("../../")
    "<article class=\"repository\">\n"
    "!IF @.NAME\n"
    "<h1>${@.NAME}</h1>\n"
    "!ELSE\n"
    "<h1>" TEXT_REPOSITORY_UNNAMED "</h1>\n"
    "!ENDIF\n"
    "!IF @.ADDRESS\n"
    "<dl class=\"facts\"><dt>" TEXT_ADDRESS "</dt><dd>${@.ADDRESS}</dd></dl>\n"
    "!ENDIF\n"
    "<h2>" TEXT_SOURCES "</h2>\n"
    "<ul class=\"sources\">\n"
    "!RESET i\n"
    "!WHILE @.SOURCES[i]\n"
    "<li><a href=\"${@.SOURCES[i].SOURCE.&}\">\n" SOURCE_TITLE("@.SOURCES[i].SOURCE")
    "</a></li>\n"
    "!INCREMENT i\n"
    "!END\n"
    "</ul>\n"
    "</article>\n" PAGE_TAIL;

// A table of figure rows: `list` is the site's list, `head` the header
// cells, `cells` the cells of row i.
#define FIGURE_TABLE(list, head, cells) \
  "!IF @." list                         \
  "\n"                                  \
  "<table class=\"events\">\n"          \
  "<thead><tr>" head                    \
  "</tr></thead>\n"                     \
  "<tbody>\n"                           \
  "!RESET i\n"                          \
  "!WHILE @." list                      \
  "[i]\n"                               \
  "<tr>" cells                          \
  "</tr>\n"                             \
  "!INCREMENT i\n"                      \
  "!END\n"                              \
  "</tbody>\n"                          \
  "</table>\n"                          \
  "!ENDIF\n"

// The person of row i of `list`, linked.
#define FIGURE_PERSON(list) \
  "<td><a href=\"${@." list "[i].INDIV.&}\">${@." list "[i].INDIV.FULLNAME}</a></td>"

// Shows what statistics() gathered. The rows of the five tables share one shape, and LABEL and
// VALUE mean something else in each: for the oldest, VALUE is the age and LABEL the two dates, for
// a century LABEL is the range, VALUE the people and EXTRA the average age. Header cells and row
// cells are given separately and must keep the same order. Each heading repeats the test that
// FIGURE_TABLE makes for itself, so an empty list shows neither heading nor table. The macro
// resets i, which lets the tables be moved about freely. Commas in its arguments must stay inside
// the quotes.
const char* const site_statistics_template =
    "<!DOCTYPE html>\n"
    "<html lang=\"en\">\n"
    "<head>\n"
    "<title>" TEXT_STATISTICS "</title>\n" PAGE_HEAD("")
    "<article class=\"statistics\">\n"
    "<h1>" TEXT_STATISTICS "</h1>\n"
    "<dl class=\"facts\">\n"
    "<dt>" TEXT_PEOPLE "</dt><dd>${@.PEOPLE}</dd>\n"
    "<dt>" TEXT_FAMILIES "</dt><dd>${@.FAMILYCOUNT}</dd>\n"
    "<dt><a href=\"places.htm\">" TEXT_PLACES "</a></dt><dd>${@.PLACECOUNT}</dd>\n"
    "<dt><a href=\"sources.htm\">" TEXT_SOURCES "</a></dt><dd>${@.SOURCECOUNT}</dd>\n"
    "</dl>\n"
    "!IF @.BIRTHS\n"
    "<h2>" TEXT_BIRTHS "</h2>\n"
    "!ENDIF\n" FIGURE_TABLE("BIRTHS", "<th>" TEXT_BORN "</th><th>" TEXT_PERSON "</th>",
                             "<td>${@.BIRTHS[i].LABEL}</td>" FIGURE_PERSON("BIRTHS"))
    "!IF @.CENTURIES\n"
    "<h2>" TEXT_LIFE_SPANS "</h2>\n"
    "!ENDIF\n" FIGURE_TABLE(
        "CENTURIES",
        "<th>" TEXT_BORN "</th><th>" TEXT_PEOPLE "</th><th>" TEXT_AVERAGE_AGE "</th>",
        "<td>${@.CENTURIES[i].LABEL}</td><td>${@.CENTURIES[i].VALUE}</td><td>${@.CENTURIES[i]."
        "EXTRA}</td>")
    "!IF @.SURNAMECOUNTS\n"
    "<h2>" TEXT_SURNAMES "</h2>\n"
    "!ENDIF\n" FIGURE_TABLE("SURNAMECOUNTS", "<th>" TEXT_SURNAME "</th><th>" TEXT_PEOPLE "</th>",
                             "<td><a href=\"${@.SURNAMECOUNTS[i].&}\">${@.SURNAMECOUNTS[i].LABEL}"
                             "</a></td><td>${@.SURNAMECOUNTS[i].VALUE}</td>")
    "!IF @.OLDEST\n"
    "<h2>" TEXT_OLDEST "</h2>\n"
    "!ENDIF\n" FIGURE_TABLE(
        "OLDEST", "<th>" TEXT_PERSON "</th><th>" TEXT_AGE "</th><th>" TEXT_LIFE "</th>",
        FIGURE_PERSON("OLDEST") "<td>${@.OLDEST[i].VALUE}</td><td>${@.OLDEST[i].LABEL}</td>")
    "!IF @.MOSTCHILDREN\n"
    "<h2>" TEXT_MOST_CHILDREN "</h2>\n"
    "!ENDIF\n" FIGURE_TABLE(
        "MOSTCHILDREN", "<th>" TEXT_FAMILY "</th><th>" TEXT_CHILDREN "</th>",
        "<td><a href=\"${@.MOSTCHILDREN[i].FAMILY.&}\">${@.MOSTCHILDREN[i].LABEL}</a></td><td>${@."
        "MOSTCHILDREN[i].VALUE}</td>")
    "</article>\n" PAGE_TAIL;

}  // namespace treeweft
