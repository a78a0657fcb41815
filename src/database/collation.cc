// Collation and initials from the tables that the build generates from
// Unicode's collation data: the same order on every system the program is
// built for.
#include "collation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "collation_tables.h"
#include "unicode.h"
#include "utf8.h"

namespace treeweft {

namespace {

namespace tables = collation_tables;

// Latin letters and their marks, looked up without a search.
constexpr char32_t fast_size = 0x250;

struct collation_state {
  bool on = false;
  const tables::tailoring* tailoring = nullptr;
  const uint8_t* tertiary_order = tables::tertiary_order;
  uint32_t fast[fast_size] = {};
  std::vector<std::string> labels;      // by initial number; the last is "…"
  std::vector<std::string> label_keys;  // the labels' primary weights
  std::string other_scripts;            // the first primary beyond Latin
};

collation_state& state() {
  static collation_state s;
  return s;
}

uint32_t root_entry(char32_t c) {
  if (c >= 0x110000)
    return 0;
  return tables::stage2[static_cast<size_t>(tables::stage1[c >> 7]) * 128 + (c & 127)];
}

uint32_t entry_of(const collation_state& s, char32_t c) {
  if (c < fast_size)
    return s.fast[c];
  const tables::tailoring* t = s.tailoring;
  if (t && t->single_count && c <= t->singles[t->single_count - 1].cp) {
    const tables::single* end = t->singles + t->single_count;
    const tables::single* at = std::lower_bound(
        t->singles, end, c, [](const tables::single& e, char32_t cp) { return e.cp < cp; });
    if (at != end && at->cp == c)
      return at->entry;
  }
  return root_entry(c);
}

bool in_ranges(const tables::range* ranges, size_t count, char32_t c) {
  const tables::range* end = ranges + count;
  const tables::range* at = std::lower_bound(
      ranges, end, c, [](const tables::range& r, char32_t cp) { return r.last < cp; });
  return at != end && at->first <= c;
}

// The next code point of UTF-8 text; a byte that does not begin a valid
// sequence, or a sequence cut short, is U+FFFD.
char32_t next_code_point(const unsigned char* p, size_t n, size_t& at) {
  const unsigned char b = p[at++];
  if (b < 0x80)
    return b;
  int more;
  char32_t c;
  unsigned char low = 0x80;  // the range of the second byte
  unsigned char high = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    more = 1, c = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    more = 2, c = b & 0x0F;
    low = b == 0xE0 ? 0xA0 : 0x80;   // not overlong
    high = b == 0xED ? 0x9F : 0xBF;  // not a surrogate
  } else if (b >= 0xF0 && b <= 0xF4) {
    more = 3, c = b & 0x07;
    low = b == 0xF0 ? 0x90 : 0x80;
    high = b == 0xF4 ? 0x8F : 0xBF;  // not past U+10FFFF
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < more; ++i, low = 0x80, high = 0xBF) {
    if (at >= n || p[at] < low || p[at] > high)
      return 0xFFFD;
    c = c << 6 | (p[at++] & 0x3F);
  }
  return c;
}

// A list on the stack for names of the usual length.
template <typename T, size_t N>
struct small_list {
  T small[N];
  std::vector<T> large;
  size_t size = 0;
  T* data() { return large.empty() ? small : large.data(); }
  const T* data() const { return large.empty() ? small : large.data(); }
  T operator[](size_t i) const { return data()[i]; }
  void push(T value) {
    if (large.empty() && size < N) {
      small[size++] = value;
      return;
    }
    if (large.empty())
      large.assign(small, small + size);
    large.push_back(value);
    ++size;
  }
};

using weight_list = small_list<uint32_t, 192>;
using char_list = small_list<char32_t, 96>;

void push_entry(weight_list& out, uint32_t entry) {
  const uint32_t* w = tables::weights + (entry >> 8);
  for (uint32_t n = (entry >> 2) & 63; n > 0; --n)
    out.push(*w++);
}

// Characters outside the table: ideographs in the order of their code
// points, then everything else, each as two weights.
void push_implicit(weight_list& out, char32_t c) {
  uint32_t lead;
  uint32_t rest;
  const tables::implicit_range* r =
      std::find_if(tables::implicit_ranges, tables::implicit_ranges + tables::implicit_range_count,
                   [c](const tables::implicit_range& i) { return i.first <= c && c <= i.last; });
  if (r != tables::implicit_ranges + tables::implicit_range_count) {
    lead = r->lead_weight;
    rest = (c - r->first) | 0x8000;
  } else {
    uint32_t base = 0xFBC0;
    if (in_ranges(tables::unified_ideographs, tables::unified_ideograph_range_count, c))
      base = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ? 0xFB40 : 0xFB80;
    lead = base + (c >> 15);
    rest = (c & 0x7FFF) | 0x8000;
  }
  out.push((tables::implicit_lead << 8 | (lead - 0xFB00 + 2)) << 16 | tables::implicit_weight_rest);
  out.push(rest << 16);
}

// Whether the characters at `at` begin with the contraction.
bool matches(const tables::contraction& k, const char_list& text, size_t at) {
  if (at + k.length > text.size)
    return false;
  for (size_t i = 1; i < k.length; ++i) {
    if (text[at + i] != k.chars[i])
      return false;
  }
  return true;
}

// The longest contraction at `at` among `count` sorted by their first
// character; `best` keeps the longest so far.
void longest_contraction(const tables::contraction* list, size_t count, const char_list& text,
                         size_t at, const tables::contraction*& best) {
  const tables::contraction* end = list + count;
  const char32_t c = text[at];
  const tables::contraction* k = std::lower_bound(
      list, end, c, [](const tables::contraction& e, char32_t cp) { return e.chars[0] < cp; });
  for (; k != end && k->chars[0] == c; ++k) {
    if ((!best || k->length > best->length) && matches(*k, text, at))
      best = k;
  }
}

void collect_weights(const collation_state& s, std::string_view text, weight_list& out) {
  char_list chars;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();)
    chars.push(next_code_point(p, text.size(), at));
  for (size_t i = 0; i < chars.size; ++i) {
    const char32_t c = chars[i];
    if (c >= 0xAC00 && c <= 0xD7A3) {
      // A Hangul syllable weighs as its letters.
      const char32_t index = c - 0xAC00;
      push_entry(out, root_entry(0x1100 + index / 588));
      push_entry(out, root_entry(0x1161 + index % 588 / 28));
      if (index % 28)
        push_entry(out, root_entry(0x11A7 + index % 28));
      continue;
    }
    const uint32_t entry = entry_of(s, c);
    if (entry & tables::entry_starts_contraction) {
      const tables::contraction* best = nullptr;
      if (s.tailoring && s.tailoring->contraction_count)
        longest_contraction(s.tailoring->contractions, s.tailoring->contraction_count, chars, i,
                            best);
      longest_contraction(tables::root_contractions, tables::root_contraction_count, chars, i,
                          best);
      if (best) {
        push_entry(out, best->entry);
        i += best->length - 1;
        continue;
      }
    }
    if (entry & tables::entry_present)
      push_entry(out, entry);
    else
      push_implicit(out, c);
  }
}

void append_primaries(std::string& out, const uint32_t* w, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const uint32_t code = w[i] >> 16;
    if (!code)
      continue;
    out += static_cast<char>(code >> 8);
    if (code >> 8 == tables::implicit_lead) {
      out += static_cast<char>(code & 0xFF);
      const uint32_t rest = (i + 1 < n ? w[++i] >> 16 : 0x8000) - 0x8000;
      out += static_cast<char>(rest / 254 + 2);
      out += static_cast<char>(rest % 254 + 2);
    } else if (code & 0xFF) {
      out += static_cast<char>(code & 0xFF);
    }
  }
}

// A run of common weights takes one byte of the 2 * longest_run from
// `first` on: counting up when the level goes on below the common weight
// or ends there, down from the top when it goes on above it, so that the
// bytes compare as the runs would.
constexpr uint32_t longest_run = 40;

void append_common_run(std::string& out, uint32_t count, uint32_t first, bool above) {
  if (count == 0)
    return;
  if (above) {
    for (; count > longest_run; count -= longest_run)
      out += static_cast<char>(first + longest_run);
    out += static_cast<char>(first + 2 * longest_run - count);
  } else {
    for (; count > longest_run; count -= longest_run)
      out += static_cast<char>(first + longest_run - 1);
    out += static_cast<char>(first + count - 1);
  }
}

// Secondaries: the runs from byte 2, the weights above from byte 82 on,
// in two bytes from the 173rd on.
void append_secondaries(std::string& out, const uint32_t* w, size_t n) {
  constexpr uint32_t above = 2 + 2 * longest_run;
  uint32_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t rank = (w[i] >> 6) & 0x3FF;
    if (rank == 0)
      continue;
    if (rank == tables::secondary_common_rank) {
      ++run;
      continue;
    }
    append_common_run(out, run, 2, true);
    run = 0;
    const uint32_t place = rank - tables::secondary_common_rank;
    if (place <= 172) {
      out += static_cast<char>(above - 1 + place);
    } else {
      out += '\xFE';
      out += static_cast<char>(place - 173 + 2);
    }
  }
  append_common_run(out, run, 2, false);
}

// Tertiaries: the weights below the common one from byte 2, the runs, then
// the weights above.
void append_tertiaries(const collation_state& s, std::string& out, const uint32_t* w, size_t n) {
  const uint32_t common = s.tertiary_order[tables::tertiary_common_rank];
  const uint32_t runs = common + 1;
  uint32_t run = 0;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t rank = w[i] & 63;
    if (rank == 0)
      continue;
    const uint32_t place = s.tertiary_order[rank];
    if (place == common) {
      ++run;
      continue;
    }
    append_common_run(out, run, runs, place > common);
    run = 0;
    out +=
        static_cast<char>(place < common ? place + 1 : runs + 2 * longest_run + place - common - 1);
  }
  append_common_run(out, run, runs, false);
}

void append_key(const collation_state& s, std::string& out, std::string_view text) {
  weight_list list;
  collect_weights(s, text, list);
  const uint32_t* w = list.data();
  const size_t n = list.size;
  append_primaries(out, w, n);
  out += '\x01';
  append_secondaries(out, w, n);
  out += '\x01';
  append_tertiaries(s, out, w, n);
}

std::string primary_key(const collation_state& s, std::string_view text) {
  weight_list list;
  collect_weights(s, text, list);
  std::string key;
  append_primaries(key, list.data(), list.size);
  return key;
}

}  // namespace

bool use_collation(const char* language) {
  collation_state& s = state();
  s = collation_state{};
  const tables::tailoring* t = tables::tailorings;
  const tables::tailoring* end = tables::tailorings + tables::tailoring_count;
  const tables::tailoring* found = std::find_if(t, end, [language](const tables::tailoring& e) {
    return std::strcmp(e.language, language) == 0;
  });
  // A language without a tailoring of its own takes the root order.
  s.tailoring = found != end ? found : t;
  if (s.tailoring->upper_first)
    s.tertiary_order = tables::tertiary_order_upper_first;
  s.on = true;
  for (char32_t c = 0; c < fast_size; ++c)
    s.fast[c] = root_entry(c);
  for (size_t i = 0; i < s.tailoring->single_count; ++i) {
    const tables::single& e = s.tailoring->singles[i];
    if (e.cp < fast_size)
      s.fast[e.cp] = e.entry;
  }
  std::string_view labels = s.tailoring->labels;
  while (!labels.empty()) {
    size_t space = labels.find(' ');
    std::string label(labels.substr(0, space));
    labels = space == std::string_view::npos ? std::string_view() : labels.substr(space + 1);
    s.label_keys.push_back(primary_key(s, label));
    s.labels.push_back(std::move(label));
  }
  s.labels.push_back("\u2026");
  const uint32_t code = tables::other_scripts_code;
  s.other_scripts += static_cast<char>(code >> 8);
  if (code & 0xFF)
    s.other_scripts += static_cast<char>(code & 0xFF);
  return true;
}

bool collation_on() {
  return state().on;
}

void append_collation_key(std::string& out, std::string_view text) {
  append_key(state(), out, text);
}

std::string composed_text(std::string_view text) {
  std::string composed;
  composed.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t at = 0; at < text.size();)
    append_utf8(composed, next_code_point(p, text.size(), at));
  compose_unicode(composed);
  return composed;
}

int initial_number(std::string_view surname) {
  const collation_state& s = state();
  const int other = static_cast<int>(s.labels.size()) - 1;
  // From the first letter on: "(unknown)" and "'t HOOFT" file under their
  // letters, not under a mark of their own.
  const auto* p = reinterpret_cast<const unsigned char*>(surname.data());
  size_t at = 0;
  while (at < surname.size()) {
    size_t next = at;
    const char32_t c = next_code_point(p, surname.size(), next);
    if (c < 0x80 ? (c | 0x20) >= 'a' && (c | 0x20) <= 'z'
                 : in_ranges(tables::letters, tables::letter_range_count, c))
      break;
    at = next;
  }
  if (at == surname.size() || !s.on)
    return other;
  const std::string key = primary_key(s, surname.substr(at));
  if (key >= s.other_scripts)
    return other;
  auto after = std::upper_bound(s.label_keys.begin(), s.label_keys.end(), key);
  if (after == s.label_keys.begin())
    return other;
  return static_cast<int>(after - s.label_keys.begin()) - 1;
}

int initial_count() {
  return static_cast<int>(state().labels.size());
}

std::string initial_label(int number) {
  const collation_state& s = state();
  if (number < 0 || static_cast<size_t>(number) >= s.labels.size())
    return "\u2026";
  return s.labels[static_cast<size_t>(number)];
}

}  // namespace treeweft
