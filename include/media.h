// The media of the modern site: the files that OBJE lines name, found by
// their base names in the folder of -M (or in a GEDZIP input), copied into
// media/XX/ (or linked there), with a thumbnail for each picture; the
// portrait and gallery of a person, family or source page, and media.htm.
// Only public people, families with a page and sources with a page are
// looked at: a private person's files are neither copied nor named.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "database.h"
#include "template_analysis.h"

namespace treeweft {

/// Where the bytes of a media file are: a file of the media folder, by its
/// path below it, or an entry of a GEDZIP input.
struct media_source {
  std::string relative;  // "Photos/anna.JPG"; the entry's name for an archive
  int archive = -1;      // the entry's place in gedzip_media_entries(); -1: the folder
};

/// One file of the media folder or an archive that the site shows.
struct site_media {
  media_source source;
  std::string file;           // "media/3f/photos-anna.jpg"
  std::string thumbnail;      // "media/3f/photos-anna.thumb.jpg"; "" for none
  std::string written_as;     // the FILE text of its first reference
  bool picture = false;       // shown as a picture rather than linked
  int width = 0, height = 0;  // the picture's size when a CROP needed it; 0 unknown
};

/// The longest side of a thumbnail, in pixels.
inline constexpr int thumbnail_side = 400;

/// A base name's lower-case extension, letters and digits only ("jpg" of
/// "C:\\Photos\\x.JPG"); "" when it has none.
std::string media_extension(std::string_view path);
/// The part after the last "/" or "\\".
std::string_view media_base_name(std::string_view path);
/// Whether a FILE text is an http or https URL, linked as it is.
bool is_media_url(std::string_view path);
/// Whether a file, by its extension or FORM ("jpg", "image/jpeg"), is a
/// picture.
bool is_picture(std::string_view extension, const char* form);
/// The width and height of a PNG, GIF, JPEG, WebP or BMP picture from its
/// first bytes; false when they do not tell.
bool picture_size(std::string_view head, int& width, int& height);

/// Every file below `folder` (links not followed, into no folder a link
/// leads to, nor into the output folder), by its path below it; the index
/// of a run's -M folder is made once. Names are "/"-separated, in sorted
/// order within each folder.
std::vector<std::string> list_media_folder(const std::string& folder);

/// The entry of `candidates` (paths below the media folder or in an
/// archive) that a FILE text names: the one whose path shares the longest
/// ending with the text's; -1 for none.
int best_media_match(std::string_view written, const std::vector<std::string>& candidates);

/// Finds the media of every public person, family and source with a page,
/// names their files in the site and reports the files not found ("%d media
/// files not found in %s (first: %s)"); under -m only. Idempotent.
void gather_media();
/// Drops what gather_media made, for a new run.
void forget_media();

/// The media of a person, family or source page as markup: the first
/// picture as the portrait, further pictures as a gallery, other files as
/// links; "" when there are none.
std::string person_media_markup(const individual_record* r);
std::string family_media_markup(const family_record* f);
std::string source_media_markup(const source_record* s);
/// " <a href=\"media.htm\">Media</a>" for the home page when media.htm is
/// written; "" otherwise.
std::string media_page_link();

/// Opens the file at `relative` below the media folder, each folder on the
/// way without following a link: the open folder that holds it (to be
/// closed by the caller) and its name; -1 when a folder cannot be opened.
int open_media_folder_of(const std::string& relative, std::string& name);

// The kinds of file of the media, as output_kinds() lists them.
struct output_plan;
bool media_files_wanted();
long count_media_files();
void media_file_names(std::vector<name_pattern>& out);
void plan_media_files(output_plan& plan);
bool media_page_wanted();
void media_page_names(std::vector<name_pattern>& out);
void plan_media_page(output_plan& plan);

}  // namespace treeweft
