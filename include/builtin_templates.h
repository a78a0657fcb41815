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

/// The templates of the modern site's own pages.
extern const char* const site_place_template;       // places.htm and each place
extern const char* const site_family_template;      // each family
extern const char* const site_source_template;      // each source
extern const char* const site_sources_template;     // sources.htm
extern const char* const site_repository_template;  // each repository
extern const char* const site_statistics_template;  // statistics.htm

/// The templates those pages are made with: the built-in ones unless the
/// options gave others.
struct site_template_texts {
  const char* place = site_place_template;
  const char* family = site_family_template;
  const char* source = site_source_template;
  const char* sources = site_sources_template;
  const char* repository = site_repository_template;
  const char* statistics = site_statistics_template;
};
extern site_template_texts site_templates;

}  // namespace treeweft
