// A small strict zip reader for GEDZIP archives: the central directory is
// read and checked whole before any entry is unpacked, and an entry is
// unpacked only to the size its directory gives.
#include "gedzip.h"

#include <zlib.h>

#include <climits>
#include <cstring>
#include <unordered_set>

namespace treeweft {

namespace {

// Unpacks gedcom.ged from a zip archive held in memory and remembers where the other files in it
// lie. read_gedzip drives the steps: read_zip_directory finds the end record and passes each
// central entry through read_central_entry, and read_zip_entry then relies on the offsets and
// sizes checked there. Those offsets count from the start of the archive, so an entry is of use
// only with the same bytes it was read from. The remaining entries, folders aside, stay packed and
// go into one list shared by the whole program. Failures come back as text, and an empty text from
// the checks means success.
constexpr uint32_t local_signature = 0x04034b50;
constexpr uint32_t central_signature = 0x02014b50;
constexpr uint32_t end_signature = 0x06054b50;
constexpr size_t end_size = 22;
constexpr size_t central_size = 46;
constexpr size_t local_size = 30;

// Reads a little-endian number of up to four bytes, last byte first: 50 4b 03 04 gives 0x04034b50.
// Nothing is checked against the end of b, so the caller must know that at + bytes fits.
uint32_t get(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i)
    v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// An entry's name as a message shows it: no control characters.
std::string shown(std::string_view name) {
  std::string out;
  for (char c : name.substr(0, 200))
    out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
  return "'" + out + "'";
}

// Why name cannot be a path in the folder the archive stands for: absolute,
// with a drive letter, a backslash or NUL, or a ".." part; empty when it can.
std::string name_fault(std::string_view name) {
  if (name.empty())
    return "an entry has no name";
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return "entry " + shown(name) + " has a backslash or NUL in its name";
  if (name[0] == '/' || (name.size() >= 2 && name[1] == ':'))
    return "entry " + shown(name) + " is not a relative path";
  // Parts are compared whole, so "a/../b" is refused but "a..b" is not. When no slash is left, end
  // is name.size() and the next start lies past it, which ends the loop.
  for (size_t start = 0; start <= name.size();) {
    size_t end = std::min(name.find('/', start), name.size());
    if (name.substr(start, end - start) == "..")
      return "entry " + shown(name) + " leads out of its folder";
    start = end + 1;
  }
  return "";
}

// The end of central directory record: its offset, or npos when there is
// none that ends the archive exactly.
size_t find_end_record(std::string_view b) {
  if (b.size() < end_size)
    return std::string_view::npos;
  // The comment after the record has a 16-bit length, so the record cannot start earlier than
  // this. The test keeps the subtraction from wrapping in a short archive.
  size_t lowest = b.size() - end_size > 0xFFFF ? b.size() - end_size - 0xFFFF : 0;
  for (size_t at = b.size() - end_size + 1; at-- > lowest;) {
    // The comment length must lead exactly to the end of the archive: with 100 bytes and a 10-byte
    // comment the record is at 68, as 68 + 22 + 10 = 100.
    if (get(b, at, 4) == end_signature && at + end_size + get(b, at + 20, 2) == b.size())
      return at;
  }
  return std::string_view::npos;
}

// Reads the central directory entry at *at into e, moving *at past it.
std::string read_central_entry(std::string_view b, size_t& at, size_t directory_end,
                               size_t data_end, const zip_limits& limits, zip_entry& e) {
  // at moves only once a whole entry is known to fit, so it never passes directory_end and the
  // unsigned subtraction cannot wrap.
  if (directory_end - at < central_size || get(b, at, 4) != central_signature)
    return "its central directory is damaged";
  const uint16_t flags = static_cast<uint16_t>(get(b, at + 8, 2));
  e.method = static_cast<uint16_t>(get(b, at + 10, 2));
  e.crc = get(b, at + 16, 4);
  e.compressed_size = get(b, at + 20, 4);
  e.size = get(b, at + 24, 4);
  const size_t name_length = get(b, at + 28, 2);
  const size_t extra_length = get(b, at + 30, 2);
  const size_t comment_length = get(b, at + 32, 2);
  const uint32_t local_offset = get(b, at + 42, 4);
  const size_t length = central_size + name_length + extra_length + comment_length;
  if (directory_end - at < length)
    return "its central directory is damaged";
  e.name.assign(b.substr(at + central_size, name_length));
  at += length;
  if (std::string fault = name_fault(e.name); !fault.empty())
    return fault;
  // In ZIP64 a field of all ones means that the real value is in the extra field, so it must not
  // be taken as a size or an offset.
  if (e.compressed_size == UINT32_MAX || e.size == UINT32_MAX || local_offset == UINT32_MAX)
    return "entry " + shown(e.name) + " has ZIP64 sizes, which are not read";
  if (flags & 0x41)
    return "entry " + shown(e.name) + " is encrypted";
  if (e.method != 0 && e.method != 8)
    return "entry " + shown(e.name) + " is packed by method " + std::to_string(e.method) +
           ", neither stored nor deflated";
  if (e.method == 0 && e.compressed_size != e.size)
    return "entry " + shown(e.name) + " is stored with two sizes";
  if (e.size > limits.max_entry_size)
    return "entry " + shown(e.name) + " unpacks to " + std::to_string(e.size) +
           " bytes, more than " + std::to_string(limits.max_entry_size);
  // The product is taken in 64 bits so that it cannot wrap. Zero packed bytes count as one: with a
  // max_ratio of 100, both 0 and 1 packed bytes allow 100 unpacked.
  if (e.size > uint64_t{limits.max_ratio} * std::max<uint32_t>(e.compressed_size, 1))
    return "entry " + shown(e.name) + " unpacks to " + std::to_string(e.size) + " bytes from " +
           std::to_string(e.compressed_size) + ", more than any real file";
  // The local header repeats the name; the data follow it, before the
  // central directory.
  if (local_offset > data_end || data_end - local_offset < local_size ||
      get(b, local_offset, 4) != local_signature)
    return "entry " + shown(e.name) + " lies outside the archive";
  // The local extra field may differ in length from the directory's, so the data offset is worked
  // out from the local lengths: a header at 0 with a 10-byte name and no extra field puts the data
  // at 40.
  const size_t local_name = get(b, local_offset + 26, 2);
  const size_t local_extra = get(b, local_offset + 28, 2);
  e.data_offset = local_offset + local_size + local_name + local_extra;
  // The range tests come first, so the name is compared only once it is known to end before
  // data_end.
  if (e.data_offset > data_end || data_end - e.data_offset < e.compressed_size ||
      b.substr(local_offset + local_size, local_name) != e.name)
    return "entry " + shown(e.name) + " lies outside the archive";
  return "";
}

std::vector<gedzip_media>& media_entries() {
  static std::vector<gedzip_media> entries;
  return entries;
}

}  // namespace

// An archive without entries starts with its end record instead, so it gives false here.
bool looks_like_zip(std::string_view bytes) {
  return bytes.size() >= 4 && get(bytes, 0, 4) == local_signature;
}

// On failure error is set and entries is empty, never a partial list. An archive with no entries
// is no failure here.
zip_archive read_zip_directory(std::string_view b, const zip_limits& limits) {
  zip_archive archive;
  const size_t end = find_end_record(b);
  if (end == std::string_view::npos) {
    archive.error = "it is cut short or no zip archive";
    return archive;
  }
  const uint32_t disk = get(b, end + 4, 2), directory_disk = get(b, end + 6, 2);
  const uint32_t here = get(b, end + 8, 2), count = get(b, end + 10, 2);
  const uint32_t directory_size = get(b, end + 12, 4), directory_offset = get(b, end + 16, 4);
  if (count == 0xFFFF || directory_size == UINT32_MAX || directory_offset == UINT32_MAX) {
    archive.error = "its ZIP64 directory is not read";
    return archive;
  }
  if (disk != 0 || directory_disk != 0 || here != count) {
    archive.error = "it is split over several disks";
    return archive;
  }
  // Compared by subtraction, after the offset is known not to exceed end, so no sum can overflow.
  if (directory_offset > end || end - directory_offset < directory_size) {
    archive.error = "it is cut short or its central directory is damaged";
    return archive;
  }
  if (count > limits.max_entries) {
    archive.error = "it has " + std::to_string(count) + " entries, more than " +
                    std::to_string(limits.max_entries);
    return archive;
  }
  std::unordered_set<std::string> names;
  // 64 bits, since the 32-bit sizes of a few entries can already add up to more than 32 bits hold.
  uint64_t total = 0;
  size_t at = directory_offset;
  const size_t directory_end = directory_offset + directory_size;
  for (uint32_t i = 0; i < count; ++i) {
    zip_entry e;
    archive.error = read_central_entry(b, at, directory_end, directory_offset, limits, e);
    if (archive.error.empty() && !names.insert(e.name).second)
      archive.error = "entry " + shown(e.name) + " is there twice";
    total += e.size;
    if (archive.error.empty() && total > limits.max_total_size)
      archive.error =
          "its entries unpack to more than " + std::to_string(limits.max_total_size) + " bytes";
    if (!archive.error.empty()) {
      archive.entries.clear();
      return archive;
    }
    archive.entries.push_back(std::move(e));
  }
  return archive;
}

// Expects an entry that read_zip_directory accepted for the same b, as its offset and size are not
// checked again. When it returns false, out may hold zeros or part of the data and must not be
// used.
bool read_zip_entry(std::string_view b, const zip_entry& e, std::string& out, std::string& error) {
  std::string_view packed = b.substr(e.data_offset, e.compressed_size);
  out.reserve(e.size + 1);  // and the NUL the line reader adds after an input
  out.assign(e.size, '\0');
  if (e.method == 0) {
    out.assign(packed);
  } else {
    z_stream z{};
    // Negative window bits ask zlib for raw deflate data, which is what a zip holds: there is no
    // zlib header or checksum around it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
      error = "the unpacker could not start";
      return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    int status = inflate(&z, Z_FINISH);
    // One byte more than the directory gives tells a lying entry.
    unsigned char extra = 0;
    // The output is full but the stream has not ended. A spare byte lets it go on: if that byte is
    // filled the entry is too long, and if not, the stream may still end properly.
    if (status == Z_BUF_ERROR && z.avail_out == 0) {
      z.next_out = &extra;
      z.avail_out = 1;
      status = inflate(&z, Z_FINISH);
      if (z.avail_out == 0) {
        inflateEnd(&z);
        error = "entry " + shown(e.name) + " unpacks to more than its " + std::to_string(e.size) +
                " bytes";
        return false;
      }
    }
    // A stream that ends early would leave some of the zeros from assign at the end of out, so the
    // length must match too.
    const bool whole = status == Z_STREAM_END && z.total_out == e.size;
    inflateEnd(&z);
    if (!whole) {
      error = "entry " + shown(e.name) + " is damaged";
      return false;
    }
  }
  // Checked for stored and deflated entries alike; for a stored one this is the only test of its
  // content.
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size()));
  if (crc != e.crc) {
    error = "entry " + shown(e.name) + " is damaged";
    return false;
  }
  return true;
}

bool read_gedzip(std::string_view bytes, const char* name, std::string& out, std::string& error,
                 const zip_limits& limits) {
  zip_archive archive = read_zip_directory(bytes, limits);
  if (!archive.error.empty()) {
    error = archive.error;
    return false;
  }
  const zip_entry* data = nullptr;
  for (const zip_entry& e : archive.entries) {
    // The name must match exactly, case included. Names are unique by now, so at most one entry
    // fits.
    if (e.name == "gedcom.ged")
      data = &e;
  }
  if (!data) {
    error = "it holds no gedcom.ged";
    return false;
  }
  if (!read_zip_entry(bytes, *data, out, error))
    return false;
  // Done only after gedcom.ged was read, so a failed archive adds nothing to the list. Entries are
  // moved out, but never the one data points to. The contents of the media are not checked here.
  for (zip_entry& e : archive.entries) {
    if (e.name != "gedcom.ged" && !e.name.ends_with('/'))
      media_entries().push_back({name ? name : "", std::move(e)});
  }
  return true;
}

// Entries of successive archives pile up in this list. Another read_gedzip or forget_gedzip_media
// may invalidate references to its elements.
const std::vector<gedzip_media>& gedzip_media_entries() {
  return media_entries();
}

void forget_gedzip_media() {
  media_entries() = {};
}

}  // namespace treeweft
