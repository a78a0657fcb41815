// Page generation: file names and URLs, the page writers, built-in
// templates, pedigree charts and the GENDEX file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "file_writer.h"
#include "page_stream.h"

namespace treeweft {

/// The templates of the index pages and of the surname page: -T and -S, or
/// the built-in ones.
const char* index_template_text();
const char* surname_template_text();

/// An identifier from the input as a file-name-safe text: letters, digits,
/// "_" and "-" stand for themselves, every other byte becomes "~" and two
/// lower-case hex digits. Page names, links and "!INCLUDE @" all use it.
/// A missing or empty identifier gives "~", never an empty (hidden) name,
/// and a name that Windows keeps for a device (CON, NUL, COM1, ...) has its
/// first letter written so too ("~43ON").
std::string safe_name(const char* id);
/// Whether Windows keeps name, in any case, for a device (CON, PRN, AUX,
/// NUL, COM0 to COM9, LPT0 to LPT9), so that no file can have it.
bool is_device_name(std::string_view name);
/// safe_name(id), cut to a hash-ended name when too long for a file system.
std::string fitted_safe_name(const char* id);
/// The 64-bit FNV-1a hash of the bytes of text.
uint64_t hash_of(std::string_view text);

/// The base name of the files of the individual identified by id (its page
/// with "-n 0" and its "!INCLUDE @" files): id itself when it is plain (only
/// letters, digits, "_" and "-"), short, no device name and has no case
/// twin; else its safe
/// name, in which an identifier with a case twin also writes its upper-case
/// letters as "~" and hex digits, and a name too long for a file system is
/// cut and ends in "~~" and a hash of the whole identifier.
std::string identifier_base_name(const char* id);
/// True when id itself is its base name, which is the common case.
bool is_own_base_name(const char* id);
/// id as written into pages and GENDEX.txt (link fragments, anchors, the
/// XREF value): id itself when it is plain, else its safe name. Null for a
/// null id. The text lives until forget_identifier_names.
const char* shown_identifier(const char* id);
/// Finds which individuals have a case twin, with up to `threads` threads,
/// unless that is known already; identifier_base_name otherwise finds them
/// on first use.
void settle_case_twins(int threads);
/// Drops what is known of the identifiers of the database, for a new one.
void forget_identifier_names();

/// file_template applied to base: each "%s" becomes base, "%%" one "%";
/// every other character, "%" included, is copied.
std::string apply_file_template(const std::string& base);
/// The file holding rt's page (rt may be absent), relative to the working
/// directory: the path that links name, in lower case.
std::string individual_file(const individual_record* rt);
/// The file of the index page numbered id (0: the root), in lower case.
std::string index_file(int id);
/// The file of the surname page, in lower case.
std::string surname_file();

/// Forms into dest the URL of the record in interp.current_value, as seen
/// from an index page (doing_index 1) or an individual page.
void construct_url(std::string& dest);
/// The URL of r's page (r may be absent), as seen from an index page or an
/// individual page; the interpreter's registers are left as they are.
std::string individual_url(const individual_record* r, bool from_index_page);
/// The URL of r's page as individual_url forms it, worked out afresh
/// rather than taken from the person cache.
std::string uncached_individual_url(const individual_record* r, bool from_index_page);

/// The single-thread writer's individual file: consecutive individuals that
/// share a file are gathered, and the file is written by
/// write_individual_file when the next file begins.
struct output_state {
  std::vector<individual_record*> gathered;  // the individuals of that file
  std::string gathered_path;                 // its path
  page_stream individual_page;               // where it is rendered
  page_stream page;                          // an index page, surname page or GENDEX.txt
  std::string last_directory;                // the subdirectory made last
};

extern output_state output;

/// Hands a rendered file to the writer and notes it for the include
/// listings; false when no file could be made (the caller reports that).
bool publish_page(output_file& file, page_stream& out);

/// Makes the folder of the individual page at path, unless it is
/// last_directory (the folder made last), which it then becomes.
void make_page_directory(const std::string& path, std::string& last_directory);
/// Makes the folder of individual pages `folder` (relative to the output
/// folder; under -k one below p/).
void make_page_folder(const std::string& folder);

/// Runs the individual template for rt into out.
void render_individual(individual_record* rt, page_stream& out);

/// Writes (or appends to) the file holding rt's page: rt is gathered with
/// the individuals before it that share the file, which is written when the
/// next file begins.
void output_individual(individual_record* rt);
/// Finishes the individual pages: writes the file still being gathered.
void finish_individual_output();
/// Writes the page of inp and of every descendant that has children.
void output_index(index_node* inp);
/// Writes the surname page for the list starting at inp.
void output_surnames(index_node* inp);

// The same pages one at a time, rendered in out, for threads that each
// write some of them.
/// Writes the page of inp, which has children; false when it could not be
/// made (its descendants are then left out).
bool write_index_page(index_node* inp, page_stream& out);
void write_surname_page(index_node* inp, page_stream& out);
/// The modern site's home page for a tree with no people (inp, the root,
/// has no children): its template runs with no one to list.
void write_empty_home_page(index_node* inp, page_stream& out);
/// Whether r's page begins its file rather than being added to it.
bool begins_file(const individual_record* r);
/// Writes the file of the consecutive individuals `people`, which share it;
/// begins_file when the first of them begins the file, else they are added
/// to what it holds.
void write_individual_file(std::span<individual_record* const> people, bool begins_file,
                           page_stream& out);
void write_gendex(individual_record* rt, page_stream& out);

// Pedigree charts.
/// Draws the ancestor chart of rt, depth (0 to 15) generations back, as a
/// preformatted block. An absent rt writes nothing.
void output_pedigree(page_stream& out, individual_record* rt, int depth);
/// Raises widths[0] to the displayed length of rt's name plus 2, and each
/// later entry likewise for rt's ancestors of that generation, depth
/// generations back.
void compute_pedigree_widths(const individual_record* rt, int depth, std::span<int> widths);
/// Draws rt (which may be absent) at generation curdepth with its ancestors
/// up to generation maxdepth; bit k of parities is set when the ancestor of
/// generation k + 1 on the path is a mother.
void output_pedigree_info(page_stream& out, individual_record* rt, int maxdepth,
                          std::span<const int> widths, int curdepth, uint16_t parities);
/// Writes indiv's linked name field: hdr, the displayed name, then
/// underscores up to width characters.
void output_pedigree_name(page_stream& out, individual_record* indiv, int width, const char* hdr);
/// Writes the connector columns in front of a name field of generation
/// curdepth.
void pedigree_indent(page_stream& out, std::span<const int> widths, int curdepth,
                     uint16_t parities);

// GENDEX file.
void output_gendex(individual_record* rt);

}  // namespace treeweft
