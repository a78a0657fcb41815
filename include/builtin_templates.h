// The built-in template texts: those of the classic pages and those of the
// modern site, for the driver (which chooses among them and prints them)
// and the page writers.
#pragma once

namespace treeweft {

/// The classic individual template, in pieces joined by
/// join_individual_template.
constexpr int individual_template_base_size = 5;
extern const char* individual_template_base[individual_template_base_size];
/// Piece 3 used when individual pages lie in subdirectories.
extern const char* const individual_template_subdirectory_piece;
/// Piece 3 used when individual pages lie two directories deep (-k).
extern const char* const individual_template_stable_piece;
extern const char* const builtin_index_template;
extern const char* const builtin_surname_template;

/// The modern site's templates.
extern const char* const modern_individual_template;
extern const char* const modern_index_template;
extern const char* const modern_surname_template;

}  // namespace treeweft
