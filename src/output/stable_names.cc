// Stable page names (-k): each individual's page is named by its key, the
// value of its _UID or UID line or else its identifier (a hash of the
// identifier for a private individual), under one of 256
// subdirectories picked by a hash of the key. Adding or renaming people
// moves no one else's page.
#include "stable_names.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "arena.h"
#include "ascii.h"
#include "file_writer.h"
#include "include_files.h"
#include "output.h"
#include "page_worker.h"
#include "privacy.h"
#include "settings.h"
#include "work_shares.h"

namespace treeweft {

namespace {

// The file of one individual's page, its text in an arena of the state.
struct stable_file {
  const individual_record* record = nullptr;
  std::string_view file;
};

struct stable_names_state {
  std::mutex lock;
  std::atomic<bool> known{false};
  std::vector<stable_file> files;               // by individual_record::position
  std::vector<text_arena> texts;                // the files' texts, an arena a share
  std::unordered_set<std::string> directories;  // made by this run
};

stable_names_state& stable_names() {
  static stable_names_state state;
  return state;
}

// The file of a page whose key has the safe name base, in directory.
std::string file_in(const std::string& directory, const std::string& base) {
  return ascii_lowered(directory + '/' + apply_file_template(base));
}

struct named {
  individual_record* r;
  stable_key_text key;
  std::string_view file;
};

std::string_view kept(text_arena& texts, const std::string& text) {
  return {texts.copy(text.data(), text.size()), text.size()};
}

// The records that want one file keep key order (then identifier order), so
// which of them is renamed does not depend on name order.
bool before(const named& a, const named& b) {
  if (int c = a.file.compare(b.file))
    return c < 0;
  if (int c = std::strcmp(a.key.c_str(), b.key.c_str()))
    return c < 0;
  return std::strcmp(a.r->xref ? a.r->xref : "", b.r->xref ? b.r->xref : "") < 0;
}

const char* shown(const individual_record* r) {
  return r->xref ? shown_identifier(r->xref) : "";
}

// Every name that some key claims for itself, for the renamed pages to
// keep clear of.
std::unordered_set<std::string_view> claimed_names(const std::vector<named>& all) {
  std::unordered_set<std::string_view> taken;
  taken.reserve(all.size());
  for (const named& n : all)
    taken.insert(n.file);
  return taken;
}

void assign_stable_names(stable_names_state& state) {
  const std::vector<individual_record*>& people = db.all_individuals;
  const int shares = share_count(people.size(), settings.threads);
  std::vector<named> all(people.size());
  // One arena a share, and the last for the renamed pages.
  state.texts = std::vector<text_arena>(static_cast<size_t>(shares) + 1);
  run_in_shares(people.size(), shares, [&](int share, size_t begin, size_t end) {
    text_arena& texts = state.texts[static_cast<size_t>(share)];
    for (size_t i = begin; i < end; ++i) {
      stable_key_text key = stable_key(people[i]);
      const char* text = key.c_str();
      people[i]->position = i <= INT32_MAX ? static_cast<int32_t>(i) : -1;
      all[i] = {people[i], key,
                kept(texts, file_in(stable_directory(text), fitted_safe_name(text)))};
    }
  });
  stable_sort_in_shares(all, settings.threads, before);
  // A renamed page takes a name that no key claims for itself; the names
  // are gathered only once a page must be renamed, which few runs need.
  std::unordered_set<std::string_view> taken;
  text_arena& renamed = state.texts.back();
  size_t first = 0;  // the record of the group that keeps the name
  for (size_t i = 0; i < all.size(); ++i) {
    named& n = all[i];
    if (i > 0 && all[first].file == n.file) {
      if (taken.empty())
        taken = claimed_names(all);
      std::string directory = stable_directory(n.key.c_str());
      std::string base = fitted_safe_name(n.key.c_str());
      std::string file;
      for (int suffix = 2;; ++suffix) {
        file = file_in(directory, base + '-' + std::to_string(suffix));
        if (!taken.contains(file))
          break;
      }
      std::fprintf(stderr, "Individual %s has the page name of %s: its page is %s\n", shown(n.r),
                   shown(all[first].r), file.c_str());
      n.file = kept(renamed, file);
      taken.insert(n.file);
    } else {
      first = i;
    }
  }
  // Each record's file goes to its position, which no other record shares.
  state.files.assign(all.size(), stable_file{});
  run_in_shares(all.size(), shares, [&](int, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      named& n = all[i];
      if (n.r->position >= 0)
        state.files[static_cast<size_t>(n.r->position)] = {n.r, n.file};
    }
  });
}

}  // namespace

stable_key_text stable_key(const individual_record* r) {
  stable_key_text key;
  if (is_private(r)) {
    static const char hex[] = "0123456789abcdef";
    uint64_t h = hash_of(r->xref ? r->xref : "");
    for (int i = 15; i >= 0; --i, h >>= 4)
      key.hashed[i] = hex[h & 15];
  } else if (const char* uid = uid_of(r)) {
    key.given = uid;
  } else {
    key.given = r->xref ? r->xref : "";
  }
  return key;
}

std::string stable_directory(std::string_view key) {
  static const char hex[] = "0123456789abcdef";
  unsigned low = static_cast<unsigned>(hash_of(key) & 0xff);
  std::string directory = "p/";
  directory += hex[low >> 4];
  directory += hex[low & 15];
  return directory;
}

void name_stable_pages() {
  stable_names_state& state = stable_names();
  if (!state.known.load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> hold(state.lock);
    if (!state.known.load(std::memory_order_relaxed)) {
      assign_stable_names(state);
      state.known.store(true, std::memory_order_release);
    }
  }
}

std::string_view kept_stable_page_file(const individual_record* r) {
  stable_names_state& state = stable_names();
  name_stable_pages();
  if (r->position >= 0 && static_cast<size_t>(r->position) < state.files.size()) {
    const stable_file& f = state.files[static_cast<size_t>(r->position)];
    if (f.record == r)
      return f.file;
  }
  return {};
}

std::string_view stable_page_file(const individual_record* r) {
  if (std::string_view file = kept_stable_page_file(r); !file.empty())
    return file;
  // Not among the individuals (a test's own record): named alone.
  struct named_alone {
    std::string file;
  };
  std::string& alone = for_this_run<named_alone>().file;
  stable_key_text key = stable_key(r);
  alone = file_in(stable_directory(key.c_str()), fitted_safe_name(key.c_str()));
  return alone;
}

void create_stable_directory(const std::string& directory) {
  stable_names_state& state = stable_names();
  std::lock_guard<std::mutex> hold(state.lock);
  if (state.directories.empty())
    create_output_directory("p");
  if (!state.directories.insert(directory).second)
    return;
  create_output_directory(directory);
  note_created_directory(output_path(directory));
}

void forget_stable_names() {
  stable_names_state& state = stable_names();
  std::lock_guard<std::mutex> hold(state.lock);
  state.files.clear();
  state.texts.clear();
  state.directories.clear();
  state.known.store(false, std::memory_order_release);
}

}  // namespace treeweft
