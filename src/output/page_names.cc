// Page names and URLs: where each page lies and how pages link to each other.
// File names and links come from the same functions, so every link names the
// file that was written.
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "ascii.h"
#include "interpret.h"
#include "output.h"
#include "person_cache.h"
#include "privacy.h"
#include "settings.h"
#include "site_pages.h"
#include "stable_names.h"

namespace treeweft {

namespace {

// Turns A to Z into a to z up to the end of s or the first `stop`.
void lower_case(std::string& s, char stop) {
  for (char& c : s) {
    if (c == stop)
      break;
    c = ascii_lower(c);
  }
}

// file_template applied to base, appended to out.
void append_file_template(std::string& out, std::string_view base) {
  for (const char* p = settings.file_template; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      out += base;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
}

// prefix followed by n, zero-filled to at least width digits; n may exceed
// the width. Written by hand: a URL is made for every link of every page.
struct numbered {
  numbered(const char* prefix, int n, int width) {
    if (n < 0) {
      length = std::snprintf(text, sizeof text, "%s%0*d", prefix, width, n);
      return;
    }
    char digits[10];
    int count = 0;
    for (unsigned u = static_cast<unsigned>(n); count == 0 || u != 0; u /= 10)
      digits[count++] = static_cast<char>('0' + u % 10);
    length = 0;
    for (const char* p = prefix; *p; ++p)
      text[length++] = *p;
    for (int i = count; i < width; ++i)
      text[length++] = '0';
    while (count > 0)
      text[length++] = digits[--count];
  }
  std::string_view view() const { return {text, static_cast<size_t>(length)}; }
  char text[24];  // a prefix of up to 3 characters and an int's at most 11
  int length;
};

// Appends the path of r's file as created, before the lower-case pass and
// without the "../" and the fragment that a URL may add. An absent r counts
// as directory and file number 0 with an empty identifier.
void append_location(std::string& out, const individual_record* r) {
  if (settings.stable_names) {
    if (r)
      out += stable_page_file(r);
    else
      append_file_template(out, "");
    return;
  }
  if (settings.indivs_per_directory != 0) {
    int directory = r ? (r->serial - 1) / settings.indivs_per_directory + 1 : 0;
    out += numbered("D", directory, 4).view();
    out += '/';
  }
  if (settings.indivs_per_file != 0) {
    int file = r ? (r->serial - 1) / settings.indivs_per_file + 1 : 0;
    append_file_template(out, numbered("S", file, 7).view());
  } else if (!r) {
    append_file_template(out, "");
  } else if (is_own_base_name(r->xref)) {
    append_file_template(out, r->xref);  // the common case needs no copy
  } else {
    append_file_template(out, identifier_base_name(r->xref));
  }
}

void append_index_page(std::string& out, int id) {
  append_file_template(out, id == 0 ? std::string_view("INDEX") : numbered("IND", id, 4).view());
}

// Pages are created under the lower-case form of their path, which is what
// links name, so that they meet on file systems that tell case apart.
std::string lowered(std::string path) {
  lower_case(path, '\0');
  return path;
}

// Appends the URL of r's page as linked from an index page or from an
// individual page, before the lower-case pass.
// What leads from the page a link is on to the folder where the paths of
// individuals' pages start.
const char* individual_url_prefix(bool from_index_page) {
  if (from_index_page)
    return "";
  if (settings.stable_names)
    return "../../";  // out of p/3f/
  return settings.indivs_per_directory != 0 ? "../" : "";
}

void append_individual_url(std::string& dest, const individual_record* r, bool from_index_page) {
  if (!links_to_page(r))
    return;  // no page: an empty link
  dest += individual_url_prefix(from_index_page);
  append_location(dest, r);
  if (settings.indivs_per_file != 0) {
    dest += '#';
    if (r && r->xref)
      dest += shown_identifier(r->xref);
  }
}

}  // namespace

std::string apply_file_template(const std::string& base) {
  std::string name;
  append_file_template(name, base);
  return name;
}

std::string individual_file(const individual_record* rt) {
  std::string path;
  append_location(path, rt);
  return lowered(path);
}

std::string index_file(int id) {
  std::string path;
  append_index_page(path, id);
  return lowered(path);
}

std::string surname_file() {
  return lowered(apply_file_template("SURNAMES"));
}

// Forms into dest the URL of r's page, from the person cache when it holds r.
void form_individual_url(std::string& dest, const individual_record* r, bool from_index_page) {
  dest.clear();
  if (const person_entry* e = person_cache_entry(r)) {
    dest += individual_url_prefix(from_index_page);
    dest.append(e->url, e->url_length);
    return;
  }
  append_individual_url(dest, r, from_index_page);
  lower_case(dest, '#');
}

// The URL of a page of places, families or sources, when the site has them:
// false for a value of another kind.
bool form_site_url(std::string& dest) {
  if (!site.gathered)
    return false;
  const value& v = interp.current_value;
  const std::string* file = nullptr;
  switch (interp.current_type) {
  case T_PLACE:
    if (const place_page* p = page_of_place(v.place))
      file = &p->file;
    break;
  case T_PLACEPAGE:
    if (v.placepage)
      file = &v.placepage->file;
    break;
  case T_FAMILY:
    if (const site_family* f = page_of_family(v.family))
      file = &f->file;
    break;
  case T_SOURCE:
    if (const source_page* p = page_of_source(v.source))
      file = &p->file;
    break;
  case T_SOURCEPAGE:
    if (v.sourcepage)
      file = &v.sourcepage->file;
    break;
  case T_REPOSITORY:
    if (const site_repository* r = page_of_repository(v.repository))
      file = &r->file;
    break;
  case T_FIGURE:
    if (v.figure && !v.figure->link.empty())
      file = &v.figure->link;
    break;
  default:
    return false;
  }
  if (file)
    dest = url_on_page(*file);
  return true;
}

void construct_url(std::string& dest) {
  dest.clear();
  if (interp.current_type == T_INDIV) {
    if (interp.page_to_top) {
      // The site's own pages link to people from the top of the site.
      form_individual_url(dest, interp.current_value.indiv, true);
      if (!dest.empty())
        dest.insert(0, interp.page_to_top);
      return;
    }
    form_individual_url(dest, interp.current_value.indiv, interp.doing_index != 0);
    return;
  } else if (form_site_url(dest)) {
    return;
  } else if (interp.current_type == T_INDEX) {
    // An absent node (the parent of the root) has no page: its URL is empty.
    if (const index_node* n = interp.current_value.index)
      append_index_page(dest, n->id);
  } else {
    output_error("Can only make a URL from an individual or index\n");
  }
  // The fragment names an anchor, which keeps its case.
  lower_case(dest, '#');
}

std::string individual_url(const individual_record* r, bool from_index_page) {
  std::string url;
  form_individual_url(url, r, from_index_page);
  return url;
}

std::string uncached_individual_url(const individual_record* r, bool from_index_page) {
  std::string url;
  append_individual_url(url, r, from_index_page);
  lower_case(url, '#');
  return url;
}

}  // namespace treeweft
