// The markup of the media of a page (portrait, gallery and links) and
// media.htm, which lists every picture with whom it shows.
#include <cstdio>

#include "html_text.h"
#include "labels.h"
#include "media_state.h"
#include "modern.h"
#include "modern_page_parts.h"
#include "output.h"
#include "output_kinds.h"
#include "settings.h"
#include "site_pages.h"

namespace treeweft {

namespace {

// A share in percent, as CSS takes it.
std::string percent(double part) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f%%", part * 100);
  return text;
}

// The URL of a site file from the page being made (from the top of the
// site for media.htm).
std::string link_to(const std::string& file, bool from_top) {
  return from_top ? file : url_on_page(file);
}

std::string original_url(const media_item& item, bool from_top) {
  return item.file ? link_to(item.file->file, from_top) : item.url;
}

// The picture of an item: its thumbnail where it has one. A CROP of a
// picture whose size is known shows only that part: the picture is laid in
// a box of the part's proportions, moved and scaled so that the part fills
// it, whatever size the box is drawn at.
std::string picture_markup(const media_item& item, const std::string& alt, bool from_top) {
  const std::string src = item.file && !item.file->thumbnail.empty()
                              ? link_to(item.file->thumbnail, from_top)
                              : original_url(item, from_top);
  std::string img =
      "<img loading=\"lazy\" alt=\"" + html_escaped(alt) + "\" src=\"" + html_escaped(src) + "\"";
  const media_crop* c = item.crop;
  const int w = item.file ? item.file->width : 0;
  const int h = item.file ? item.file->height : 0;
  if (c && w > 0 && h > 0) {
    const long left = c->left > 0 ? std::min<long>(c->left, w - 1) : 0;
    const long top = c->top > 0 ? std::min<long>(c->top, h - 1) : 0;
    const long width = c->width > 0 ? std::min<long>(c->width, w - left) : w - left;
    const long height = c->height > 0 ? std::min<long>(c->height, h - top) : h - top;
    if (width < w || height < h) {
      img += " style=\"width:" + percent(static_cast<double>(w) / width) +
             ";left:" + percent(-static_cast<double>(left) / width) +
             ";top:" + percent(-static_cast<double>(top) / height) + "\">";
      return "<span class=\"crop\" style=\"aspect-ratio:" + std::to_string(width) + "/" +
             std::to_string(height) + "\">" + img + "</span>";
    }
  }
  return img + ">";
}

std::string caption(const std::string& title) {
  return title.empty() ? "" : "<figcaption>" + html_escaped(title) + "</figcaption>";
}

// The items as a page shows them: the first picture as the portrait, the
// further pictures as a gallery, the other files as links by their titles.
std::string items_markup(const std::vector<media_item>& items, const std::string& name) {
  std::string portrait, gallery, links;
  for (const media_item& item : items) {
    const std::string original = html_escaped(original_url(item, false));
    const std::string alt = item.title.empty() ? name : item.title;
    if (item.picture && portrait.empty()) {
      portrait = "<figure class=\"portrait\"><a href=\"" + original + "\">" +
                 picture_markup(item, alt, false) + "</a>" + caption(item.title) + "</figure>\n";
    } else if (item.picture) {
      gallery += "<li><figure><a href=\"" + original + "\">" + picture_markup(item, alt, false) +
                 "</a>" + caption(item.title) + "</figure></li>\n";
    } else {
      std::string text = item.title;
      if (text.empty())
        text = std::string(media_base_name(item.file ? item.file->written_as : item.url));
      links += "<li><a href=\"" + original + "\">" + html_escaped(text) + "</a></li>\n";
    }
  }
  if (gallery.empty() && links.empty())
    return portrait;
  std::string out =
      portrait + "<section class=\"media\">\n<h2>" + html_escaped(translated("Media")) + "</h2>\n";
  if (!gallery.empty())
    out += "<ul class=\"gallery\">\n" + gallery + "</ul>\n";
  if (!links.empty())
    out += "<ul class=\"media-files\">\n" + links + "</ul>\n";
  return out + "</section>\n";
}

const std::vector<media_item>* items_of(const void* record) {
  media_state& m = media();
  auto it = m.items.find(record);
  return it == m.items.end() ? nullptr : &it->second;
}

std::string source_name(const source_record* s) {
  if (s->full_title && *s->full_title)
    return s->full_title;
  if (s->title && *s->title)
    return s->title;
  return s->text ? s->text : "";
}

// Whom a picture of media.htm shows, linked to its page, and the name alone.
std::string subject_markup(const media_subject& s, std::string& name) {
  std::string url;
  if (s.person) {
    url = individual_url(s.person, true);
    name = shown_name(const_cast<individual_record*>(s.person));
  } else if (s.family) {
    const site_family* page = page_of_family(s.family);
    url = page ? page->file : "";
    name = partner_names(s.family);
  } else if (s.source) {
    const source_page* page = page_of_source(s.source);
    url = page ? page->file : "";
    name = source_name(s.source);
  }
  const std::string text = html_escaped(name);
  return url.empty() ? text : "<a href=\"" + html_escaped(url) + "\">" + text + "</a>";
}

std::string media_page_text() {
  const media_state& m = media();
  std::string title(translated("Media"));
  std::string body = "<ul class=\"gallery\">\n";
  for (const shown_picture& p : m.pictures) {
    media_item item;
    item.file = p.file;
    item.url = p.url;
    item.picture = true;
    const std::string original = html_escaped(original_url(item, true));
    std::string who, names;
    for (const media_subject& s : p.subjects) {
      std::string name;
      who += (who.empty() ? "" : ", ") + subject_markup(s, name);
      names += (names.empty() ? "" : ", ") + name;
    }
    const std::string& alt = p.title.empty() ? names : p.title;
    body += "<li><figure><a href=\"" + original + "\">" + picture_markup(item, alt, true) +
            "</a><figcaption>";
    if (!p.title.empty())
      body += html_escaped(p.title) + "<br>";
    body += who + "</figcaption></figure></li>\n";
  }
  body += "</ul>\n";
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n" PAGE_HEAD("");
  if (std::string_view(labels_language()) != "en")
    head = translated_template(head);
  head.insert(head.find("<head>\n") + 7, "<title>" + html_escaped(title) + "</title>\n");
  return head + "<h1>" + html_escaped(title) + "</h1>\n" + body + PAGE_TAIL;
}

}  // namespace

std::string person_media_markup(const individual_record* r) {
  const std::vector<media_item>* items = r ? items_of(r) : nullptr;
  return items ? items_markup(*items, shown_name(const_cast<individual_record*>(r))) : "";
}

std::string family_media_markup(const family_record* f) {
  const std::vector<media_item>* items = f ? items_of(f) : nullptr;
  return items ? items_markup(*items, partner_names(f)) : "";
}

std::string source_media_markup(const source_record* s) {
  const std::vector<media_item>* items = s ? items_of(s) : nullptr;
  return items ? items_markup(*items, source_name(s)) : "";
}

bool media_page_wanted() {
  if (!settings.modern)
    return false;
  gather_media();
  return !media().pictures.empty();
}

std::string media_page_link() {
  if (!media_page_wanted())
    return "";
  return " <a href=\"media.htm\">" + html_escaped(translated("Media")) + "</a>";
}

void media_page_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("media.htm"));
}

void plan_media_page(output_plan& plan) {
  one_batch(plan, page_batch::top_folder,
            [](page_stream&) { write_site_file("media.htm", media_page_text()); });
}

}  // namespace treeweft
