// Page names and URLs: where each page lies and how pages link to each other.
// File names and links come from the same functions, so every link names the
// file that was written.
#include <cstdio>

#include "interpret.h"
#include "output.h"
#include "settings.h"

namespace treeweft {

namespace {

bool is_plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-';
}

// Turns A to Z into a to z up to the end of s or the first `stop`.
void lower_case(std::string& s, char stop) {
  for (char& c : s) {
    if (c == stop)
      break;
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
}

// prefix followed by n, zero-filled to at least width digits.
std::string numbered(const char* prefix, int n, int width) {
  char digits[16];  // an int has at most 11 characters
  std::snprintf(digits, sizeof digits, "%0*d", width, n);
  return prefix + std::string(digits);
}

// The subdirectory number and the shared-file number of serial s; an absent
// individual counts as number 0 for both.
int directory_number(const individual_record* r) {
  return r ? (r->serial - 1) / settings.indivs_per_directory + 1 : 0;
}
int shared_file_number(const individual_record* r) {
  return r ? (r->serial - 1) / settings.indivs_per_file + 1 : 0;
}

// The path of r's file as created, before the lower-case pass, without the
// "../" and the fragment that a URL may add.
std::string individual_location(const individual_record* r) {
  std::string path;
  if (settings.indivs_per_directory != 0) {
    path = numbered("D", directory_number(r), 4) + "/";
  }
  if (settings.indivs_per_file != 0) {
    path += apply_file_template(numbered("S", shared_file_number(r), 7));
  } else {
    path += apply_file_template(r ? safe_name(r->xref) : "");
  }
  return path;
}

// Pages are created under the lower-case form of their path, which is what
// links name, so that they meet on file systems that tell case apart.
std::string lower_file(std::string path) {
  lower_case(path, '\0');
  return path;
}

std::string index_base_name(int id) {
  return id == 0 ? "INDEX" : numbered("IND", id, 4);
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
  for (const char* p = settings.file_template; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      name += base;
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      name += '%';
      ++p;
    } else {
      name += *p;
    }
  }
  return name;
}

std::string individual_file(const individual_record* rt) {
  return lower_file(individual_location(rt));
}

std::string index_file(int id) {
  return lower_file(apply_file_template(index_base_name(id)));
}

std::string surname_file() {
  return lower_file(apply_file_template("SURNAMES"));
}

void construct_url(std::string& dest) {
  dest.clear();
  if (interp.current_type == T_INDIV) {
    const individual_record* r = interp.current_value.indiv;
    if (settings.indivs_per_directory != 0 && !interp.doing_index)
      dest = "../";
    dest += individual_location(r);
    if (settings.indivs_per_file != 0) {
      dest += '#';
      if (r && r->xref)
        dest += r->xref;
    }
  } else if (interp.current_type == T_INDEX) {
    // An absent node (the parent of the root) has no page: its URL is empty.
    if (interp.current_value.index)
      dest = apply_file_template(index_base_name(interp.current_value.index->id));
  } else {
    output_error("Can only make a URL from an individual or index\n");
  }
  // The fragment names an anchor, which keeps its case.
  lower_case(dest, '#');
}

}  // namespace treeweft
