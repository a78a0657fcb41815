// The search data of the modern site, as script files that the search page
// loads with script elements (so that it works opened from disk).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace treeweft {

/// One person found by the search: the name as shown, the life span and
/// the page's address from the top of the site.
struct search_person {
  std::string name;
  std::string life_span;
  std::string url;
  std::string other_names;  // found by the search, not shown in its results
};

/// A file of the search data: its name in the search folder and its text.
using search_file = std::pair<std::string, std::string>;
using search_files = std::vector<search_file>;

/// Words of a file at most (a single word's list may be longer).
constexpr size_t search_shard_limit = 48 * 1024;
/// People per file of people.
constexpr size_t search_chunk = 128;

/// The words a name is found by: split at blanks and punctuation, small
/// letters, accents dropped; each once, in the order they first appear.
std::vector<std::string> search_words(const std::string& name);
/// The file that holds the words beginning with prefix.
std::string shard_file_name(const std::string& prefix);
/// The fold table of search_words, as a script object literal.
std::string search_fold_table();
/// Every file of the search data for people in name order: index.js (the
/// list of word files and the fold table), the word files "w-*.js" and the
/// people files "p-N.js".
search_files make_search_files(const std::vector<search_person>& people);

}  // namespace treeweft
