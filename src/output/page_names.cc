// Page names and URLs: where each page lies and how pages link to each other.
// File names and links come from the same functions, so every link names the
// file that was written.
#include <cstdio>
#include <string_view>

#include "ascii.h"
#include "interpret.h"
#include "output.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

bool is_plain(unsigned char c) {
  return is_ascii_letter(static_cast<char>(c)) || is_ascii_digit(static_cast<char>(c)) ||
         c == '_' || c == '-';
}

bool is_plain_name(const char* id) {
  if (!id || !*id)
    return false;
  for (const char* p = id; *p; ++p) {
    if (!is_plain(static_cast<unsigned char>(*p)))
      return false;
  }
  return true;
}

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
  } else if (is_plain_name(r->xref)) {
    append_file_template(out, r->xref);  // the common case needs no copy
  } else {
    append_file_template(out, safe_name(r->xref));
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
void append_individual_url(std::string& dest, const individual_record* r, bool from_index_page) {
  if (is_omitted(r))
    return;  // no page: an empty link
  if (settings.indivs_per_directory != 0 && !from_index_page)
    dest += "../";
  append_location(dest, r);
  if (settings.indivs_per_file != 0) {
    dest += '#';
    if (r && r->xref)
      dest += r->xref;
  }
}

}  // namespace

std::string safe_name(const char* id) {
  if (!id || !*id)
    return "~";
  static const char hex[] = "0123456789abcdef";
  std::string name;
  for (const char* p = id; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (is_plain(c)) {
      name += static_cast<char>(c);
    } else {
      name += '~';
      name += hex[c >> 4];
      name += hex[c & 15];
    }
  }
  return name;
}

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

void construct_url(std::string& dest) {
  dest.clear();
  if (interp.current_type == T_INDIV) {
    append_individual_url(dest, interp.current_value.indiv, interp.doing_index != 0);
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

const std::string& url_of_individual(individual_record* r, bool from_index_page) {
  interp.current_value.indiv = r;
  interp.current_type = T_INDIV;
  std::string& url = interp.current_url;
  url.clear();
  append_individual_url(url, r, from_index_page);
  lower_case(url, '#');
  return url;
}

}  // namespace treeweft
