// The pages of the modern site beyond those of people: places, families,
// sources and the statistics. What they show is gathered once, before any
// page is written, from the public people with pages only: a private
// person gives no row, no place, no count and no citation.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "builtin_templates.h"
#include "database.h"
#include "template_analysis.h"

namespace treeweft {

/// At most this many events on one page of a place, and rows on one page
/// of a source; later ones go to further pages.
constexpr size_t rows_per_page = 1000;

struct site_place;

/// One event at a place: a row of the place's page.
struct place_event {
  event_structure* event = nullptr;
  individual_record* person = nullptr;   // the person, or a family's first public partner
  individual_record* partner = nullptr;  // a family event's other public partner
  family_record* family = nullptr;       // for an event of a family
  long date_key = 0;                     // sort_key_of_date of the event's date
  place_event* next = nullptr;           // the next row of the same page
};

/// One page of a place: its events first to end (a place with more than
/// rows_per_page of them has several).
struct place_page {
  site_place* place = nullptr;
  size_t first = 0, end = 0;
  int number = 0;    // from 0
  std::string file;  // the page's path in the site, lower case
};

/// One level of the place hierarchy: "Boston, Suffolk, Massachusetts, USA"
/// is Boston under Suffolk under Massachusetts under USA. The root stands
/// for the whole world and is places.htm.
struct site_place {
  std::string name;       // its own part: "Boston"; "" for the root
  std::string full_name;  // the normalized text of it: "Boston, Suffolk, Massachusetts, USA"
  site_place* parent = nullptr;
  site_place* first_child = nullptr;  // children in name order
  site_place* next_sibling = nullptr;
  std::vector<place_event> events;  // its own, by date
  std::vector<place_page> pages;    // at least one
  long count = 0;                   // events here and in every place under it
  bool located = false;             // the first good MAP of its events gave these
  double latitude = 0, longitude = 0;
};

/// A family with a page: one public partner at least.
struct site_family {
  family_record* family = nullptr;
  std::string file;
};

/// A source with a page, and everyone public who cites it.
struct source_citer {
  individual_record* person = nullptr;  // the person citing, or a family's partner
  family_record* family = nullptr;      // set when a family or its event cites it
  event_structure* event = nullptr;     // set when an event's citation
  const struct xref* citation = nullptr;
  source_citer* next = nullptr;  // the next row of the same page
  bool new_person = false;       // the first row of its page or of its person
};

struct source_page {
  struct site_source* source = nullptr;
  size_t first = 0, end = 0;
  int number = 0;
  std::string file;
};

struct site_source {
  source_record* source = nullptr;
  size_t position = 0;               // in site.sources, which are in title order
  std::vector<source_citer> citers;  // grouped by person, in name order
  std::vector<source_page> pages;    // at least one
};

/// A repository that holds a source with a page.
struct site_repository {
  repository_record* repository = nullptr;
  std::string file;
  std::vector<struct xref> sources;  // its sources with pages, by title
};

/// One row of a table of the statistics page.
struct site_figure {
  std::string label{};                  // what the row is about
  std::string value{};                  // its figure
  individual_record* person = nullptr;  // the person it is about, if one
  family_record* family = nullptr;      // the family it is about, if one
  std::string link{};                   // a page it links to, in the site
  std::string extra{};                  // a second figure (average age)
  const site_figure* next = nullptr;
};

/// The figures of statistics.htm, public people only.
struct site_statistics {
  bool gathered = false;
  std::string people, families, places, sources;
  std::vector<site_figure> births;         // the earliest and the latest
  std::vector<site_figure> centuries;      // by century of birth: people, average age
  std::vector<site_figure> surnames;       // the 30 commonest, with their counts
  std::vector<site_figure> oldest;         // the 10 oldest at death
  std::vector<site_figure> most_children;  // the 10 families with most children
};

/// A place line of an event and the place it names.
using place_line = std::pair<const place_structure*, site_place*>;

/// A family record and its page.
using family_page = std::pair<const family_record*, const site_family*>;

/// Everything the site pages need, gathered by gather_site_pages.
struct site_pages_state {
  bool gathered = false;
  std::vector<std::unique_ptr<site_place>> places;  // [0] is the root
  std::vector<place_line> place_of;                 // by place line, each once
  std::vector<site_family> families;
  std::vector<family_page> family_of;  // by record
  std::vector<std::unique_ptr<site_source>> sources;
  std::unordered_map<const source_record*, const site_source*> source_of;
  std::vector<std::unique_ptr<site_repository>> repositories;
  std::unordered_map<const repository_record*, const site_repository*> repository_of;
  site_statistics statistics;
};

extern site_pages_state site;

/// A place's text with each comma-separated part trimmed and its blank runs
/// made one, joined by ", "; empty parts are dropped ("Boston , Suffolk,,
/// USA" is "Boston, Suffolk, USA").
std::string normalized_place(std::string_view text);

/// The parts of a normalized place text, the widest first: "Boston,
/// Suffolk, USA" gives USA, Suffolk, Boston.
std::vector<std::string> place_levels(std::string_view normalized);

/// A file-name stem made from a text: ASCII letters in lower case and
/// digits stand for themselves, other bytes as two hex digits after runs of
/// others become one "-"; never empty, at most about 80 bytes. A name that
/// Windows keeps for a device ("con") ends in "-" ("con-").
std::string name_stem(std::string_view text);

/// The degrees of a LATI (`latitude`) or LONG text: a decimal number
/// with an N/S (E/W) letter or a sign before it, "N59.8586", "-33.5";
/// false for anything else or beyond 90 (180) degrees.
bool read_coordinate(const char* text, bool latitude, double& degrees);
/// Degrees as a short decimal text: "59.8586", "-33.5".
std::string coordinate_text(double degrees);
/// The place's coordinates on OpenStreetMap; "" for a place without.
std::string openstreetmap_url(const site_place& p);
/// An inline SVG map of the located places in p and under it, a dot each
/// linked to its page over a graticule; "" when none is located.
std::string place_map(const site_place& p);

/// "xx/": two lower-case hex digits, the low byte of the FNV-1a hash of key.
std::string hash_folder(std::string_view key);

/// A number that orders dates: year, month and day; undated or yearless
/// dates come after every dated one.
long sort_key_of_date(const char* date);

/// Whether r shows on the site pages: it has a page and is not private.
bool is_public_person(const individual_record* r);

/// Gathers places, families and sources from the database, which must be
/// numbered; under -m only. Idempotent.
void gather_site_pages();
/// Drops what gather_site_pages made, for a new database.
void forget_site_pages();

/// The page of the place named at p, or null when it has none.
const place_page* page_of_place(const place_structure* p);
/// The page of f, or null when it has none.
const site_family* page_of_family(const family_record* f);
/// The first page of s, or null when it has none.
const source_page* page_of_source(const source_record* s);
/// The page of r, or null when it has none.
const site_repository* page_of_repository(const repository_record* r);
/// The figures of the statistics page, worked out on first use (the person
/// index must be built).
const site_statistics& statistics();

/// The names of f's public partners, joined by " & ".
const char* partner_names(const family_record* f);
/// f's public children, as a list of cross-references to individuals made
/// for the page being made.
struct xref* public_children(const family_record* f);
/// f's own source citations, then those of its events, likewise.
struct xref* family_citations(const family_record* f);

/// The URL of the file at `file` in the site from the page being made.
std::string url_on_page(const std::string& file);

// The kinds of file of these pages, as output_kinds() lists them.
struct output_plan;
bool site_pages_wanted();
long count_place_pages();
long count_family_pages();
long count_source_pages();  // sources.htm and the repositories included
void place_page_names(std::vector<name_pattern>& out);
void family_page_names(std::vector<name_pattern>& out);
void source_page_names(std::vector<name_pattern>& out);
const char* place_template_text();
const char* family_template_text();
const char* source_template_text();
void plan_place_pages(output_plan& plan);
void plan_family_pages(output_plan& plan);
void plan_source_pages(output_plan& plan);
void statistics_names(std::vector<name_pattern>& out);
const char* statistics_template_text();
void plan_statistics_page(output_plan& plan);

}  // namespace treeweft
