// What gather_media finds, for the markup, the copying and media.htm.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "database.h"
#include "media.h"

namespace treeweft {

/// One file of a page's media: a file of the site or a URL.
struct media_item {
  const site_media* file = nullptr;  // null for a URL
  std::string url;                   // linked as written
  std::string title;
  bool picture = false;
  const media_crop* crop = nullptr;
};

/// Whom a picture shows: one of the three.
struct media_subject {
  const individual_record* person = nullptr;
  const family_record* family = nullptr;
  const source_record* source = nullptr;
  friend bool operator==(const media_subject&, const media_subject&) = default;
};

/// A picture of media.htm.
struct shown_picture {
  const site_media* file = nullptr;
  std::string url;
  std::string title;
  std::vector<media_subject> subjects;
};

struct media_state {
  bool gathered = false;
  std::vector<media_source> entries;  // of the media folder, then of the archives
  std::unordered_map<std::string, std::vector<int>> by_name, by_lower_name;
  std::vector<std::unique_ptr<site_media>> files;  // in the order first shown
  std::unordered_map<int, site_media*> file_of_entry;
  std::unordered_map<const void*, std::vector<media_item>> items;  // by record
  std::vector<shown_picture> pictures;
  std::unordered_map<std::string, size_t> picture_of;
  std::set<std::string> missing;  // FILE texts found nowhere
  std::string first_missing;
};

media_state& media();

/// Whether this build makes thumbnails.
bool thumbnails_made();
/// Whether a picture with this extension gets a thumbnail.
bool can_have_thumbnail(const std::string& extension);
/// Reads the sizes of the pictures that a CROP is shown of.
void measure_cropped_pictures(media_state& m);

}  // namespace treeweft
