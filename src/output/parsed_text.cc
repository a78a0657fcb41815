// Parsed template texts: what the interpreter has read of each text, kept by
// position for as long as the text stays as it was read.
#include "parsed_text.h"

#include <cstdint>
#include <cstring>

namespace treeweft {

namespace {

// A longer text is read afresh each time: its tables would take 24 bytes
// per character.
constexpr size_t longest_kept = 1 << 20;
// A run uses three texts; tests use many, one after another.
constexpr size_t texts_kept = 8;

// Makes p the empty kept form of the n characters at start.
void begin(parsed_text& p, const char* start, size_t n) {
  p.start = start;
  p.copy.assign(start, n);
  p.expressions.clear();
  p.control_lines.clear();
  p.expressions.resize(n + 1);
  p.control_lines.resize(n + 1);
  p.plain_runs.assign(n + 1, 0);
  p.blank_runs.assign(n + 1, 0);
  for (size_t i = n; i-- > 0;) {
    char c = start[i];
    if (c != '$' && c != '\n')
      p.plain_runs[i] = p.plain_runs[i + 1] + 1;
    if (c == ' ' || c == '\t')
      p.blank_runs[i] = p.blank_runs[i + 1] + 1;
  }
}

// The entry of table, one of the text being run, for position; null when
// position is outside that text.
template <typename T>
T* slot(std::vector<T>& table, const char* position) {
  // Compared as numbers: position may lie in another text.
  uintptr_t offset =
      reinterpret_cast<uintptr_t>(position) - reinterpret_cast<uintptr_t>(interp.reading->start);
  return offset < table.size() ? &table[offset] : nullptr;
}

}  // namespace

void parsed_text_deleter::operator()(parsed_text* p) const {
  delete p;
}

parsed_text* find_parsed_text(const char* start) {
  if (!start)
    return nullptr;
  auto& texts = interp.parsed_texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    parsed_text& p = *texts[i];
    if (p.start != start)
      continue;
    // Compared up to the text's own NUL, which a changed text may have moved.
    if (std::strncmp(start, p.copy.c_str(), p.copy.size() + 1) == 0)
      return &p;
    size_t n = std::strlen(start);
    if (n > longest_kept) {
      texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
      return nullptr;
    }
    begin(p, start, n);
    return &p;
  }
  size_t n = std::strlen(start);
  if (n > longest_kept)
    return nullptr;
  if (texts.size() == texts_kept)
    texts.erase(texts.begin());
  texts.emplace_back(new parsed_text);
  begin(*texts.back(), start, n);
  return texts.back().get();
}

std::unique_ptr<expression>* expression_slot(const char* position) {
  return interp.reading ? slot(interp.reading->expressions, position) : nullptr;
}

std::unique_ptr<control_line>* control_line_slot(const char* position) {
  return interp.reading ? slot(interp.reading->control_lines, position) : nullptr;
}

size_t plain_run(const char* position) {
  const uint32_t* n = interp.reading ? slot(interp.reading->plain_runs, position) : nullptr;
  return n ? *n : std::strcspn(position, "$\n");
}

size_t blank_run(const char* position) {
  const uint32_t* n = interp.reading ? slot(interp.reading->blank_runs, position) : nullptr;
  return n ? *n : std::strspn(position, " \t");
}

}  // namespace treeweft
