// Include files: a listing of each directory that an include names, read
// once, tells which names can exist, so that the built-in template's two
// includes per page cost no failed open when, as usual, the file is missing.
// The files the run creates are added to the listings read before.
#include "include_files.h"

#include <atomic>
#include <cerrno>
#include <string_view>

#include "ascii.h"
#include "page_worker.h"
#include "platform.h"

namespace treeweft {

include_files_state& include_files() {
  return this_worker->include_files;
}

namespace {

include_files_state& state() {
  return include_files();
}

// A relative path of real names: no empty, "." or ".." component.
bool is_plain_path(std::string_view path) {
  for (size_t start = 0;;) {
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == path.npos ? path.npos : slash - start);
    if (part.empty() || part == "." || part == "..")
      return false;
    if (slash == path.npos)
      return true;
    start = slash + 1;
  }
}

bool is_ascii(std::string_view s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80)
      return false;
  }
  return true;
}

// The directory path of a plain path ("" for the working directory) and the
// name in it.
std::pair<std::string, std::string_view> split(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == path.npos)
    return {"", path};
  return {std::string(path.substr(0, slash)), path.substr(slash + 1)};
}

// The listing of the directory at dir, found by its identity on its volume;
// null when there is no directory there, `unknown` when it cannot be
// examined. With add, a directory that has no listing yet is given one, not
// yet read.
directory_listing* listing_of(const std::string& dir, bool add) {
  file_identity id;
  if (!folder_identity(dir.empty() ? "." : dir, id))
    return errno == ENOENT || errno == ENOTDIR ? nullptr : &state().unknown;
  if (add)
    return &state().listings[id];
  auto it = state().listings.find(id);
  return it == state().listings.end() ? nullptr : &it->second;
}

// The listing of a directory that an include names; each path is examined
// once, until the run creates a directory.
directory_listing* find_directory(const std::string& dir) {
  auto [it, added] = state().directories.try_emplace(dir, nullptr);
  if (added) {
    it->second = listing_of(dir, true);
    if (!it->second)
      state().missing.push_back(dir);
  }
  return it->second;
}

// A listing is of use only when every name could be read. Names beyond ASCII
// may fold to ASCII ones where the file system ignores case, so a directory
// holding one is not decided by its listing.
void read_listing(directory_listing& listing, const std::string& dir) {
  listing.read = true;
  state().any_read = true;
  state().noted_known = false;
  std::vector<std::string> names;
  if (!list_folder(dir.empty() ? "." : dir, names))
    return;
  bool usable = true;
  for (const std::string& name : names) {
    if (!is_ascii(name)) {
      usable = false;
      break;
    }
    // Names that differ only in the case of A to Z may be one file where the
    // file system ignores case; a listing holds them alike, and the open decides.
    listing.names.insert(ascii_lowered(name));
  }
  listing.usable = usable;
  if (!listing.usable)
    listing.names.clear();
}

// False only when the file at path is known not to exist.
bool may_exist(const std::string& path) {
  if (state().disabled || !is_plain_path(path) || !is_ascii(path))
    return true;
  auto [dir, name] = split(path);
  directory_listing* listing = find_directory(dir);
  if (!listing)
    return false;
  if (!listing->read)
    read_listing(*listing, dir);
  return !listing->usable || listing->names.contains(ascii_lowered(name));
}

bool has_form(const name_form& form, std::string_view name) {
  return name.size() >= form.least && name.starts_with(form.head) && name.ends_with(form.tail);
}

// The form of the leaf names that pieces give, kept in listing with its
// count of matching names.
size_t find_form(directory_listing& listing, const std::vector<std::string>& pieces,
                 std::string_view leaf_head) {
  name_form form;
  form.head = ascii_lowered(leaf_head);
  form.tail = pieces.size() > 1 ? ascii_lowered(pieces.back()) : "";
  form.least = leaf_head.size();
  for (size_t i = 1; i < pieces.size(); ++i)
    form.least += pieces[i].size();
  for (size_t i = 0; i < listing.forms.size(); ++i) {
    const name_form& f = listing.forms[i];
    if (f.head == form.head && f.tail == form.tail && f.least == form.least)
      return i;
  }
  for (const std::string& name : listing.names)
    form.matches += has_form(form, name);
  listing.forms.push_back(std::move(form));
  return listing.forms.size() - 1;
}

// What the listings tell of the names that pieces give. A base name holds
// only letters, digits, "_", "-" and "~", so with no "/" after the first
// piece every such name lies in the directory the first piece names; and
// with a character other than "." among the leaf's pieces the leaf is a
// real name. Any other form is left to may_exist, name by name.
void decide(const std::vector<std::string>& pieces, include_memo& memo) {
  memo.outcome = include_memo::undecided;
  if (state().disabled)
    return;
  bool real_leaf = false;
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string_view piece = pieces[i];
    if (!is_ascii(piece) || (i > 0 && piece.find('/') != piece.npos))
      return;
    if (i == 0)
      piece = piece.substr(piece.rfind('/') + 1);  // npos + 1 is 0
    real_leaf = real_leaf || piece.find_first_not_of('.') != piece.npos;
  }
  const std::string& first = pieces.front();
  size_t slash = first.rfind('/');
  std::string dir = slash == first.npos ? "" : first.substr(0, slash);
  if (!real_leaf || (slash != first.npos && !is_plain_path(dir)))
    return;
  directory_listing* listing = find_directory(dir);
  if (!listing) {
    memo.outcome = include_memo::no_directory;
    return;
  }
  if (!listing->read)
    read_listing(*listing, dir);
  if (!listing->usable)
    return;
  std::string_view leaf_head = first;
  memo.form = find_form(*listing, pieces, leaf_head.substr(slash + 1));
  memo.listing = listing;
  memo.outcome = include_memo::listed;
}

}  // namespace

uint64_t new_include_epoch() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

bool no_include_file_can_exist(const std::vector<std::string>& pieces, include_memo& memo) {
  if (memo.epoch != state().epoch) {
    decide(pieces, memo);
    memo.epoch = state().epoch;
  }
  switch (memo.outcome) {
  case include_memo::no_directory:
    return true;
  case include_memo::listed:
    return memo.listing->forms[memo.form].matches == 0;
  case include_memo::undecided:
    break;
  }
  return false;
}

include_file open_include_file(const std::string& name) {
  include_file f;
  if (!may_exist(name))
    return f;
  file_status status;
  f.fd = open_regular_file(name, status);
  f.size = status.size;
  f.not_regular = f.fd < 0 && status.kind != file_kind::none;
  return f;
}

void note_created_file(const std::string& path) {
  include_files_state& s = state();
  // Until a listing is read, the file system itself answers.
  if (!s.any_read || s.disabled)
    return;
  if (!is_plain_path(path)) {
    s.disabled = true;
    s.epoch = new_include_epoch();
    return;
  }
  auto [dir, name] = split(path);
  // Pages are made directory by directory: one look per directory.
  if (!s.noted_known || dir != s.noted_directory) {
    auto it = s.directories.find(dir);
    s.noted_listing = it != s.directories.end() ? it->second : listing_of(dir, false);
    s.noted_directory = dir;
    s.noted_known = true;
  }
  directory_listing* listing = s.noted_listing;
  if (!listing || !listing->read || !listing->usable)
    return;
  auto [it, added] = listing->names.insert(ascii_lowered(name));
  if (!added)
    return;
  for (name_form& form : listing->forms)
    form.matches += has_form(form, *it);
}

void note_created_directory(const std::string& path) {
  // A directory found missing may be this one, or be reached through it.
  for (const std::string& dir : state().missing)
    state().directories.erase(dir);
  state().missing.clear();
  state().noted_known = false;
  state().epoch = new_include_epoch();
  note_created_file(path);
}

}  // namespace treeweft
