// Template files given on the command line, and the built-in individual
// template joined from its pieces.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ascii.h"
#include "builtin_templates.h"
#include "driver.h"
#include "html_text.h"
#include "labels.h"
#include "platform.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

// Drops the CR of every CR LF pair in text[0..n), so that a template saved
// with DOS line ends reads as it did where text streams did this; a lone CR
// stays. Returns the new length.
size_t drop_carriage_returns(char* text, size_t n) {
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')
      continue;
    text[kept++] = text[i];
  }
  return kept;
}

// Templates are held whole in memory; a file longer than this (or a
// directory, whose "length" some file systems give as the largest offset) is
// refused like one that does not fit.
constexpr long long max_template_length = 1LL << 30;

// The piece of the built-in individual template that links to the index.
constexpr int index_link_piece = 3;

}  // namespace

const char* load_template(const char* name) {
  FILE* f = open_stream(name, "r");
  if (!f) {
    fprintf(stderr, "Can't open template file '%s'\n", name);
    return nullptr;
  }
  // A regular file's size is asked of the system, as a long of 32 bits
  // cannot hold every size; anything else is measured by seeking to its end.
  long long length = -1;
  unsigned long long size_on_disk = 0;
  if (regular_file_size(f, size_on_disk))
    length = static_cast<long long>(std::min(size_on_disk, 1ull << 62));
  else if (fseek(f, 0, SEEK_END) == 0)
    length = ftell(f);
  if (length < 0) {
    fprintf(stderr, "Can't determine length of template file '%s'\n", name);
    fclose(f);
    return nullptr;
  }
  rewind(f);
  // malloc, not new: a template too big for memory is reported and skipped,
  // where a failed new would end the run.
  const size_t size = static_cast<size_t>(length);
  char* text = length > max_template_length ? nullptr : static_cast<char*>(std::malloc(size + 1));
  if (!text) {
    fprintf(stderr, "Can't allocate memory for template string\n");
    fclose(f);
    return nullptr;
  }
  driver.template_files.emplace_back(text);
  // Every byte is data; only the end of the file (or an error) stops the
  // reading, which may deliver fewer bytes than the length.
  size_t n = fread(text, 1, size, f);
  fclose(f);
  n = drop_carriage_returns(text, n);
  text[n] = '\0';
  return text;
}

namespace {

// The built-in text with the UTF-8 declaration as the line after its <HEAD>.
const char* declare_utf8(const char* text, std::string& storage) {
  const std::string_view head = "<HEAD>\n";
  storage = text;
  size_t at = storage.find(head);
  if (at != storage.npos)
    storage.insert(at + head.size(), "<META CHARSET=\"utf-8\">\n");
  return storage.c_str();
}

}  // namespace

std::string with_site_title(std::string_view text, std::string_view title) {
  std::string shown;
  for (char c : title) {
    if (const char* entity = html_entity(c))
      shown += entity;
    else if (c == '$')
      shown += "&#36;";  // "$" would begin an expression
    else if (c == '\n' || c == '\r')
      shown += ' ';  // a line of its own could be read as a control line
    else
      shown += c;
  }
  const std::string_view home = translated("Family tree");
  const std::string home_title = "<title>" + std::string(home) + "</title>";
  const std::string home_heading = "<h1>" + std::string(home) + "</h1>";
  std::string out;
  for (size_t at = 0; at < text.size();) {
    if (text.substr(at, home_title.size()) == home_title) {
      out += "<title>" + shown + "</title>";
      at += home_title.size();
    } else if (text.substr(at, home_heading.size()) == home_heading) {
      out += "<h1>" + shown + "</h1>";
      at += home_heading.size();
    } else if (text.substr(at, 8) == "</title>") {
      out += " \u00b7 " + shown + "</title>";
      at += 8;
    } else {
      out += text[at++];
    }
  }
  return out;
}

void declare_utf8_in_builtin_templates() {
  if (settings.individual_template == driver.individual_template.c_str()) {
    std::string joined = driver.individual_template;
    settings.individual_template = declare_utf8(joined.c_str(), driver.individual_template);
  }
  if (settings.index_template == builtin_index_template)
    settings.index_template = declare_utf8(builtin_index_template, driver.utf8_index_template);
  if (settings.surname_template == builtin_surname_template) {
    settings.surname_template =
        declare_utf8(builtin_surname_template, driver.utf8_surname_template);
  }
}

namespace {

// Where a line holds the link <A HREF="${P.&}">${P.FIELD}</A> to person P
// (tags in either case): its position, P and the shown field.
struct person_link {
  size_t start = std::string_view::npos;  // the "<" of "<A"
  size_t end = 0;                         // after the closing tag
  std::string_view person;                // P
  std::string_view shown;                 // "${P.FIELD}"
};

bool starts_with_tag(std::string_view text, std::string_view upper_tag) {
  return equals_ignoring_case(text.substr(0, upper_tag.size()), upper_tag);
}

person_link find_person_link(std::string_view line) {
  const std::string_view open = "<A HREF=\"${";
  const std::string_view url_end = ".&}\">";
  const std::string_view close = "</A>";
  for (size_t at = line.find('<'); at != line.npos; at = line.find('<', at + 1)) {
    if (!starts_with_tag(line.substr(at), open))
      continue;
    const size_t path_at = at + open.size();
    const size_t path_end = line.find(url_end, path_at);
    if (path_end == line.npos)
      continue;
    const std::string_view path = line.substr(path_at, path_end - path_at);
    const size_t shown_at = path_end + url_end.size();
    const std::string_view rest = line.substr(shown_at);
    if (rest.substr(0, 2) != "${" || rest.substr(2, path.size()) != path ||
        rest.substr(2 + path.size(), 1) != ".")
      continue;
    const size_t shown_end = rest.find('}');
    if (shown_end == rest.npos || !starts_with_tag(rest.substr(shown_end + 1), close))
      continue;
    return {at, shown_at + shown_end + 1 + close.size(), path, rest.substr(0, shown_end + 1)};
  }
  return {};
}

}  // namespace

std::string with_plain_links_to_private(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const size_t eol = text.find('\n');
    const size_t length = eol == text.npos ? text.size() : eol + 1;
    const std::string_view line = text.substr(0, length);
    text.remove_prefix(length);
    const person_link link = find_person_link(line);
    if (line.front() == '!' || link.start == line.npos) {
      out += line;
      continue;
    }
    out += "!IF ";
    out += link.person;
    out += ".PRIVATE\n";
    out += line.substr(0, link.start);
    out += link.shown;
    out += line.substr(link.end);
    if (eol == std::string_view::npos)
      out += '\n';
    out += "!ELSE\n";
    out += line;
    if (eol == std::string_view::npos)
      out += '\n';
    out += "!ENDIF\n";
  }
  return out;
}

const char* plain_links_to_omitted(const char* text) {
  if (!private_people_unlinked())
    return text;
  std::string variant = with_plain_links_to_private(text);
  driver.individual_template = std::move(variant);
  return driver.individual_template.c_str();
}

const char* join_individual_template(int depth) {
  std::string& joined = driver.individual_template;
  joined.clear();
  for (int i = 0; i < individual_template_base_size; ++i) {
    if (i == index_link_piece && depth == 1)
      joined += individual_template_subdirectory_piece;
    else if (i == index_link_piece && depth > 1)
      joined += individual_template_stable_piece;
    else
      joined += individual_template_base[i];
  }
  return joined.c_str();
}

}  // namespace treeweft
