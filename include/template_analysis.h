// Whether the pages of a run may be written in any order, decided once from
// its templates and settings.
#pragma once

#include <string_view>
#include <vector>

namespace treeweft {

/// One piece of a file-name pattern: a character (A to Z matching a to z),
/// one or more digits, one or more characters other than "/", or an
/// identifier in its file-name form (letters, digits, "_", "-" and "~"; none
/// at all where an individual has no identifier).
struct name_token {
  enum kind_type : char { literal, digits, any, identifier } kind = literal;
  char c = 0;  // literal
};
using name_pattern = std::vector<name_token>;

/// Appends the characters of text to p.
void add_literal(name_pattern& p, std::string_view text);
/// The characters of text, then one token of kind tail unless that is a
/// literal.
name_pattern literal_name(std::string_view text, name_token::kind_type tail = name_token::literal);
/// a followed by b.
name_pattern joined_names(name_pattern a, const name_pattern& b);
/// file_template applied to base, as page names are made.
name_pattern page_file_name(const name_pattern& base);

/// True when some name fits both patterns.
bool patterns_meet(const name_pattern& a, const name_pattern& b);

/// The names, relative to the output root, of every file a run with these
/// settings may write: those of every kind in output_kinds().
std::vector<name_pattern> written_file_patterns();

/// True when nothing that one page of the template `text` does can change
/// another page: each variable is reset before any other use, every IF and
/// WHILE is closed on the page, every control line is well formed and no
/// value is taken from the expression before. The names of its includes,
/// with "@" as any identifier, are added to includes.
bool template_is_independent(const char* text, std::vector<name_pattern>* includes);

/// True when the run's pages may be written in any order, by several
/// threads: every template is independent, and no include may read a file
/// that the run writes.
bool pages_are_independent();

}  // namespace treeweft
