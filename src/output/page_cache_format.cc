// The bytes of the page cache: a head line, the run fingerprint, the include
// forms, the number of records, then each record: its path, the file's
// stamp, the includes the page looked for and the forms of which it found
// no file. Numbers are little-endian whatever the machine.
// Anything that does not read as a whole cache reads as an empty one.
#include <cstring>

#include "page_cache.h"
#include "stale_files.h"

namespace treeweft {

namespace {

constexpr std::string_view head = "treeweft page cache 2\n";

// Longer paths are not the program's own.
constexpr size_t longest_path = 4096;

void put_number(std::string& out, uint64_t n) {
  for (int i = 0; i < 8; ++i)
    out += static_cast<char>(n >> (8 * i));
}

void put_text(std::string& out, std::string_view text) {
  put_number(out, text.size());
  out += text;
}

void put_digest(std::string& out, const sha256_digest& d) {
  out.append(reinterpret_cast<const char*>(d.data()), d.size());
}

// Reads from the front of `bytes`; each read fails, and leaves `ok` false,
// past the end.
struct cache_reader {
  std::string_view bytes;
  bool ok = true;

  bool take(size_t n, std::string_view& out) {
    if (!ok || bytes.size() < n)
      return ok = false;
    out = bytes.substr(0, n);
    bytes.remove_prefix(n);
    return true;
  }
  uint64_t number() {
    std::string_view b;
    if (!take(8, b))
      return 0;
    uint64_t n = 0;
    for (int i = 7; i >= 0; --i)
      n = n << 8 | static_cast<unsigned char>(b[static_cast<size_t>(i)]);
    return n;
  }
  std::string text() {
    const uint64_t size = number();
    std::string_view b;
    if (size > longest_path || !take(static_cast<size_t>(size), b))
      return ok = false, std::string();
    return std::string(b);
  }
  sha256_digest digest() {
    sha256_digest d{};
    std::string_view b;
    if (take(d.size(), b))
      std::memcpy(d.data(), b.data(), d.size());
    return d;
  }
};

}  // namespace

std::string page_cache_text(const sha256_digest& fingerprint, const page_cache_contents& contents) {
  std::string out(head);
  put_digest(out, fingerprint);
  put_number(out, contents.forms.size());
  for (const include_form& form : contents.forms) {
    put_number(out, form.size());
    for (const std::string& piece : form)
      put_text(out, piece);
  }
  put_number(out, contents.records.size());
  for (const auto& [path, r] : contents.records) {
    put_text(out, path);
    put_number(out, r.stamp.volume);
    put_number(out, r.stamp.index);
    put_number(out, r.stamp.size);
    put_number(out, static_cast<uint64_t>(r.stamp.modified));
    put_number(out, static_cast<uint64_t>(r.stamp.changed));
    put_number(out, r.includes.size());
    for (const seen_include& inc : r.includes) {
      put_text(out, inc.path);
      out += inc.found ? '\1' : '\0';
      if (inc.found)
        put_digest(out, inc.digest);
    }
    put_number(out, r.empty_forms.size());
    for (uint32_t form : r.empty_forms)
      put_number(out, form);
  }
  return out;
}

page_cache_contents read_page_cache(std::string_view bytes, const sha256_digest& fingerprint,
                                    int64_t written) {
  page_cache_contents contents;
  cache_reader in{bytes};
  std::string_view b;
  if (!in.take(head.size(), b) || b != head || in.digest() != fingerprint ||
      fingerprint == sha256_digest{})
    return contents;
  // Each form, record or include takes more than 8 bytes: a count beyond
  // what is left is not a cache, and nothing is reserved for it.
  const uint64_t forms = in.number();
  if (!in.ok || forms > in.bytes.size() / 8)
    return {};
  for (uint64_t k = 0; k < forms && in.ok; ++k) {
    const uint64_t pieces = in.number();
    if (pieces > in.bytes.size() / 8)
      return {};
    include_form form;
    for (uint64_t i = 0; i < pieces && in.ok; ++i)
      form.push_back(in.text());
    contents.forms.push_back(std::move(form));
  }
  const uint64_t count = in.number();
  if (!in.ok || count > in.bytes.size() / 48)
    return {};
  contents.records.reserve(static_cast<size_t>(count));
  for (uint64_t k = 0; k < count && in.ok; ++k) {
    std::string path = in.text();
    page_record r;
    r.stamp.volume = in.number();
    r.stamp.index = in.number();
    r.stamp.size = in.number();
    r.stamp.modified = static_cast<int64_t>(in.number());
    r.stamp.changed = static_cast<int64_t>(in.number());
    const uint64_t includes = in.number();
    if (includes > in.bytes.size() / 9)
      return {};
    for (uint64_t i = 0; i < includes && in.ok; ++i) {
      seen_include inc;
      inc.path = in.text();
      if (in.take(1, b) && (b[0] == '\0' || b[0] == '\1')) {
        inc.found = b[0] == '\1';
        if (inc.found)
          inc.digest = in.digest();
      } else {
        in.ok = false;
      }
      r.includes.push_back(std::move(inc));
    }
    const uint64_t empty_forms = in.number();
    if (empty_forms > in.bytes.size() / 8)
      return {};
    for (uint64_t i = 0; i < empty_forms && in.ok; ++i) {
      const uint64_t form = in.number();
      if (form >= forms)
        in.ok = false;
      r.empty_forms.push_back(static_cast<uint32_t>(form));
    }
    // Only a path this program writes is ever asked for; another is no
    // harm, but is not worth keeping.
    if (in.ok && is_listable_path(path) && r.stamp.changed < written)
      contents.records.emplace_back(std::move(path), std::move(r));
  }
  if (!in.ok || !in.bytes.empty())
    return {};
  return contents;
}

}  // namespace treeweft
