// The table of the site's language, and the translation of templates.
#include "labels.h"

#include <cstring>
#include <deque>
#include <fstream>
#include <unordered_map>

namespace treeweft {

// Template text is cut into lines, and each line into tags, "${...}" parts and plain runs; the
// runs and a few attribute values are looked up whole in one table shared by the process, and text
// without an entry passes through unchanged. use_labels or read_labels replaces that table and the
// language code, so one of them has to run before translated_template for its language to show. A
// view that translated returns from the table lasts only until the table is next replaced.
extern const language_labels labels_de, labels_fr, labels_nl, labels_es, labels_it, labels_pt,
    labels_sv, labels_da, labels_nb, labels_fi, labels_pl, labels_cs;

namespace {

const language_labels* const built_in[] = {&labels_de, &labels_fr, &labels_nl, &labels_es,
                                           &labels_it, &labels_pt, &labels_sv, &labels_da,
                                           &labels_nb, &labels_fi, &labels_pl, &labels_cs};

struct labels_state {
  std::string code = "en";
  std::unordered_map<std::string_view, std::string_view> texts;
  // The views in texts point into these strings. A deque leaves its elements in place as it grows
  // at the end; a vector would move them and leave the views dangling.
  std::deque<std::string> read;  // the texts of a table read from a file
};

labels_state& state() {
  static labels_state s;
  return s;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// text with its run translated, the blanks around the run kept.
void append_translated_run(std::string& out, std::string_view run) {
  size_t begin = 0, end = run.size();
  // For " Born " begin stops at 1 and end at 5, so "Born" is looked up. In an all-blank run begin
  // reaches end, and the first append copies the whole run.
  while (begin < end && is_blank(run[begin]))
    ++begin;
  while (end > begin && is_blank(run[end - 1]))
    --end;
  out.append(run.substr(0, begin));
  out.append(translated(run.substr(begin, end - begin)));
  out.append(run.substr(end));
}

// A tag, with the values of the attributes a reader sees translated.
void append_tag(std::string& out, std::string_view tag) {
  static const char* const shown[] = {"placeholder=\"", "aria-label=\"", "title=\""};
  size_t at = 0;
  while (at < tag.size()) {
    size_t best = std::string_view::npos, length = 0;
    for (const char* a : shown) {
      size_t found = tag.find(a, at);
      // npos is the largest size_t, so an attribute not found can't win, and the leftmost one
      // found does.
      if (found < best) {
        best = found;
        length = std::strlen(a);
      }
    }
    size_t close = best == std::string_view::npos ? best : tag.find('"', best + length);
    if (close == std::string_view::npos) {
      out.append(tag.substr(at));
      return;
    }
    out.append(tag.substr(at, best + length - at));
    std::string_view value = tag.substr(best + length, close - best - length);
    out.append(value.find('$') == std::string_view::npos ? translated(value) : value);
    // The closing quote is not yet copied; it goes out with the next piece.
    at = close;
  }
}

void append_translated_line(std::string& out, std::string_view line) {
  if (!line.empty() && line[0] == '!') {
    out.append(line);
    return;
  }
  size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '<') {
      size_t end = line.find('>', at);
      end = end == std::string_view::npos ? line.size() : end + 1;
      append_tag(out, line.substr(at, end - at));
      at = end;
    } else if (line.compare(at, 2, "${") == 0) {
      size_t end = line.find('}', at);
      end = end == std::string_view::npos ? line.size() : end + 1;
      out.append(line.substr(at, end - at));
      at = end;
    } else {
      size_t end = at;
      // A "$" without "{" after it stays in the run and is part of the text looked up.
      while (end < line.size() && line[end] != '<' && line.compare(end, 2, "${") != 0)
        ++end;
      append_translated_run(out, line.substr(at, end - at));
      at = end;
    }
  }
}

}  // namespace

void use_labels(const char* code) {
  labels_state& s = state();
  s = labels_state{};
  s.code = code;
  for (const language_labels* l : built_in) {
    if (std::strcmp(l->code, code) != 0)
      continue;
    // emplace keeps the first text of a repeated label, while read_labels lets the last one win.
    for (size_t i = 0; i < l->count; ++i)
      s.texts.emplace(l->labels[i].english, l->labels[i].text);
  }
}

const char* labels_language() {
  return state().code.c_str();
}

std::string_view translated(std::string_view english) {
  const labels_state& s = state();
  if (s.texts.empty() || english.empty())
    return english;
  auto it = s.texts.find(english);
  return it == s.texts.end() ? english : it->second;
}

std::string translated_template(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(at, end - at);
    const std::string_view html = "<html lang=\"en\">";
    if (line.compare(0, html.size(), html) == 0) {
      out += "<html lang=\"" + state().code + "\">";
      out.append(line.substr(html.size()));
    } else {
      // The newline is taken off first, since is_blank doesn't trim it and a run ending in it
      // would miss its entry.
      const bool newline = !line.empty() && line.back() == '\n';
      append_translated_line(out, newline ? line.substr(0, line.size() - 1) : line);
      if (newline)
        out += '\n';
    }
    at = end;
  }
  return out;
}

void write_labels(FILE* out) {
  for (size_t i = 0; i < label_key_count; ++i) {
    std::string_view text = translated(label_keys[i]);
    // A string_view need not end in a null, so the precision bounds what is printed.
    fprintf(out, "%s\t%.*s\n", label_keys[i], static_cast<int>(text.size()), text.data());
  }
}

bool read_labels(const char* path, const char* code, std::string* err) {
  std::ifstream in(path);
  if (!in) {
    *err = std::string("Can't open labels file '") + path + "'";
    return false;
  }
  // This comes after the open check, so a file that can't be opened leaves the current language in
  // force.
  use_labels("en");
  labels_state& s = state();
  s.code = code;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t tab = line.find('\t');
    // "Born<tab>Geboren" splits at 4; a line with no tab, or with nothing before it, is skipped.
    if (tab == std::string::npos || tab == 0)
      continue;
    const std::string& english = s.read.emplace_back(line.substr(0, tab));
    const std::string& text = s.read.emplace_back(line.substr(tab + 1));
    s.texts[english] = text;
  }
  return true;
}

}  // namespace treeweft
