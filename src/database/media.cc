// Multimedia objects, under -m: OBJE records and the OBJE lines of people,
// families, sources and facts, in the forms of GEDCOM 5.5 (FORM and TITL
// beside FILE), 5.5.1 (FORM and TITL under FILE) and 7.0 (a FILE URI with a
// media type under it, TITL and CROP under the pointer).
#include <cstdlib>
#include <cstring>

#include "database.h"
#include "helpers.h"

namespace treeweft {

namespace {

// A CROP side in pixels; -1 for a text that is no whole number.
long crop_side(const char* text) {
  if (!text || *text < '0' || *text > '9')
    return -1;
  char* end = nullptr;
  const long n = std::strtol(text, &end, 10);
  return *end == '\0' && n >= 0 && n < 1000000 ? n : -1;
}

media_crop* process_crop(const node* np) {
  media_crop* crop = building().media_crops.make();
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "TOP")
      crop->top = crop_side(c->rest);
    else if (w == "LEFT")
      crop->left = crop_side(c->rest);
    else if (w == "HEIGHT")
      crop->height = crop_side(c->rest);
    else if (w == "WIDTH")
      crop->width = crop_side(c->rest);
  }
  return crop;
}

// The FILE lines of an object (a record or an OBJE line holding them), and
// the FORM and TITL lines beside them.
void read_object_lines(media_object* object, const node* np) {
  media_file* last = nullptr;
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "FILE" && *c->rest) {
      media_file* f = building().media_files.make();
      f->path = c->rest;
      for (const node* g = c->children; g; g = g->siblings) {
        std::string_view v = tag_word(g);
        if (v == "FORM")
          f->form = g->rest;
        else if (v == "TITL")
          f->title = g->rest;
      }
      append(object->files, last, f);
    } else if (w == "TITL") {
      object->title = c->rest;
    } else if (w == "FORM") {
      object->form = c->rest;
    }
  }
}

media_object* new_object(const node* np) {
  media_object* object = building().media_objects.make();
  building().all_media.push_back(object);
  read_object_lines(object, np);
  return object;
}

}  // namespace

void process_media_record(node* np) {
  media_object* object = new_object(np);
  object->xref = xref_of(np);
  if (object->xref)
    enter_record_id(object->xref, object, record_kind::media);
}

media_link* process_media_link(node* np) {
  if (is_void_pointer(np))
    return nullptr;
  media_link* link = building().media_links.make();
  building().all_media_links.push_back(link);
  std::string_view text = np->rest;
  if (text.size() >= 3 && text.front() == '@' && text.find('@', 1) == text.size() - 1) {
    link->id = building().texts.copy(text.data() + 1, text.size() - 2);
  } else {
    link->object = new_object(np);
  }
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "CROP")
      link->crop = process_crop(c);
    else if (w == "TITL" && link->id)
      link->title = c->rest;
  }
  return link;
}

void link_media() {
  for (media_link* link : db.all_media_links) {
    if (link->id)
      link->object = static_cast<media_object*>(index_find(link->id, record_kind::media));
  }
}

}  // namespace treeweft
