// The media files of the modern site: the media folder read without
// following a link, each file shown linked (a hard link) or copied into
// media/XX/ on the worker threads, and a thumbnail of each picture.
#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

#include "console.h"
#include "file_writer.h"
#include "gedzip.h"
#include "media_state.h"
#include "output_kinds.h"
#include "platform.h"
#include "progress.h"
#include "settings.h"
#include "stale_files.h"
#include "thumbnails.h"

namespace treeweft {

namespace {

constexpr int deepest_media_folder = 32;
constexpr size_t most_media_files = size_t{1} << 22;

// The files of the open folder fd, which is `root`/`prefix`, and of its
// folders but `skipped` (the site's own, when it lies in the media folder).
void list_folder_into(int fd, const std::string& root, const std::string& prefix, int depth,
                      const file_identity* skipped, std::vector<std::string>& out) {
  std::vector<std::string> names;
  if (!list_folder_in(fd, names))
    return;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    if (name == "." || name == ".." || out.size() >= most_media_files)
      continue;
    const file_status st = status_in(fd, name);
    if (st.kind == file_kind::regular) {
      out.push_back(prefix + name);
    } else if (st.kind == file_kind::directory && depth < deepest_media_folder) {
      file_identity id;
      if (skipped && folder_identity(root + "/" + prefix + name, id) && id == *skipped)
        continue;
      // Opened without following a link: a link that came to stand there
      // since is not entered.
      int sub = open_folder_in(fd, name);
      if (sub >= 0) {
        list_folder_into(sub, root, prefix + name + "/", depth + 1, skipped, out);
        close_folder(sub);
      }
    }
  }
}

// Opens the entry's bytes: the archive's entry unpacked into bytes, or the
// folder's file open in fd (-1 when it cannot be had).
bool read_archive_entry(int archive, std::string& bytes) {
  const gedzip_media& m = gedzip_media_entries()[static_cast<size_t>(archive)];
  file_status st;
  int fd = open_regular_file(m.archive, st);
  if (fd < 0)
    return false;
  // Only the entry's packed bytes are read; they begin the view.
  std::string packed(m.entry.compressed_size, '\0');
  size_t got = 0;
  while (got < packed.size()) {
    long n = read_at(fd, packed.data() + got, packed.size() - got, m.entry.data_offset + got);
    if (n <= 0)
      break;
    got += static_cast<size_t>(n);
  }
  close_file(fd);
  if (got != packed.size())
    return false;
  zip_entry e = m.entry;
  e.data_offset = 0;
  std::string error;
  return read_zip_entry(packed, e, bytes, error);
}

// Copies the open file fd into the site file `path`, which is left as it
// is when it holds the same bytes.
write_result copy_into_site(int fd, const std::string& path) {
  output_file f;
  if (!open_output_file(f, path))
    return write_result::not_created;
  std::string piece(1 << 16, '\0');
  for (;;) {
    long n = read_some(fd, piece.data(), piece.size());
    if (n < 0) {
      f.error = errno ? errno : EIO;  // no part of a file is left under the name
      return close_output_file(f, {});
    }
    if (n == 0)
      break;
    write_output_part(f, std::string_view(piece.data(), static_cast<size_t>(n)));
  }
  return close_output_file(f, {});
}

// Puts the bytes of m's source under m.file: a hard link to the folder's
// file where one can be made, else a copy.
write_result place_media_file(const site_media& m) {
  if (m.source.archive >= 0) {
    std::string bytes;
    if (!read_archive_entry(m.source.archive, bytes)) {
      console_printf("Failed to read %s from %s\n", m.source.relative.c_str(),
                     gedzip_media_entries()[static_cast<size_t>(m.source.archive)].archive.c_str());
      count_finished_file();
      return write_result::failed;
    }
    return write_output_file(m.file, bytes);
  }
  std::string name;
  int folder = open_media_folder_of(m.source.relative, name);
  if (folder < 0) {
    console_printf("Failed to read %s\n", m.source.relative.c_str());
    count_finished_file();
    return write_result::failed;
  }
  write_result result = link_output_file(m.file, folder, name);
  if (result == write_result::not_created) {
    file_status st;
    int fd = open_file_in(folder, name, st);
    if (fd >= 0 && st.kind == file_kind::regular) {
      result = copy_into_site(fd, m.file);
    } else {
      console_printf("Failed to read %s\n", m.source.relative.c_str());
      result = write_result::failed;
      count_finished_file();
    }
    if (fd >= 0)
      close_file(fd);
  }
  close_folder(folder);
  return result;
}

// The thumbnail of a picture placed as m.file: made again when the picture
// was written now or has changed since the thumbnail was made (a run
// stopped between the two, or a linked picture changed where it lies),
// kept otherwise.
void place_thumbnail(const site_media& m, write_result original) {
  if (m.thumbnail.empty())
    return;
  print_creating(m.thumbnail);
  const file_status picture = status_of(output_path(m.file));
  const file_status thumbnail = status_of(output_path(m.thumbnail));
  if (thumbnail.kind == file_kind::regular &&
      (original == write_result::written || thumbnail.modified < picture.modified))
    remove_file(output_path(m.thumbnail));
  const thumbnail_result made = make_thumbnail(output_path(m.file), m.thumbnail, thumbnail_side);
  if (made == thumbnail_result::unreadable) {
    console_printf(thumbnail_unreadable_format, m.written_as.c_str());
    // The page shows the picture itself then, under the thumbnail's name.
    file_status st;
    int fd = open_without_following(output_path(m.file), st);
    if (fd >= 0 && st.kind == file_kind::regular)
      copy_into_site(fd, m.thumbnail);
    else
      note_produced_file(m.thumbnail);
    if (fd >= 0)
      close_file(fd);
  } else if (made == thumbnail_result::unavailable) {
    count_finished_file();
  }
}

void place_media(const site_media& m) {
  print_creating(m.file);
  const write_result result = place_media_file(m);
  if (result == write_result::written || result == write_result::unchanged)
    place_thumbnail(m, result);
  else if (!m.thumbnail.empty())
    count_finished_file();
}

}  // namespace

bool thumbnails_made() {
  return start_thumbnails();
}

bool can_have_thumbnail(const std::string& extension) {
  return extension == "jpg" || extension == "jpeg" || extension == "png" || extension == "gif" ||
         extension == "webp" || extension == "tif" || extension == "tiff" || extension == "heic" ||
         extension == "avif";
}

std::vector<std::string> list_media_folder(const std::string& folder) {
  std::vector<std::string> files;
  int fd = open_folder(folder);
  if (fd < 0)
    return files;
  file_identity site;
  const bool known = folder_identity(output_path("."), site);
  list_folder_into(fd, folder, "", 0, known ? &site : nullptr, files);
  close_folder(fd);
  return files;
}

int open_media_folder_of(const std::string& relative, std::string& name) {
  if (!settings.media_directory)
    return -1;
  int fd = open_folder(settings.media_directory);
  size_t start = 0;
  for (size_t slash; fd >= 0 && (slash = relative.find('/', start)) != std::string::npos;
       start = slash + 1) {
    const std::string part = relative.substr(start, slash - start);
    int next = part.empty() || part == "." || part == ".." ? -1 : open_folder_in(fd, part);
    close_folder(fd);
    fd = next;
  }
  name = relative.substr(start);
  if (fd >= 0 && (name.empty() || name == "." || name == "..")) {
    close_folder(fd);
    return -1;
  }
  return fd;
}

void measure_cropped_pictures(media_state& m) {
  std::vector<const site_media*> cropped;
  for (const auto& [record, items] : m.items) {
    for (const media_item& item : items) {
      if (item.crop && item.file)
        cropped.push_back(item.file);
    }
  }
  for (auto& f : m.files) {
    if (std::find(cropped.begin(), cropped.end(), f.get()) == cropped.end())
      continue;
    std::string head;
    if (f->source.archive >= 0) {
      read_archive_entry(f->source.archive, head);
    } else {
      std::string name;
      int folder = open_media_folder_of(f->source.relative, name);
      file_status st;
      int fd = folder >= 0 ? open_file_in(folder, name, st) : -1;
      if (fd >= 0 && st.kind == file_kind::regular) {
        head.resize(1 << 18);
        long n = read_some(fd, head.data(), head.size());
        head.resize(n > 0 ? static_cast<size_t>(n) : 0);
      }
      if (fd >= 0)
        close_file(fd);
      if (folder >= 0)
        close_folder(folder);
    }
    picture_size(head, f->width, f->height);
  }
}

bool media_files_wanted() {
  return settings.modern != 0;
}

long count_media_files() {
  gather_media();
  long n = 0;
  for (const auto& f : media().files)
    n += f->thumbnail.empty() ? 1 : 2;
  return n;
}

void media_file_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("media/", name_token::any));
}

// A batch for each hash folder, or each so many files of one.
void plan_media_files(output_plan& plan) {
  gather_media();
  std::map<std::string, std::vector<const site_media*>> by_folder;
  for (const auto& f : media().files)
    by_folder[f->file.substr(0, f->file.rfind('/'))].push_back(f.get());
  if (by_folder.empty())
    return;
  create_output_directory("media");
  for (auto& [folder, files] : by_folder) {
    create_output_directory(folder);
    auto shared = std::make_shared<std::vector<const site_media*>>(std::move(files));
    for (size_t first = 0; first < shared->size(); first += plan.files_per_batch) {
      const size_t end = std::min(first + plan.files_per_batch, shared->size());
      one_batch(plan, page_batch::own_folder, [shared, first, end](page_stream&) {
        for (size_t k = first; k < end; ++k)
          place_media(*(*shared)[k]);
      });
      plan.batches.back().lies_in = folder_key(folder);
    }
  }
}

bool picture_size(std::string_view b, int& width, int& height) {
  auto u = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[i])); };
  auto big16 = [&](size_t i) { return u(i) << 8 | u(i + 1); };
  auto little16 = [&](size_t i) { return u(i) | u(i + 1) << 8; };
  auto little32 = [&](size_t i) { return little16(i) | little16(i + 2) << 16; };
  auto set = [&](unsigned w, unsigned h) {
    if (w == 0 || h == 0 || w > 1000000 || h > 1000000)
      return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
  };
  if (b.size() >= 24 && b.substr(0, 8) == "\x89PNG\r\n\x1a\n" && b.substr(12, 4) == "IHDR")
    return set(big16(16) << 16 | big16(18), big16(20) << 16 | big16(22));
  if (b.size() >= 10 && (b.substr(0, 6) == "GIF87a" || b.substr(0, 6) == "GIF89a"))
    return set(little16(6), little16(8));
  if (b.size() >= 26 && b.substr(0, 2) == "BM")
    return set(little32(18), little32(22) & 0x7fffffff);
  if (b.size() >= 30 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WEBP") {
    if (b.substr(12, 4) == "VP8 ")
      return set(little16(26) & 0x3fff, little16(28) & 0x3fff);
    if (b.substr(12, 4) == "VP8L" && b.size() >= 25) {
      const unsigned bits = little32(21);
      return set((bits & 0x3fff) + 1, (bits >> 14 & 0x3fff) + 1);
    }
    if (b.substr(12, 4) == "VP8X")
      return set((u(24) | u(25) << 8 | u(26) << 16) + 1, (u(27) | u(28) << 8 | u(29) << 16) + 1);
    return false;
  }
  if (b.size() >= 4 && u(0) == 0xFF && u(1) == 0xD8) {
    // JPEG: the segments up to a start of frame, which holds the size.
    for (size_t at = 2; at + 9 < b.size();) {
      if (u(at) != 0xFF)
        return false;
      const unsigned marker = u(at + 1);
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
        at += 2;
        continue;
      }
      const bool frame =
          marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame)
        return set(big16(at + 7), big16(at + 5));
      at += 2 + big16(at + 2);
    }
  }
  return false;
}

}  // namespace treeweft
