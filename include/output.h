// Page generation: file names and URLs, the page writers, built-in
// templates, pedigree charts and the GENDEX file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "database.h"

namespace treeweft {

// Built-in templates.
constexpr int individual_template_base_size = 5;
extern const char* individual_template_base[individual_template_base_size];
/// Piece 3 used when individual pages lie in subdirectories.
extern const char* const individual_template_subdirectory_piece;
extern const char* const builtin_index_template;
extern const char* const builtin_surname_template;

/// An identifier from the input as a file-name-safe text: letters, digits,
/// "_" and "-" stand for themselves, every other byte becomes "~" and two
/// lower-case hex digits. Page names, links and "!INCLUDE @" all use it.
/// A missing or empty identifier gives "~", never an empty (hidden) name.
std::string safe_name(const char* id);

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

// Include files.
/// The names of one directory, A to Z folded to a to z.
struct directory_listing {
  bool read = false;    // names holds what the directory held when read
  bool usable = false;  // the listing decides; false: every name is tried
  std::unordered_set<std::string> names;
};

/// What is known of the directories that include names lie in. The working
/// directory does not change during a run, and only the run adds files.
struct include_files_state {
  // By device and inode, so that two paths of one directory share a listing.
  std::map<std::pair<uint64_t, uint64_t>, directory_listing> listings;
  // Directories named by includes, "" the working one; null: no directory there.
  std::unordered_map<std::string, directory_listing*> directories;
  std::vector<std::string> missing;            // the paths held as null
  directory_listing unknown{true, false, {}};  // a directory that could not be examined
  bool any_read = false;                       // some listing has been read
  bool disabled = false;                       // a file was created by a path not followed
  // The directory of the file created last and its listing, when it has one.
  std::string noted_directory;
  directory_listing* noted_listing = nullptr;
  bool noted_known = false;
};

/// Opens the file an include names for reading, or gives null when it cannot
/// be opened. A plain relative name that the listing of its directory lacks
/// gives null without an attempt.
FILE* open_include_file(const std::string& name);
/// Notes that the run created the file at path, for the listings read before.
void note_created_file(const std::string& path);
/// The same for a directory, whose own listing may have been missing.
void note_created_directory(const std::string& path);

/// Page files open across calls. Consecutive individuals that share a file
/// are written through one open stream.
struct output_state {
  FILE* individual_file = nullptr;  // the file of the last individual written
  std::string individual_path;      // its path
  std::string last_directory;       // the subdirectory made last
  include_files_state includes;
};

extern output_state output;

/// Writes (or appends to) the file holding rt's page.
void output_individual(individual_record* rt);
/// Finishes the individual pages: closes a shared file still open.
void finish_individual_output();
/// Writes the page of inp and of every descendant that has children.
void output_index(index_node* inp);
/// Writes the surname page for the list starting at inp.
void output_surnames(index_node* inp);

// Pedigree charts.
/// Draws the ancestor chart of rt, depth (0 to 15) generations back, as a
/// preformatted block. An absent rt writes nothing.
void output_pedigree(FILE* ofile, individual_record* rt, int depth);
/// Raises widths[0] to the displayed length of rt's name plus 2, and each
/// later entry likewise for rt's ancestors of that generation, depth
/// generations back.
void compute_pedigree_widths(const individual_record* rt, int depth, std::span<int> widths);
/// Draws rt (which may be absent) at generation curdepth with its ancestors
/// up to generation maxdepth; bit k of parities is set when the ancestor of
/// generation k + 1 on the path is a mother.
void output_pedigree_info(FILE* ofile, individual_record* rt, int maxdepth,
                          std::span<const int> widths, int curdepth, uint16_t parities);
/// Writes indiv's linked name field: hdr, the displayed name, then
/// underscores up to width characters.
void output_pedigree_name(FILE* ofile, individual_record* indiv, int width, const char* hdr);
/// Writes the connector columns in front of a name field of generation
/// curdepth.
void pedigree_indent(FILE* ofile, std::span<const int> widths, int curdepth, uint16_t parities);

// GENDEX file.
void output_gendex(individual_record* rt);

}  // namespace treeweft
