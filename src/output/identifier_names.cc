// Identifiers in file names and pages: the safe form of an identifier, its
// cut when too long, the names Windows keeps for devices, and the case twins
// that would meet under lower-case file names.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ascii.h"
#include "output.h"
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

bool is_own_base_name(const char* id) {
  return is_plain_name(id) && std::strlen(id) <= longest_base_name && !is_device_name(id) &&
         !has_case_twin(id);
}

}  // namespace treeweft
