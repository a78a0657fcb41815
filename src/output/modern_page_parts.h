// The pieces every page of the modern site begins and ends with.
#pragma once

// The head of every page up to the main heading; the person's pages climb
// to the top of the site by ROOTPATH, index and surname pages are there.
#define PAGE_HEAD(top)                                                                  \
  "<meta charset=\"utf-8\">\n"                                                          \
  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"          \
  "<link rel=\"stylesheet\" href=\"" top                                                \
  "style.css\">\n"                                                                      \
  "</head>\n"                                                                           \
  "<body>\n"                                                                            \
  "<header class=\"site\">\n"                                                           \
  "<nav class=\"links\"><a href=\"" top "index.htm\">Home</a> <a href=\"" top           \
  "surnames.htm\">Surnames</a> <a href=\"" top                                          \
  "search.htm\">Search</a></nav>\n"                                                     \
  "<form class=\"search\" action=\"" top                                                \
  "search.htm\" method=\"get\">"                                                        \
  "<input type=\"search\" name=\"q\" placeholder=\"Search names\" aria-label=\"Search " \
  "names\"> <button type=\"submit\">Search</button></form>\n"                           \
  "</header>\n"                                                                         \
  "<main>\n"

#define PAGE_TAIL \
  "</main>\n"     \
  "</body>\n"     \
  "</html>\n"

// A linked person with the life span, as a list item; `who` is a path to
// an individual.
#define PERSON_ITEM(who)                \
  "<li><a href=\"${" who ".&}\">${" who \
  ".FULLNAME}</a>\n"                    \
  "!IF " who                            \
  ".LIFESPAN\n"                         \
  " <span class=\"life\">${" who        \
  ".LIFESPAN}</span>\n"                 \
  "!ENDIF\n"                            \
  "</li>\n"

// The name of a place with its page linked when it has one; `p` is a path
// to a place.
#define PLACE_LINK(p)           \
  "!IF " p                      \
  ".HASPAGE\n"                  \
  "<a href=\"${" p ".&}\">${" p \
  ".NAME}</a>\n"                \
  "!ELSE\n"                     \
  "${" p                        \
  ".NAME}\n"                    \
  "!ENDIF\n"
