// The data of the search page: the words of every public name, split into
// small script files by the first letters of the words, and the people
// themselves in numbered groups, so that a query loads only what it needs.
#include "search_data.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ascii.h"
#include "collation.h"
#include "interpret.h"
#include "modern.h"
#include "output.h"
#include "utf8.h"

namespace treeweft {

namespace {

// What letters become in the words that are searched: accents dropped,
// capitals made small. " " separates words, "" drops the character. The
// search page reads this table from the data, so both sides agree.
struct fold_entry {
  char32_t code;
  const char* text;
};

const char* latin_folds[] = {
    // U+00C0 to U+00FF
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   //
    "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "ss",  //
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",   //
    "d", "n", "o", "o", "o", "o", "o", " ", "o", "u", "u", "u", "u", "y", "th", "y",   //
    // U+0100 to U+017F
    "a", "a", "a", "a", "a", "a", "c", "c", "c", "c", "c", "c", "c", "c", "d", "d",    //
    "d", "d", "e", "e", "e", "e", "e", "e", "e", "e", "e", "e", "g", "g", "g", "g",    //
    "g", "g", "g", "g", "h", "h", "h", "h", "i", "i", "i", "i", "i", "i", "i", "i",    //
    "i", "i", "ij", "ij", "j", "j", "k", "k", "k", "l", "l", "l", "l", "l", "l", "l",  //
    "l", "l", "l", "n", "n", "n", "n", "n", "n", "n", "n", "n", "o", "o", "o", "o",    //
    "o", "o", "oe", "oe", "r", "r", "r", "r", "r", "r", "s", "s", "s", "s", "s", "s",  //
    "s", "s", "t", "t", "t", "t", "t", "t", "u", "u", "u", "u", "u", "u", "u", "u",    //
    "u", "u", "u", "u", "w", "w", "y", "y", "y", "z", "z", "z", "z", "z", "z", "s",    //
};

// Characters that are not in the table: Greek and Cyrillic capitals become
// small letters; other letters stay as they are.
std::string fold_of(char32_t c, bool& known) {
  known = true;
  if (c == 0xA0 || (c >= 0x2000 && c <= 0x206F && c != 0x2019))
    return " ";
  if (c == 0x2019)
    return "";
  if (c >= 0xC0 && c <= 0x17F)
    return latin_folds[c - 0xC0];
  char32_t lower = 0;
  if ((c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F))
    lower = c + 0x20;
  else if (c >= 0x400 && c <= 0x40F)
    lower = c + 0x50;
  if (!lower) {
    known = false;
    return "";
  }
  std::string out;
  append_utf8(out, lower);
  return out;
}

// The code point at text[i] (advancing i); a byte that starts no valid
// UTF-8 sequence stands for itself.
char32_t next_code_point(const std::string& text, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char b = byte(i);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length <= 1 || i + static_cast<size_t>(length) > text.size()) {
    ++i;
    return b;
  }
  char32_t c = b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    if ((byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
      ++i;
      return b;
    }
    c = (c << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
  }
  i += static_cast<size_t>(length);
  return c;
}

std::string js_string(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == '<' || c == '>' || c == '&') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string base36(unsigned long n) {
  std::string digits;
  do {
    digits += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    n /= 36;
  } while (n);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// The people of the list as base-36 gaps from the one before.
std::string encode_ids(const std::vector<unsigned long>& ids) {
  std::string out;
  unsigned long previous = 0;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i)
      out += ',';
    out += base36(ids[i] - previous);
    previous = ids[i];
  }
  return out;
}

struct word_list {
  std::string word;
  std::vector<unsigned long> ids;
  size_t bytes() const { return word.size() + ids.size() * 3 + 6; }
};

struct shard {
  std::string prefix;
  size_t from, to;  // words[from..to)
};

// Splits words[from..to), which all begin with prefix, into shards of at
// most limit bytes by the next byte of the words, as far as that goes.
void partition(const std::vector<word_list>& words, size_t from, size_t to,
               const std::string& prefix, size_t limit, std::vector<shard>& out) {
  size_t bytes = 0;
  for (size_t i = from; i < to; ++i)
    bytes += words[i].bytes();
  if (bytes <= limit || to - from <= 1) {
    out.push_back({prefix, from, to});
    return;
  }
  size_t i = from;
  // The word equal to the prefix sorts first and stays in a shard of its own.
  if (words[i].word.size() == prefix.size())
    out.push_back({prefix, i, ++i});
  while (i < to) {
    char next = words[i].word[prefix.size()];
    size_t j = i;
    while (j < to && words[j].word[prefix.size()] == next)
      ++j;
    partition(words, i, j, prefix + next, limit, out);
    i = j;
  }
}

}  // namespace

std::vector<std::string> search_words(const std::string& written) {
  // Composed, as the search page composes the query.
  const bool plain = std::all_of(written.begin(), written.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  const std::string name = plain ? written : composed_text(written);
  std::vector<std::string> words;
  std::string word;
  auto end_word = [&] {
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end())
      words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < name.size();) {
    size_t start = i;
    char32_t c = next_code_point(name, i);
    if (c < 0x80) {
      char ascii = static_cast<char>(c);
      if (is_ascii_letter(ascii) || is_ascii_digit(ascii))
        word += ascii_lower(ascii);
      else if (c != '\'')
        end_word();
      continue;
    }
    bool known;
    std::string folded = fold_of(c, known);
    if (!known) {
      word.append(name, start, i - start);
    } else if (folded == " ") {
      end_word();
    } else {
      word += folded;
    }
  }
  end_word();
  return words;
}

std::string search_fold_table() {
  std::string out = "{";
  bool first = true;
  auto add = [&](char32_t c) {
    bool known;
    std::string folded = fold_of(c, known);
    if (!known)
      return;
    char key[16];
    std::snprintf(key, sizeof key, "\"\\u%04x\":", static_cast<unsigned>(c));
    out += first ? "" : ",";
    out += key + js_string(folded);
    first = false;
  };
  add(0xA0);
  for (char32_t c = 0xC0; c <= 0x17F; ++c)
    add(c);
  for (char32_t c = 0x391; c <= 0x3A9; ++c)
    add(c);
  for (char32_t c = 0x400; c <= 0x42F; ++c)
    add(c);
  add(0x2019);
  return out + "}";
}

std::string shard_file_name(const std::string& prefix) {
  std::string name = "w-";
  for (unsigned char c : prefix) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      name += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02x", c);
      name += hex;
    }
  }
  return name + ".js";
}

search_files make_search_files(const std::vector<search_person>& people) {
  search_files files;
  std::map<std::string, std::vector<unsigned long>> postings;
  for (size_t id = 0; id < people.size(); ++id) {
    std::vector<std::string> found = search_words(people[id].name);
    if (!people[id].other_names.empty()) {
      for (std::string& w : search_words(people[id].other_names))
        found.push_back(std::move(w));
      std::sort(found.begin(), found.end());
      found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    for (const std::string& w : found) {
      std::vector<unsigned long>& ids = postings[w];
      if (ids.empty() || ids.back() != id)  // a word the name holds twice
        ids.push_back(id);
    }
  }
  std::vector<word_list> words;
  words.reserve(postings.size());
  for (auto& [w, ids] : postings)
    words.push_back({w, std::move(ids)});

  std::vector<shard> shards;
  if (!words.empty())
    partition(words, 0, words.size(), "", search_shard_limit, shards);
  std::string manifest = "treeweft_search.start({\"chunk\":" + std::to_string(search_chunk) +
                         ",\"people\":" + std::to_string(people.size()) + ",\"shards\":[";
  for (size_t s = 0; s < shards.size(); ++s) {
    const shard& sh = shards[s];
    std::string name = shard_file_name(sh.prefix);
    manifest += (s ? "," : "") + js_string(name);
    std::string text = "treeweft_search.add_words(" + js_string(name) + ",{";
    for (size_t i = sh.from; i < sh.to; ++i) {
      text += (i > sh.from ? "," : "") + js_string(words[i].word) + ":" +
              js_string(encode_ids(words[i].ids));
    }
    files.push_back({name, text + "});\n"});
  }
  manifest += "],\"fold\":" + search_fold_table() + "});\n";
  files.push_back({"index.js", manifest});

  for (size_t from = 0; from < people.size(); from += search_chunk) {
    size_t chunk = from / search_chunk;
    std::string name = "p-" + std::to_string(chunk) + ".js";
    std::string text = "treeweft_search.add_people(" + std::to_string(chunk) + ",[";
    for (size_t id = from; id < people.size() && id < from + search_chunk; ++id) {
      const search_person& p = people[id];
      text += (id > from ? ",[" : "[") + js_string(p.name) + "," + js_string(p.life_span) + "," +
              js_string(p.url) + "]";
    }
    files.push_back({name, text + "]);\n"});
  }
  return files;
}

}  // namespace treeweft
