// The names of relationships in the site's language. Each language has a
// rule table of its own words: the direct lines and the uncles and nephews
// by generations, the cousins by degree, how a language says "removed" and
// "half", and a plain descriptive form for what its words do not reach.
// Swedish names a relative by the line through which it is reached
// ("farfars bror", "brorsons dotter") and so builds its names as chains.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace treeweft {

/// A word for a man, for a woman and for a person whose sex is unknown.
struct sexed_words {
  const char* male;
  const char* female;
  const char* either;
};

/// Two neighbours of a Swedish chain that make one word: "far" + "bror"
/// is "farbror". Kinds are 'P' parent, 'C' child, 'S' sibling; sexes 'M',
/// 'F' or 'U'.
struct kin_compound {
  char kind1, sex1, kind2, sex2;
  const char* word;
};

/// The words of a language that names relatives as chains of steps.
struct kin_chain_words {
  sexed_words parent, child, sibling, half_sibling;
  std::span<const char* const> cousins;  // by degree: first, second, ...
  const char* half_cousin;               // "%1" the cousin word
  std::span<const kin_compound> compounds;
  size_t longest;  // the most words a chain may have
};

/// The rule table of one language. Patterns hold "%1" (and "%2") where
/// their comments say.
struct kinship_terms {
  const char* code;
  std::span<const sexed_words> ancestors;  // parent, grandparent, ...
  sexed_words ancestor_beyond;             // %1: the generations up
  std::span<const sexed_words> descendants;
  sexed_words descendant_beyond;  // %1: the generations down
  sexed_words siblings, half_siblings;
  std::span<const sexed_words> uncles;   // parent's sibling, grandparent's, ...
  sexed_words uncle_beyond;              // %1: the generations of the ancestor
  std::span<const sexed_words> nephews;  // sibling's child, grandchild, ...
  sexed_words nephew_beyond;             // %1: the generations below the sibling
  // Where the language names a parent's sibling by the parent ("setä",
  // "eno"), and a sibling's child by the sibling: the father's side (a
  // brother's child) first, then the mother's (a sister's); empty if not.
  std::span<const sexed_words> uncles_by_line;
  std::span<const sexed_words> nephews_by_line;
  std::span<const sexed_words> cousins;  // first, second, ...
  sexed_words cousin_beyond;             // %1: the degree, %2: one more
  const char* removed_once;              // %1: the cousin
  const char* removed_more;              // %1: the cousin, %2: the generations
  const char* half;                      // %1: a relation other than a sibling
  sexed_words spouse;                    // husband, wife, spouse
  sexed_words spouse_of;                 // %1: the relative, as `relative` gives it
  const char* relative;                  // %1: the name, %2: the relation
  const kin_chain_words* chains;         // null but for chain languages
};

/// A blood relative as the walk from the home person finds it: up
/// generations to the common ancestor, down from there; line holds the sexes
/// ('M', 'F', else unknown) of the people between, the home person's
/// parent first, then from the common ancestor's child down.
struct kin_path {
  int up = 0;
  int down = 0;
  bool half = false;
  char sex = 0;
  std::string_view line;
};

/// The name of the relation in the site's language ("" for the home person
/// itself); English for a language without a table.
std::string kinship_name(const kin_path& k);
/// A spouse of a relative: "wife of grandson Gustav BERG" for sex 'F', the
/// relative's name and relation; the home person's own when relation is
/// empty ("wife").
std::string spouse_kinship_name(char sex, std::string_view relation, std::string_view name);

}  // namespace treeweft
