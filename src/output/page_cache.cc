// Keeping unchanged pages on a re-run with -r, without rendering them.
//
// A page's bytes are made of the run fingerprint and of the include files
// it reads; nothing else reaches them. What the fingerprint holds, found by
// going through every read of state from outside the program:
// - the program itself: its version and its own file's stamp (a rebuilt or
//   replaced program is a changed file or another one, and trusts no page
//   of an older one), and the version of the Unicode library that composes
//   text under -u;
// - the arguments as given and the settings they come to: every option,
//   and what was derived from the environment (the language from LC_ALL and
//   LANG under -m, the reference year from SOURCE_DATE_EPOCH or the clock;
//   no other variable, clock or locale is read);
// - the working folder and the output folder, as absolute paths;
// - every input, by name and by its text as read and decoded (the bytes of
//   a GEDZIP archive's gedcom.ged);
// - the text of every template in force, built in, from a file or from a
//   template folder, and so the language tables compiled into them.
// Pages are kept only where the pages of a run do not depend on each other
// (each template independent of the pages before, no include reading a
// file the run writes) and where no outside state beyond that is read: not
// under -M (pictures measured from the media folder), not with the media of
// a GEDZIP archive (thumbnails) and not under -b (the site map lists pages
// by their rendered head). A page that printed any message is always
// rendered again, so that standard error stays the same.
#include "page_cache.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "driver.h"
#include "file_writer.h"
#include "gedcom.h"
#include "gedzip.h"
#include "include_files.h"
#include "output_kinds.h"
#include "page_worker.h"
#include "progress.h"
#include "settings.h"
#include "site_folders.h"
#include "stale_files.h"
#include "template_analysis.h"
#include "unicode.h"

namespace treeweft {

namespace {

// The records of this run, in shares by path, so that threads seldom wait
// for each other to note a page.
struct record_share {
  std::mutex lock;
  std::unordered_map<std::string, page_record> records;
};
constexpr size_t record_shares = 64;

struct page_cache_state {
  sha256 arguments;
  sha256 inputs;
  bool active = false;
  sha256_digest fingerprint{};
  std::atomic<long> kept{0};  // pages kept this run
  // Read before the first page and only read while pages are written.
  std::unordered_map<std::string, page_record> old_records;
  record_share new_records[record_shares];
  // The include forms records name, by number; a form once numbered
  // keeps its place.
  std::mutex forms_lock;
  std::deque<include_form> forms;
  std::map<include_form, uint32_t> form_numbers;
};

page_cache_state& cache() {
  static page_cache_state state;
  return state;
}

record_share& share_of(page_cache_state& c, const std::string& path) {
  return c.new_records[std::hash<std::string>()(path) % record_shares];
}

uint32_t number_of_form(page_cache_state& c, const include_form& form) {
  std::lock_guard<std::mutex> hold(c.forms_lock);
  auto [it, added] = c.form_numbers.try_emplace(form, static_cast<uint32_t>(c.forms.size()));
  if (added)
    c.forms.push_back(form);
  return it->second;
}

// Whether still no file of the form can exist, as the calling thread's
// include lines would find.
bool form_still_empty(page_cache_state& c, uint32_t number) {
  const include_form* form;
  {
    std::lock_guard<std::mutex> hold(c.forms_lock);
    if (number >= c.forms.size())
      return false;
    form = &c.forms[number];
  }
  std::vector<include_memo>& memos = for_this_run<std::vector<include_memo>>();
  if (memos.size() <= number)
    memos.resize(number + 1);
  return no_include_file_can_exist(*form, memos[number]);
}

// Longer includes are cut, with a message: such a page is never kept.
constexpr unsigned long long largest_include = 256ULL << 20;

void add_text(sha256& h, const char* text) {
  h.add_number(text != nullptr);
  h.add_field(text ? text : "");
}

void add_digest(sha256& h, const sha256_digest& d) {
  h.add({reinterpret_cast<const char*>(d.data()), d.size()});
}

// Every field of the settings, in order.
void add_settings(sha256& h) {
  const settings_state& s = settings;
  for (long n : {long{s.capitalization},
                 long{s.files_per_directory},
                 long{s.indivs_per_file},
                 long{s.indivs_per_directory},
                 long{s.generate_gendex},
                 long{s.generate_index},
                 long{s.pedigree_depth},
                 long{s.descendant_depth},
                 long{s.index_width},
                 long{s.index_depth},
                 long{s.convert_to_utf8},
                 static_cast<long>(s.input_charset),
                 long{s.escape_text},
                 long{s.quiet},
                 long{s.modern},
                 long{s.stable_names},
                 long{s.remove_stale},
                 long{s.print_template},
                 static_cast<long>(s.privacy),
                 long{s.reference_year},
                 long{s.maximum_age},
                 long{s.list_private},
                 long{s.jobs},
                 long{s.threads}})
    h.add_number(static_cast<uint64_t>(n));
  for (const char* text :
       {s.file_template, s.home_person, s.individual_template, s.index_template, s.surname_template,
        s.base_url, s.media_directory, s.template_folder, s.export_folder, s.site_title,
        s.private_name, s.output_directory, s.language})
    add_text(h, text);
  h.add_number(s.selected_individuals != nullptr);
  for (const char* const* id = s.selected_individuals; id && *id; ++id)
    add_text(h, *id);
}

// The fingerprint of this run; false when the program's own file cannot be
// looked at, so that nothing tells this build from another.
bool run_fingerprint(page_cache_state& c, sha256_digest& out) {
  file_stamp program;
  if (!own_program_stamp(program))
    return false;
  sha256 h;
  h.add_field("treeweft pages 1");
  h.add_field(version_string);
  for (uint64_t n :
       {program.volume, program.index, program.size, static_cast<uint64_t>(program.modified),
        static_cast<uint64_t>(program.changed)})
    h.add_number(n);
  h.add_field(unicode_library_version());
  h.add_field(absolute_folder("."));
  h.add_field(absolute_folder(output_path(".")));
  add_digest(h, sha256(c.arguments).finish());
  add_digest(h, sha256(c.inputs).finish());
  add_settings(h);
  for (const output_kind& k : output_kinds()) {
    add_text(h, k.label);
    add_text(h, k.template_text ? k.template_text() : nullptr);
  }
  out = h.finish();
  return true;
}

// Whether the include file still is as the page found it. It is looked for
// as rendering looks for it, so that a name the listings of include folders
// lack costs no look at the disk.
bool include_unchanged(const seen_include& inc) {
  const include_file in = open_include_file(inc.path);
  const int fd = in.fd;
  if (fd < 0)
    return !inc.found && !in.not_regular;
  bool same = inc.found && in.size <= largest_include;
  if (same) {
    sha256 h;
    char piece[1 << 16];
    long n;
    while ((n = read_some(fd, piece, sizeof piece)) > 0)
      h.add({piece, static_cast<size_t>(n)});
    same = n == 0 && h.finish() == inc.digest;
  }
  close_file(fd);
  return same;
}

// Writes the bytes to a temporary file in the output folder and renames it
// over the cache; where that fails the old cache stays, which is harmless.
void replace_cache(const std::string& text) {
  const std::string temporary = temporary_beside(output_path(page_cache_name));
  const int slot = keep_name_to_remove(temporary);
  const int fd = create_new_file(temporary, 0666);
  if (fd >= 0) {
    const bool written = write_all(fd, text);
    if (close_file(fd) != 0 || !written || !replace_file(temporary, output_path(page_cache_name)))
      remove_file(temporary);
  }
  forget_name_to_remove(slot);
}

// A later run trusts only the records whose file changed before the cache
// itself did, since a change in the same tick of the clock would not show.
// Pages written in the cache's own tick would so be rendered again for no
// reason: wait, a few milliseconds at most, until a new file's time shows
// that the file system's clock has passed the newest of them.
void wait_for_clock_past(int64_t newest) {
  const std::string probe = temporary_beside(output_path(page_cache_name));
  const int slot = keep_name_to_remove(probe);
  for (int tries = 0; tries < 2000; ++tries) {
    const int fd = create_new_file(probe, 0666);
    if (fd < 0)
      break;
    file_stamp now;
    const bool known = file_stamp_of(fd, now);
    close_file(fd);
    remove_file(probe);
    if (!known || now.modified > newest)
      break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  forget_name_to_remove(slot);
}

}  // namespace

void note_arguments_for_fingerprint(int argc, char** argv) {
  page_cache_state& c = cache();
  c.arguments.add_number(static_cast<uint64_t>(argc));
  for (int i = 0; i < argc; ++i)
    add_text(c.arguments, argv[i]);
}

void note_input_for_fingerprint(std::string_view name, std::string_view text) {
  page_cache_state& c = cache();
  c.inputs.add_field(name);
  add_digest(c.inputs, sha256_in_pieces(text, 4 << 20, settings.threads));
}

void settle_page_cache() {
  page_cache_state& c = cache();
  c.active = false;
  c.old_records.clear();
  if (!settings.remove_stale || reader.input_failed || reader.archive_refused ||
      settings.media_directory || settings.base_url || !gedzip_media_entries().empty() ||
      !pages_are_independent() || !run_fingerprint(c, c.fingerprint))
    return;
  c.active = true;
  file_stamp written;
  page_stream old;
  read_output_file(page_cache_name, old);
  if (!regular_file_stamp(output_path(page_cache_name), written))
    return;
  page_cache_contents contents = read_page_cache(old.bytes(), c.fingerprint, written.modified);
  std::vector<uint32_t> numbers;
  for (const include_form& form : contents.forms)
    numbers.push_back(number_of_form(c, form));
  for (auto& [path, r] : contents.records) {
    for (uint32_t& form : r.empty_forms)
      form = numbers[form];
    c.old_records.emplace(std::move(path), std::move(r));
  }
}

bool page_cache_active() {
  return cache().active;
}

long kept_page_count() {
  return cache().kept.load();
}

bool keep_unchanged_page(const std::string& path) {
  page_cache_state& c = cache();
  if (!c.active)
    return false;
  const auto it = c.old_records.find(path);
  if (it == c.old_records.end() || !folder_is_real(path))
    return false;
  const page_record& r = it->second;
  file_stamp now;
  if (!regular_file_stamp(output_path(path), now) || now != r.stamp)
    return false;
  for (const seen_include& inc : r.includes) {
    if (!include_unchanged(inc))
      return false;
  }
  for (uint32_t form : r.empty_forms) {
    if (!form_still_empty(c, form))
      return false;
  }
  // As for a page rendered and found the same.
  note_produced_file(path);
  note_created_file(output_path(path));
  count_finished_file();
  c.kept.fetch_add(1, std::memory_order_relaxed);
  record_share& share = share_of(c, path);
  std::lock_guard<std::mutex> hold(share.lock);
  share.records[path] = r;
  return true;
}

void watch_page(output_file& f) {
  if (!cache().active)
    return;
  f.want_stamp = true;
  page_watch& w = this_worker->watch;
  w.on = true;
  w.messages = this_worker->messages;
  w.includes.clear();
  w.empty_forms.clear();
}

void note_published_page(const output_file& f, write_result result, bool clean) {
  page_cache_state& c = cache();
  if (!c.active)
    return;
  page_watch& w = this_worker->watch;
  const bool watched = w.on;
  w.on = false;
  page_record r;
  // The file under the name must be the one the writer closed, with
  // nothing done to its bytes since.
  const bool kept = watched && clean && w.messages == this_worker->messages && f.stamped &&
                    (result == write_result::written || result == write_result::unchanged) &&
                    regular_file_stamp(f.target, r.stamp) && r.stamp.volume == f.stamp.volume &&
                    r.stamp.index == f.stamp.index && r.stamp.size == f.stamp.size &&
                    r.stamp.modified == f.stamp.modified;
  record_share& share = share_of(c, f.path);
  std::lock_guard<std::mutex> hold(share.lock);
  if (kept) {
    r.includes = std::move(w.includes);
    r.empty_forms = std::move(w.empty_forms);
    share.records[f.path] = std::move(r);
  } else {
    share.records.erase(f.path);
  }
}

void note_page_include(const std::string& path, bool found, const sha256_digest& digest) {
  page_watch& w = this_worker->watch;
  if (w.on)
    w.includes.push_back({path, found, digest});
}

void note_empty_include_form(const include_form& pieces) {
  page_watch& w = this_worker->watch;
  if (!w.on)
    return;
  const uint32_t number = number_of_form(cache(), pieces);
  if (std::find(w.empty_forms.begin(), w.empty_forms.end(), number) == w.empty_forms.end())
    w.empty_forms.push_back(number);
}

void write_page_cache() {
  page_cache_state& c = cache();
  const finished_file_counter counted;
  page_cache_contents contents;
  for (record_share& share : c.new_records) {
    std::lock_guard<std::mutex> hold(share.lock);
    for (auto& entry : share.records)
      contents.records.emplace_back(entry.first, std::move(entry.second));
    share.records.clear();
  }
  {
    std::lock_guard<std::mutex> hold(c.forms_lock);
    contents.forms.assign(c.forms.begin(), c.forms.end());
  }
  int64_t newest = 0;
  for (const auto& [path, record] : contents.records)
    newest = std::max(newest, record.stamp.changed);
  if (c.active && !contents.records.empty())
    wait_for_clock_past(newest);
  // A run whose pages cannot be kept leaves a cache that no run takes.
  replace_cache(page_cache_text(c.active ? c.fingerprint : sha256_digest{}, contents));
}

void forget_page_cache() {
  page_cache_state& c = cache();
  c.arguments = sha256();
  c.inputs = sha256();
  c.active = false;
  c.kept = 0;
  c.old_records.clear();
  for (record_share& share : c.new_records) {
    std::lock_guard<std::mutex> hold(share.lock);
    share.records.clear();
  }
  std::lock_guard<std::mutex> hold(c.forms_lock);
  c.forms.clear();
  c.form_numbers.clear();
}

}  // namespace treeweft
