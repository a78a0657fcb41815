// Re-runs (-r) that keep pages without rendering them. A run notes, for each
// page it writes or finds unchanged, the file's stamp and the include files
// the page read; the next run with -r, when everything else the pages are
// made of is the same (the run fingerprint), takes a page whose file still
// has that stamp and whose includes still hold the same bytes as written
// already, and renders the rest.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform.h"
#include "sha256.h"

namespace treeweft {

struct output_file;
enum class write_result;

/// The name of the cache, in the output folder.
inline constexpr const char* page_cache_name = ".treeweft-pages";

/// An include that a page looked for: found with these bytes, or not found.
struct seen_include {
  std::string path;
  bool found = false;
  sha256_digest digest{};
  friend bool operator==(const seen_include&, const seen_include&) = default;
};

/// The pieces of an include line's name, between which the identifier
/// goes: a form of which no file existed when a page looked, which needs no
/// name of its own in the record (the page's include lines mostly find
/// nothing, and such a line wrote nothing whatever the identifier).
using include_form = std::vector<std::string>;

/// What a page of the last run was made with and left on disk.
struct page_record {
  file_stamp stamp;
  std::vector<seen_include> includes;
  std::vector<uint32_t> empty_forms;  // by number in the cache's forms
  friend bool operator==(const page_record&, const page_record&) = default;
};

/// What a thread notes while it renders a page that may be kept next time.
struct page_watch {
  bool on = false;
  unsigned long messages = 0;  // the thread's message count when the page began
  std::vector<seen_include> includes;
  std::vector<uint32_t> empty_forms;
};

/// The records of a cache and the include forms they name by number.
struct page_cache_contents {
  std::vector<include_form> forms;
  std::vector<std::pair<std::string, page_record>> records;
};

/// The cache's bytes for the fingerprint and the contents.
std::string page_cache_text(const sha256_digest& fingerprint, const page_cache_contents& contents);
/// The contents of a cache's bytes made for `fingerprint`; none when the
/// bytes are not a whole cache of that fingerprint. Records whose file was
/// changed at or after `written` (the cache's own modification time) are
/// left out: a change in the same tick of the clock would not show.
page_cache_contents read_page_cache(std::string_view bytes, const sha256_digest& fingerprint,
                                    int64_t written);

/// Takes the program's arguments into the fingerprint (under -r).
void note_arguments_for_fingerprint(int argc, char** argv);
/// Takes an input, as read and decoded, into the fingerprint (under -r).
void note_input_for_fingerprint(std::string_view name, std::string_view text);

/// Settles, before the first page, whether pages may be kept this run, and
/// reads the cache when they may.
void settle_page_cache();

/// Whether pages are noted and may be kept this run.
bool page_cache_active();

/// The pages kept so far this run.
long kept_page_count();

/// True when the page at the site path `path` is kept as it stands: the
/// file is counted and noted as a page found unchanged. Called where the
/// page would be opened, after its "Creating" line.
bool keep_unchanged_page(const std::string& path);

/// Starts noting what the page about to be rendered into f reads.
void watch_page(output_file& f);
/// The page of f was handed to the writer with `result`; `clean` when it
/// printed nothing and was not cut. Notes it for the next run when it was
/// watched and clean, else forgets any note of its path.
void note_published_page(const output_file& f, write_result result, bool clean);

/// Notes an include a watched page looked for, with the bytes found.
void note_page_include(const std::string& path, bool found, const sha256_digest& digest);
/// Notes an include line of a watched page of whose form no file existed.
void note_empty_include_form(const include_form& pieces);

/// Writes the cache for the next run, in place of the old one at once; one
/// that no run takes when pages were not kept this run. Counted as a file.
void write_page_cache();

/// Forgets everything, for a new run.
void forget_page_cache();

}  // namespace treeweft
