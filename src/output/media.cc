// The media of the modern site: finding the files that the OBJE lines of
// public people, families and sources name, giving each a name in the
// site, and the markup of their portraits, galleries and links.
#include "media.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "ascii.h"
#include "gedzip.h"
#include "html_text.h"
#include "labels.h"
#include "media_state.h"
#include "privacy.h"
#include "settings.h"
#include "site_pages.h"

namespace treeweft {

namespace {

bool has_prefix_ignoring_case(std::string_view text, std::string_view lower) {
  return text.size() >= lower.size() && ascii_lowered(text.substr(0, lower.size())) == lower;
}

// The text with each "%XX" as the byte it stands for, as a URI writes a
// path: "my%20photo.jpg" is "my photo.jpg".
std::string percent_decoded(std::string_view text) {
  auto digit = [](char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && digit(text[i + 1]) >= 0 &&
        digit(text[i + 2]) >= 0) {
      out += static_cast<char>(digit(text[i + 1]) * 16 + digit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The entries of the media folder and the archives, by base name, exact
// and in lower case. Made once a run.
void index_media_sources(media_state& m) {
  if (settings.media_directory) {
    for (std::string& path : list_media_folder(settings.media_directory))
      m.entries.push_back({std::move(path), -1});
  }
  const std::vector<gedzip_media>& archived = gedzip_media_entries();
  for (size_t i = 0; i < archived.size(); ++i)
    m.entries.push_back({archived[i].entry.name, static_cast<int>(i)});
  for (size_t i = 0; i < m.entries.size(); ++i) {
    const std::string base(media_base_name(m.entries[i].relative));
    m.by_name[base].push_back(static_cast<int>(i));
    m.by_lower_name[ascii_lowered(base)].push_back(static_cast<int>(i));
  }
}

// The entry a FILE text names: its base name exactly, then in any case,
// and again with a URI's escapes undone; -1 for none.
int find_entry(media_state& m, std::string_view written) {
  std::string base(media_base_name(written));
  for (int round = 0; round < 2; ++round) {
    for (auto* names : {&m.by_name, &m.by_lower_name}) {
      auto it = names->find(names == &m.by_name ? base : ascii_lowered(base));
      if (it == names->end())
        continue;
      std::vector<std::string> candidates;
      for (int i : it->second)
        candidates.push_back(m.entries[static_cast<size_t>(i)].relative);
      const int best = best_media_match(written, candidates);
      if (best >= 0)
        return it->second[static_cast<size_t>(best)];
    }
    const std::string decoded = percent_decoded(base);
    if (decoded == base)
      break;
    base = decoded;
  }
  return -1;
}

// The title of one file of an object as a line shows it.
std::string title_of(const media_link* link, const media_file* f) {
  if (link->title && *link->title)
    return link->title;
  if (f->title && *f->title)
    return f->title;
  if (link->object->title && *link->object->title)
    return link->object->title;
  return "";
}

// The site file of entry e, made on first use.
site_media* file_of_entry(media_state& m, int e, const media_file* f, const char* form) {
  auto [it, made] = m.file_of_entry.try_emplace(e, nullptr);
  if (made) {
    auto file = std::make_unique<site_media>();
    file->source = m.entries[static_cast<size_t>(e)];
    file->written_as = f->path;
    file->picture = is_picture(media_extension(file->source.relative), form);
    it->second = file.get();
    m.files.push_back(std::move(file));
  }
  return it->second;
}

// The items of the OBJE lines `links` of one record, with the subject they
// show for media.htm.
void add_items(media_state& m, std::vector<media_item>& items, const media_link* links,
               const media_subject& subject) {
  for (const media_link* link = links; link; link = link->next) {
    if (!link->object)
      continue;
    bool cropped = false;
    for (const media_file* f = link->object->files; f; f = f->next) {
      const char* form = f->form ? f->form : link->object->form;
      media_item item;
      item.title = title_of(link, f);
      std::string key;  // a file of the site is known by its entry, a URL by itself
      if (is_media_url(f->path)) {
        item.url = f->path;
        key = item.url;
        item.picture = is_picture(media_extension(f->path), form);
      } else if (!settings.media_directory && gedzip_media_entries().empty()) {
        continue;  // no files to look in: only URLs are shown
      } else {
        const int e = find_entry(m, f->path);
        if (e < 0) {
          if (m.missing.insert(f->path).second && m.first_missing.empty())
            m.first_missing = f->path;
          continue;
        }
        item.file = file_of_entry(m, e, f, form);
        key = "\n" + std::to_string(e);
        item.picture = item.file->picture;
      }
      // A CROP is of the object's first picture.
      if (item.picture && link->crop && !cropped) {
        item.crop = link->crop;
        cropped = true;
      }
      if (item.picture) {
        auto [at, first] = m.picture_of.try_emplace(key, m.pictures.size());
        if (first)
          m.pictures.push_back({item.file, item.url, item.title, {}});
        shown_picture& p = m.pictures[at->second];
        if (p.title.empty())
          p.title = item.title;
        if (std::find(p.subjects.begin(), p.subjects.end(), subject) == p.subjects.end())
          p.subjects.push_back(subject);
      }
      items.push_back(std::move(item));
    }
  }
}

// The OBJE lines of the facts of a chain (through next_fact).
template <typename Add>
void for_fact_media(const event_structure* facts, Add add) {
  for (const event_structure* f = facts; f; f = f->next_fact) {
    if (f->details && f->details->media)
      add(f->details->media);
  }
}

// The file names of the site files, "~2", "~3" for those whose names meet,
// in the order of their keys, so that names do not depend on who shows them.
void name_site_files(media_state& m) {
  std::map<std::string, std::vector<site_media*>> wanted;
  auto key_of = [](const site_media* f) {
    return f->source.archive < 0
               ? f->source.relative
               : gedzip_media_entries()[static_cast<size_t>(f->source.archive)].archive + ':' +
                     f->source.relative;
  };
  for (auto& f : m.files) {
    const std::string key = key_of(f.get());
    std::string stem = f->source.relative;
    const std::string extension = media_extension(stem);
    if (!extension.empty())
      stem.resize(stem.size() - extension.size() - 1);
    wanted["media/" + hash_folder(key) + name_stem(stem)].push_back(f.get());
  }
  const bool thumbnails = thumbnails_made();
  for (auto& [stem, group] : wanted) {
    std::stable_sort(group.begin(), group.end(), [&](const site_media* a, const site_media* b) {
      return key_of(a) < key_of(b);
    });
    for (size_t n = 0; n < group.size(); ++n) {
      site_media* f = group[n];
      const std::string name = n == 0 ? stem : stem + "~" + std::to_string(n + 1);
      const std::string extension = media_extension(f->source.relative);
      f->file = extension.empty() ? name : name + "." + extension;
      if (f->picture && thumbnails && can_have_thumbnail(extension))
        f->thumbnail = name + ".thumb.jpg";
    }
  }
}

}  // namespace

media_state& media() {
  static media_state state;
  return state;
}

void gather_media() {
  media_state& m = media();
  if (m.gathered || !settings.modern)
    return;
  m.gathered = true;
  gather_site_pages();
  index_media_sources(m);
  for (individual_record* r : db.all_individuals) {
    if (!is_public_person(r))
      continue;
    std::vector<media_item> items;
    const media_subject subject{r, nullptr, nullptr};
    if (r->extras)
      add_items(m, items, r->extras->media, subject);
    for_fact_media(r->facts, [&](const media_link* l) { add_items(m, items, l, subject); });
    if (!items.empty())
      m.items[r] = std::move(items);
  }
  for (const site_family& sf : site.families) {
    std::vector<media_item> items;
    const media_subject subject{nullptr, sf.family, nullptr};
    add_items(m, items, sf.family->media, subject);
    for_fact_media(sf.family->facts, [&](const media_link* l) { add_items(m, items, l, subject); });
    if (!items.empty())
      m.items[sf.family] = std::move(items);
  }
  for (const auto& ss : site.sources) {
    std::vector<media_item> items;
    add_items(m, items, ss->source->media, {nullptr, nullptr, ss->source});
    if (!items.empty())
      m.items[ss->source] = std::move(items);
  }
  name_site_files(m);
  measure_cropped_pictures(m);
  if (!m.missing.empty()) {
    const char* where = settings.media_directory;
    if (!where)
      where = gedzip_media_entries().empty() ? "" : gedzip_media_entries().front().archive.c_str();
    fprintf(stderr, "%d media files not found in %s (first: %s)\n",
            static_cast<int>(m.missing.size()), where, m.first_missing.c_str());
  }
}

void forget_media() {
  media() = media_state{};
}

std::string media_extension(std::string_view path) {
  const std::string_view base = media_base_name(path);
  const size_t dot = base.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || base.size() - dot - 1 > 8)
    return "";
  std::string extension = ascii_lowered(base.substr(dot + 1));
  for (char c : extension) {
    if (!is_ascii_lower(c) && !(c >= '0' && c <= '9'))
      return "";
  }
  return extension;
}

std::string_view media_base_name(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool is_media_url(std::string_view path) {
  return has_prefix_ignoring_case(path, "http://") || has_prefix_ignoring_case(path, "https://");
}

bool is_picture(std::string_view extension, const char* form) {
  static const std::unordered_set<std::string_view> pictures = {
      "jpg", "jpeg", "png", "gif", "webp", "bmp", "svg", "avif", "tif", "tiff", "heic"};
  if (!extension.empty())
    return pictures.count(extension) != 0;
  if (!form)
    return false;
  const std::string f = ascii_lowered(form);
  return f.starts_with("image/") || pictures.count(f) != 0;
}

int best_media_match(std::string_view written, const std::vector<std::string>& candidates) {
  std::string path = ascii_lowered(written);
  std::replace(path.begin(), path.end(), '\\', '/');
  int best = -1;
  size_t best_length = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    const std::string c = ascii_lowered(candidates[i]);
    size_t n = 0;
    while (n < c.size() && n < path.size() && c[c.size() - 1 - n] == path[path.size() - 1 - n])
      ++n;
    if (best < 0 || n > best_length) {
      best = static_cast<int>(i);
      best_length = n;
    }
  }
  return best;
}

}  // namespace treeweft
