// Notes written in HTML, cut down to the few elements a note may keep.
#include "html_note.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "ascii.h"
#include "html_text.h"
#include "utf8.h"

namespace treeweft {

namespace {

const char* const allowed_elements[] = {"p",   "br", "b",      "i",  "u",  "s",  "sup",
                                        "sub", "em", "strong", "ul", "ol", "li", "a"};

bool is_allowed(std::string_view name) {
  return std::ranges::find(allowed_elements, name) != std::end(allowed_elements);
}

// Elements whose text goes with them.
bool drops_its_text(std::string_view name) {
  return name == "script" || name == "style";
}

struct named_entity {
  const char* name;
  char32_t code;
};

const named_entity named_entities[] = {
    {"amp", '&'},       {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
    {"nbsp", 0xA0},     {"copy", 0xA9},    {"reg", 0xAE},     {"mdash", 0x2014}, {"ndash", 0x2013},
    {"hellip", 0x2026}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
};

// The character of the entity at text[i] ("&amp;", "&#233;", "&#xE9;") and
// the length it takes; 0 when no entity starts there.
size_t read_entity(std::string_view text, size_t i, char32_t& code) {
  size_t semicolon = text.find(';', i);
  if (semicolon == std::string_view::npos || semicolon - i > 10)
    return 0;
  std::string_view body = text.substr(i + 1, semicolon - i - 1);
  if (body.size() >= 2 && body[0] == '#') {
    bool hex = body[1] == 'x' || body[1] == 'X';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty())
      return 0;
    char32_t n = 0;
    for (char c : digits) {
      int d = is_ascii_digit(c)             ? c - '0'
              : hex && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : hex && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                            : -1;
      if (d < 0)
        return 0;
      n = n * (hex ? 16 : 10) + static_cast<char32_t>(d);
      if (n > 0x10FFFF)
        return 0;
    }
    // No control characters, surrogates or NUL from a number.
    if (n < 0x20 || (n >= 0xD800 && n <= 0xDFFF) || (n >= 0x7F && n < 0xA0))
      n = 0xFFFD;
    code = n;
    return semicolon - i + 1;
  }
  for (const named_entity& e : named_entities) {
    if (body == e.name) {
      code = e.code;
      return semicolon - i + 1;
    }
  }
  return 0;
}

// Text between tags: entities decoded once, then what HTML would read as
// markup written as entities again.
void append_text(std::string& out, std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    char32_t code = 0;
    size_t length = text[i] == '&' ? read_entity(text, i, code) : 0;
    std::string decoded;
    if (length) {
      append_utf8(decoded, code);
      i += length;
    } else {
      decoded = text[i++];
    }
    for (char c : decoded) {
      if (const char* entity = html_entity(c))
        out += entity;
      else
        out += c;
    }
  }
}

// One tag: its name in lower case, whether it closes, and its href.
struct tag_read {
  std::string name;
  bool closing = false;
  std::string href;  // of an a element, when it is http or https
};

// The value of the attribute at attrs[i] after its "=", moving i past it.
std::string attribute_value(std::string_view attrs, size_t& i) {
  while (i < attrs.size() && attrs[i] == ' ')
    ++i;
  if (i < attrs.size() && (attrs[i] == '"' || attrs[i] == '\'')) {
    char quote = attrs[i++];
    size_t end = attrs.find(quote, i);
    if (end == std::string_view::npos)
      end = attrs.size();
    std::string value(attrs.substr(i, end - i));
    i = std::min(end + 1, attrs.size());
    return value;
  }
  size_t start = i;
  while (i < attrs.size() && attrs[i] != ' ' && attrs[i] != '>')
    ++i;
  return std::string(attrs.substr(start, i - start));
}

tag_read read_tag(std::string_view inside) {
  tag_read t;
  size_t i = 0;
  if (i < inside.size() && inside[i] == '/') {
    t.closing = true;
    ++i;
  }
  while (i < inside.size() && (is_ascii_letter(inside[i]) || is_ascii_digit(inside[i])))
    t.name += ascii_lower(inside[i++]);
  if (t.name != "a")
    return t;
  while (i < inside.size()) {
    while (i < inside.size() && !is_ascii_letter(inside[i]))
      ++i;
    std::string name;
    while (i < inside.size() && (is_ascii_letter(inside[i]) || inside[i] == '-'))
      name += ascii_lower(inside[i++]);
    while (i < inside.size() && inside[i] == ' ')
      ++i;
    if (i >= inside.size() || inside[i] != '=')
      continue;
    ++i;
    std::string value = attribute_value(inside, i);
    std::string lower = ascii_lowered(value);
    if (name == "href" && (lower.starts_with("http://") || lower.starts_with("https://")))
      t.href = value;
  }
  return t;
}

}  // namespace

std::string allowed_html(std::string_view markup) {
  std::string out;
  std::vector<std::string> open;  // allowed elements not yet closed
  std::string dropping;           // the element whose text is being dropped
  for (size_t i = 0; i < markup.size();) {
    if (markup[i] != '<') {
      size_t next = std::min(markup.find('<', i), markup.size());
      if (dropping.empty())
        append_text(out, markup.substr(i, next - i));
      i = next;
      continue;
    }
    if (markup.substr(i, 4) == "<!--") {
      size_t end = markup.find("-->", i + 4);
      i = end == std::string_view::npos ? markup.size() : end + 3;
      continue;
    }
    size_t close = markup.find('>', i);
    const char after = i + 1 < markup.size() ? markup[i + 1] : '\0';
    if (close == std::string_view::npos || !(is_ascii_letter(after) || after == '/')) {
      // A "<" that opens no tag is text.
      if (dropping.empty())
        append_text(out, markup.substr(i, 1));
      ++i;
      continue;
    }
    tag_read t = read_tag(markup.substr(i + 1, close - i - 1));
    i = close + 1;
    if (!dropping.empty()) {
      if (t.closing && t.name == dropping)
        dropping.clear();
      continue;
    }
    if (drops_its_text(t.name)) {
      if (!t.closing)
        dropping = t.name;
      continue;
    }
    if (!is_allowed(t.name))
      continue;
    if (t.name == "br") {
      if (!t.closing)
        out += "<br>";
      continue;
    }
    if (!t.closing) {
      out += "<" + t.name;
      if (!t.href.empty()) {
        out += " href=\"";
        append_text(out, t.href);
        out += "\"";
      }
      out += ">";
      open.push_back(t.name);
      continue;
    }
    // A closing tag closes the elements opened after its own; one that
    // closes nothing open is dropped.
    auto it = std::find(open.rbegin(), open.rend(), t.name);
    if (it == open.rend())
      continue;
    size_t keep = static_cast<size_t>(open.rend() - it) - 1;
    while (open.size() > keep) {
      out += "</" + open.back() + ">";
      open.pop_back();
    }
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">";
    open.pop_back();
  }
  return out;
}

}  // namespace treeweft
