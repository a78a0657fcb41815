// The modern site: its templates, the selectors its pages need, the
// ancestor chart in boxes, the stylesheet, the search page and its data.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "database.h"
#include "page_stream.h"

namespace treeweft {

// Selector helpers. Texts stay valid until the next few selectors are run.
/// "(1313–1345)" from the person's birth (or christening) and death (or
/// burial) dates; "" when neither gives a year.
const char* person_life_span(const individual_record* r);
/// The name as the pages show it (NAME with runs of blanks as one and none
/// at the ends).
const char* shown_name(individual_record* r);
/// The other children of the first family r is a child in, as a list of
/// cross-references to individuals; it lasts while the page is made.
struct xref* siblings_of(const individual_record* r);
/// The source citations of r, of r's events and of the events of r's own
/// families, in that order; numbered from 0 by citation_number.
struct xref* citations_of(const individual_record* r);
/// The position of a citation in the list of the page's individual; -1
/// when it is not there.
int citation_number(const struct xref* x);
/// The other spouse of a family as seen from the page's individual.
individual_record* spouse_in(const family_record* f);
/// "../" once for each directory between r's page and the top of the site.
const char* path_to_top(const individual_record* r);
/// The date in words, kept for the page.
const char* readable_date_text(const char* date);
/// Links to the person's records at the authorities its EXID lines name by
/// a known TYPE ("FamilySearch LZ9X-ABC"), as markup separated by commas;
/// "" when there are none or the person is private.
std::string external_links(const individual_record* r);
/// The note as markup for a page: an HTML note through allowed_html, a
/// plain one escaped with a line break before each continuation.
std::string note_markup(const note_structure* note);
/// The number of individuals from the node's first to its last, in decimal.
const char* count_under(const index_node* n);
/// The first letter of the surname of the node's first individual, upper case.
const char* surname_initial(const index_node* n);
/// The initial page of a surname entry of the modern index, from the top
/// of the site; "" for any other node.
const char* initial_page_url(const index_node* n);
/// The first page of a surname entry of the modern index; "" for others.
const char* surname_page_url(const index_node* n);
/// 1 when the initial differs from that of the node before it.
int16_t starts_initial(const index_node* n);

/// The event's printable name with only its first letter in capitals.
const char* event_label(const event_structure* e);
/// The surname entries that each begin an initial, as a list of their own.
index_node* initials_list();

// Facts, other names, ages and grouped citations (modern_facts.cc).
/// The fact's name in words ("Occupation"); an EVEN, FACT or IDNO by its
/// TYPE, another name by its TYPE in words, an association by its RELA.
const char* fact_label(const event_structure* f);
/// The TYPE of a fact whose label is not made of it; "" otherwise.
const char* fact_kind(const event_structure* f);
/// The fact's own text; a name as the pages show names.
const char* fact_value(const event_structure* f);
/// A text of the fact's details; "" when absent.
const char* fact_part(const event_structure* f, const char* fact_details::*part);
/// "aged 78" from the fact's AGE; "" when it has none.
const char* fact_age(const event_structure* f);
/// The value, the kind in brackets, the age, the cause, the address and the
/// notes of a fact, "; " between them: "Vicar (Parish); aged 40".
const char* fact_details_text(const event_structure* f);
/// "died aged 78" from the AGE of r's death or from its birth and death
/// dates; "" when they do not tell it.
const char* death_age(const individual_record* r);
/// Whole years from one plain date ("10 JUN 1825") to another; -1 when the
/// two do not tell them (a year alone, a date with a qualifier).
int whole_years_between(const char* from, const char* to);
/// r's life among its nearest relatives as a table: r's own facts and those
/// of its families, and the births, marriages and deaths of its parents,
/// siblings, spouses and children that fall within r's life, in date order,
/// each with r's age when the dates tell it; r's undated facts after them
/// under "Undated", in the order of the file. Private relatives add no row
/// and a private r has no table. "" when there is no row.
std::string timeline_markup(individual_record* r);

/// The sources cited on the page of r (the page's individual), one entry
/// per source in the order they are first cited; null for anyone else.
struct xref* cited_sources(const individual_record* r);
/// The page's citations of the source of an entry of cited_sources.
struct xref* citation_group(const struct xref* x);
/// "2" for the only citation of the page's second source, "2a", "2b" ...
/// when it is cited several times; "" for a citation not on the page.
const char* citation_mark(const struct xref* x);
/// A part of what a citation (or a copy of one made for the page) says.
const char* citation_part(const struct xref* x, const char* citation_detail::*part);
/// The citation's QUAY in words.
const char* citation_quality(const struct xref* x);
/// The citation a copy made for the page stands for; x itself otherwise.
const struct xref* original_citation(const struct xref* x);
/// Notes that copy, made for this page, stands for original.
void note_citation_copy(const struct xref* copy, const struct xref* original);

/// Draws r's ancestors, depth generations back, as nested boxes: each known
/// person linked and labelled with name and life span, each unknown one an
/// empty box.
void output_ancestor_chart(page_stream& page, individual_record* r, int depth);

/// r's descendants, depth generations down, as a section headed
/// "Descendants" of nested lists: each family
/// with the spouse linked and the year of the marriage, its children linked
/// with their life spans. A person met again is written once more with
/// "(see above)"; after 500 people the rest are counted. Private people are
/// left out, and a private r has none. "" when there is nothing to show.
std::string descendants_markup(individual_record* r, int depth);
void output_descendants(page_stream& page, individual_record* r, int depth);

/// Finds the home person of -a among the individuals and walks its
/// relations; false, after "Home person '%s' not found", when there is no
/// such person. True at once without -a.
bool find_home_person();
/// "third cousin once removed", "half-brother", "great-grandfather" for a
/// relative up generations below the common ancestor on the home person's
/// side and down on the other, by sex ('M', 'F' or 0), in the site's
/// language; line as kin_path has it, for the languages that name a
/// relative by its line.
std::string blood_relationship(int up, int down, bool half, char sex, std::string_view line = {});
/// "Relationship to Anna BERG: third cousin once removed" for r, the nearer
/// of its relations to the home person (a spouse of a relative as "wife of
/// grandson Gustav BERG"); "" for the home person, anyone unrelated, and
/// when r or the home person is private. Private people are never walked
/// through.
const char* relationship_text(individual_record* r);
/// Whether ancestors.htm is written: -m with -a.
bool ancestors_page_wanted();
/// ancestors.htm: the home person's ancestors by Ahnentafel number.
std::string ancestors_page_text();
/// `<a href="TOPancestors.htm">Ancestors of Anna BERG</a>`, where top is
/// the way from the page to the top of the site; "" without -a and when
/// the home person is private.
std::string ancestors_link(const char* top);
/// Whether r is the home person of -a.
bool is_home_person(const individual_record* r);

struct selector_name;
/// What resolve_selector gives for name, found once and kept.
const selector_name& resolved_selector(const char* name);
/// The text that the individual selector called name gives for r, through
/// the same tables the templates use; "" when there is no such selector.
std::string individual_text(individual_record* r, const char* name);
/// The name as the pages show it: runs of blanks as one, none at the ends.
std::string collapse_blanks(const std::string& name);

/// Writes a file of the site at path, with its "Creating" line; false, after
/// a message, when it could not be made.
bool write_site_file(const std::string& path, const std::string& text);

/// The head of a page one folder below the top, up to <main>, and the end
/// of every page, as the built-in templates write them.
extern const char* const modern_head_one_down;
extern const char* const modern_page_tail;

/// Writes style.css, search.htm and the search script. False when a file
/// could not be written.
bool write_site_assets();
/// Makes the search data (search/*.js) for every individual with a page,
/// once names and page names are final, so that its files are counted
/// before any file is written.
void prepare_search_data();
/// The files prepare_search_data made.
long count_search_files();
/// Writes those of them in [first, end), after write_site_assets, and lets
/// them go; several threads may write apart stretches at once. False when
/// a file could not be written.
bool write_search_data(size_t first, size_t end);

}  // namespace treeweft
