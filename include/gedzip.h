// GEDZIP archives (.gdz): a zip archive holding gedcom.ged and the media
// files it names, read by a small strict reader of our own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace treeweft {

/// One file of an archive, as its central directory describes it.
struct zip_entry {
  std::string name;          // the path in the archive, "/" between folders, UTF-8
  uint64_t data_offset = 0;  // where its stored or deflated bytes begin
  uint32_t compressed_size = 0;
  uint32_t size = 0;
  uint32_t crc = 0;
  uint16_t method = 0;  // 0 stored, 8 deflated
};

/// Bounds that every archive read keeps to; the defaults suit real ones.
struct zip_limits {
  uint64_t max_entry_size = uint64_t{1} << 31;  // an entry unpacked: 2 GiB
  uint64_t max_total_size = uint64_t{1} << 36;  // all entries unpacked: 64 GiB
  uint32_t max_ratio = 1100;  // unpacked per packed byte: deflate gives 1032 at most
  size_t max_entries = 1 << 20;
};

/// What reading an archive found: its entries, or the reason it cannot be read.
struct zip_archive {
  std::vector<zip_entry> entries;
  std::string error;  // empty when the archive was read
};

/// Whether bytes start as a zip archive does ("PK\3\4").
bool looks_like_zip(std::string_view bytes);

/// The entries of the archive in bytes, checked against limits: every entry
/// name must be a relative path without "..", a drive letter or a
/// backslash, no two alike; every entry stored or deflated, unencrypted and
/// within the bounds, its data within the archive.
zip_archive read_zip_directory(std::string_view bytes, const zip_limits& limits = {});

/// The unpacked bytes of entry e of the archive in bytes into out, its size
/// and CRC checked; false with the reason in error when they cannot be had.
bool read_zip_entry(std::string_view bytes, const zip_entry& e, std::string& out,
                    std::string& error);

/// The GEDCOM data of a GEDZIP archive: gedcom.ged unpacked into out, and
/// the other entries kept as the media of the input called name; false with
/// the reason in error for an archive that cannot be read.
bool read_gedzip(std::string_view bytes, const char* name, std::string& out, std::string& error,
                 const zip_limits& limits = {});

/// The entries of the GEDZIP archives read in this run other than
/// gedcom.ged, with the archive each came from: the media files that its
/// FILE lines name by their paths in the archive, which the modern site
/// copies (media.h) by reading the archive again.
struct gedzip_media {
  std::string archive;  // the input's name
  zip_entry entry;
};
const std::vector<gedzip_media>& gedzip_media_entries();
/// Empties that list, for a new run.
void forget_gedzip_media();

}  // namespace treeweft
