// Page names and URLs: where each page lies and how pages link to each other.
// File names and links come from the same functions, so every link names the
// file that was written.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ascii.h"
#include "interpret.h"
#include "output.h"
#include "person_cache.h"
#include "privacy.h"
#include "settings.h"
#include "site_pages.h"
#include "stable_names.h"
#include "work_shares.h"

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

// Base names longer than this are cut to at most kept_prefix bytes and a
// hash: a file name must stay within the 255 bytes that file systems allow,
// with room for the file-name pattern around it.
constexpr size_t longest_base_name = 200;
constexpr size_t kept_prefix = 160;

}  // namespace

// Windows gives these names, in any case and with any extension, to
// devices: a file cannot have one, so a site holding one could not be
// unpacked or served there.
bool is_device_name(std::string_view name) {
  static constexpr std::string_view devices[] = {"con", "prn", "aux", "nul"};
  static constexpr std::string_view numbered_devices[] = {"com", "lpt"};
  auto is = [&](std::string_view word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (ascii_lower(name[i]) != word[i])
        return false;
    }
    return true;
  };
  if (name.size() == 3) {
    for (std::string_view d : devices) {
      if (is(d))
        return true;
    }
  }
  if (name.size() == 4 && is_ascii_digit(name[3])) {
    for (std::string_view d : numbered_devices) {
      if (is(d))
        return true;
    }
  }
  return false;
}

namespace {

void append_escaped(std::string& out, unsigned char c) {
  static const char hex[] = "0123456789abcdef";
  out += '~';
  out += hex[c >> 4];
  out += hex[c & 15];
}

// Appends the safe form of id: letters, digits, "_" and "-" as they are,
// every other byte (and, with escape_upper, every upper-case letter) as "~"
// and two lower-case hex digits; and of a device name the first letter too.
void append_safe(std::string& out, const char* id, bool escape_upper) {
  const size_t start = out.size();
  for (const char* p = id; *p; ++p) {
    auto c = static_cast<unsigned char>(*p);
    if (is_plain(c) && !(escape_upper && c >= 'A' && c <= 'Z'))
      out += static_cast<char>(c);
    else
      append_escaped(out, c);
  }
  if (is_device_name(std::string_view(out).substr(start))) {
    const auto first = static_cast<unsigned char>(out[start]);
    out.erase(start, 1);
    std::string escaped;
    append_escaped(escaped, first);
    out.insert(start, escaped);
  }
}

// name, or when it is too long its first bytes (never half of a "~" escape)
// and "~~" and the hash of the identifier. The safe form never holds "~~",
// so a cut name meets no uncut one.
std::string fit_length(std::string name, const char* id) {
  if (name.size() <= longest_base_name)
    return name;
  size_t cut = 0;
  for (size_t step; cut < name.size(); cut += step) {
    step = name[cut] == '~' ? 3 : 1;
    if (cut + step > kept_prefix)
      break;
  }
  name.resize(cut);
  name += "~~";
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash_of(id)));
  name += digits;
  return name;
}

// What the run knows of its identifiers, shared by the threads that write
// pages: which individuals have a case twin (found once, on first use) and
// the safe forms of identifiers shown in pages.
struct identifier_names_state {
  std::mutex lock;
  std::atomic<bool> twins_known{false};
  std::unordered_set<std::string_view> twins;          // by identifier
  std::unordered_map<const char*, std::string> shown;  // by identifier's text
};

identifier_names_state& identifier_names() {
  static identifier_names_state state;
  return state;
}

// An identifier with the hash of its lower-case form, which case twins share.
struct folded_identifier {
  uint64_t hash;
  const char* id;
};

uint64_t folded_hash(const char* id) {
  uint64_t h = 14695981039346656037ull;  // hash_of's, over the lower-case bytes
  for (const char* p = id; *p; ++p) {
    h ^= static_cast<unsigned char>(ascii_lower(*p));
    h *= 1099511628211ull;
  }
  return h;
}

int compare_folded(const char* a, const char* b) {
  for (;; ++a, ++b) {
    auto ca = static_cast<unsigned char>(ascii_lower(*a));
    auto cb = static_cast<unsigned char>(ascii_lower(*b));
    if (ca != cb || ca == 0)
      return ca < cb ? -1 : ca > cb ? 1 : 0;
  }
}

// Orders identifiers so that those with one lower-case form lie together,
// each such group in byte order.
bool folded_before(const folded_identifier& a, const folded_identifier& b) {
  if (a.hash != b.hash)
    return a.hash < b.hash;
  if (int c = compare_folded(a.id, b.id))
    return c < 0;
  return std::strcmp(a.id, b.id) < 0;
}

// Appends to twins the identifiers of ids that have a case twin among
// them: every member of a group of one lower-case form that holds two
// different identifiers. Sorts ids.
void collect_twins(std::vector<folded_identifier>& ids, std::vector<const char*>& twins) {
  std::sort(ids.begin(), ids.end(), folded_before);
  for (size_t first = 0, end; first < ids.size(); first = end) {
    end = first + 1;
    while (end < ids.size() && ids[end].hash == ids[first].hash &&
           compare_folded(ids[end].id, ids[first].id) == 0)
      ++end;
    if (std::strcmp(ids[first].id, ids[end - 1].id) == 0)
      continue;
    for (size_t i = first; i < end; ++i)
      twins.push_back(ids[i].id);
  }
}

// Two identifiers that differ only in the case of letters are case twins:
// pages are created under lower-case names, where both would meet. The
// identifiers are hashed in shares, then each share sorts those whose hash
// falls to it, so that every group of twins is found within one share.
void find_case_twins(identifier_names_state& state, int shares) {
  const std::vector<individual_record*>& all = db.all_individuals;
  std::vector<folded_identifier> hashed(all.size());
  run_in_shares(all.size(), shares, [&](int, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      hashed[i] = {all[i]->xref ? folded_hash(all[i]->xref) : 0, all[i]->xref};
  });
  std::vector<std::vector<const char*>> twins(static_cast<size_t>(shares));
  run_in_shares(static_cast<size_t>(shares), shares, [&](int share, size_t, size_t) {
    std::vector<folded_identifier> mine;
    for (const folded_identifier& f : hashed) {
      if (f.id && f.hash % static_cast<uint64_t>(shares) == static_cast<uint64_t>(share))
        mine.push_back(f);
    }
    collect_twins(mine, twins[static_cast<size_t>(share)]);
  });
  for (const std::vector<const char*>& found : twins)
    state.twins.insert(found.begin(), found.end());
}

void settle_twins(int shares) {
  identifier_names_state& state = identifier_names();
  if (state.twins_known.load(std::memory_order_acquire))
    return;
  std::lock_guard<std::mutex> hold(state.lock);
  if (!state.twins_known.load(std::memory_order_relaxed)) {
    find_case_twins(state, shares);
    state.twins_known.store(true, std::memory_order_release);
  }
}

bool has_case_twin(const char* id) {
  settle_twins(1);
  const identifier_names_state& state = identifier_names();
  return id && !state.twins.empty() && state.twins.count(id) != 0;
}

// True when id itself is its base name, which is the common case.
bool is_own_base_name(const char* id) {
  return is_plain_name(id) && std::strlen(id) <= longest_base_name && !is_device_name(id) &&
         !has_case_twin(id);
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

// FNV-1a: cheap, and 64 bits make two long identifiers that share their
// first bytes practically never meet.
uint64_t hash_of(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

std::string fitted_safe_name(const char* id) {
  return fit_length(safe_name(id), id);
}

std::string safe_name(const char* id) {
  if (!id || !*id)
    return "~";
  std::string name;
  append_safe(name, id, false);
  return name;
}

std::string identifier_base_name(const char* id) {
  if (is_own_base_name(id))
    return id;
  if (!has_case_twin(id))
    return fitted_safe_name(id);
  std::string name;
  append_safe(name, id, true);
  return fit_length(std::move(name), id);
}

const char* shown_identifier(const char* id) {
  if (!id || is_plain_name(id))
    return id;
  identifier_names_state& state = identifier_names();
  std::lock_guard<std::mutex> hold(state.lock);
  auto [it, made] = state.shown.try_emplace(id);
  if (made)
    it->second = safe_name(id);
  return it->second.c_str();
}

void settle_case_twins(int threads) {
  settle_twins(share_count(db.all_individuals.size(), threads));
}

void forget_identifier_names() {
  forget_stable_names();
  identifier_names_state& state = identifier_names();
  std::lock_guard<std::mutex> hold(state.lock);
  state.twins.clear();
  state.shown.clear();
  state.twins_known.store(false, std::memory_order_release);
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
