// Thumbnails of the pictures a site shows: small JPEG files made with
// libvips, named by a key of the picture's bytes so that a run over
// unchanged pictures makes none again. The Windows build has no libvips:
// there every picture is linked as it is.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// The longest side of a thumbnail, in pixels, unless the caller asks for
/// another.
inline constexpr int default_thumbnail_side = 400;

/// Starts the picture library, once per process: later calls do nothing.
/// Safe from any thread. False where no thumbnails can be made (a build
/// without libvips, or a library that would not start). make_thumbnail
/// calls it itself.
bool start_thumbnails();

/// Stops the picture library at the end of the process and frees what it
/// holds; no thumbnail can be made after it.
void stop_thumbnails();

/// 16 lower-case hex digits from a 64-bit hash of the bytes of the regular
/// file at path (a path on disk, a link followed); empty when it cannot be
/// read. The same bytes give the same key on every system and in every run.
std::string content_key(const std::string& path);

/// "KEY-SIDE.jpg", the file name of the thumbnail of the picture whose
/// content key is KEY.
std::string thumbnail_name(std::string_view key, int longest_side);

enum class thumbnail_result {
  made,         // dest holds the thumbnail
  kept,         // a file stood at dest already and was left as it is
  failed,       // dest could not be created or written: reported, the run fails
  unreadable,   // the source is no picture the library can decode, or too large
  unavailable,  // this build makes no thumbnails
};

/// Makes the thumbnail of the picture at source (a path on disk) as the site
/// file dest (a path in the site, as write_output_file takes it): its longest
/// side at most longest_side, never enlarged, turned as its EXIF orientation
/// says, in sRGB, transparency laid on white, as JPEG without metadata.
/// dest's folder must exist (create_output_directory).
/// A regular file that stands at dest already is kept, unread: a caller that
/// names dest by the source's content key (thumbnail_name) gets a new name
/// for a changed picture; one that keeps a name removes a stale dest first.
/// dest counts as a file the run produces (-r) and as one finished file
/// whether made or kept. Safe to call from several threads at
/// once; prints nothing but the failure to create or write dest.
thumbnail_result make_thumbnail(const std::string& source, const std::string& dest,
                                int longest_side = default_thumbnail_side);

/// The line for a picture that gave `unreadable`, printed once for each
/// file: console_printf(thumbnail_unreadable_format, path).
inline constexpr const char* thumbnail_unreadable_format =
    "No thumbnail for %s: it cannot be read as a picture\n";

}  // namespace treeweft
