// The words the modern pages put around the data: names of facts, kinds of
// names, qualities of evidence and the short phrases of the person page.
#pragma once

#include <string_view>

namespace treeweft {

/// The text of key, or null when the table has none. Keys are the GEDCOM
/// word of a fact ("OCCU" gives "Occupation"), "name " and a name TYPE in
/// small letters ("name birth" gives "birth name"), "quay " and a QUAY value
/// ("quay 3"), the phrases "aka" and "nickname", the patterns "aged",
/// "died aged", "husband aged" and "wife aged" ("aged %1"), and the units of
/// an age ("year", "years", "years few", "month", ...).
const char* page_word(std::string_view key);

}  // namespace treeweft
