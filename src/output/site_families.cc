// The families and sources of the modern site: a page for each family with
// a public partner, and for each source, listing every public citation.
#include <algorithm>
#include <string>
#include <unordered_set>

#include "ascii.h"
#include "output.h"
#include "settings.h"
#include "site_pages.h"
#include "work_shares.h"

namespace treeweft {

void gather_places();

namespace {

// The file of each of `items`, whose wanted names are folder + stem of
// their keys; those that meet in one file are told apart by "~2", "~3" in
// key order, so names do not depend on name order. The names are made and
// sorted in shares of threads.
template <typename T, typename Key, typename Set>
void name_files(std::vector<T*>& items, const std::string& folder, Key key, Set set_file) {
  struct wanted_file {
    std::string file;
    std::string key;
    T* item;
  };
  std::vector<wanted_file> wanted(items.size());
  run_in_shares(items.size(), share_count(items.size(), settings.threads),
                [&](int, size_t begin, size_t end) {
                  for (size_t i = begin; i < end; ++i) {
                    std::string k = key(items[i]);
                    // Members in braces are evaluated from left to right, so the file name is made
                    // from k before k is moved away. Swapping the first two would build names from
                    // a moved-from string.
                    wanted[i] = {folder + hash_folder(k) + name_stem(k), std::move(k), items[i]};
                  }
                });
  // Stable: items of one file and key keep their order.
  stable_sort_in_shares(wanted, settings.threads, [](const wanted_file& a, const wanted_file& b) {
    if (int c = a.file.compare(b.file))
      return c < 0;
    return a.key < b.key;
  });
  size_t n = 0;  // the items before this one that want its file
  for (size_t i = 0; i < wanted.size(); ++i) {
    // Items wanting one file lie next to each other after the sort, so comparing with the one
    // before is enough. Wanted files a, a, b become a, a~2, b. set_file is called from this thread
    // alone.
    n = i > 0 && wanted[i].file == wanted[i - 1].file ? n + 1 : 0;
    set_file(wanted[i].item,
             n == 0 ? wanted[i].file : wanted[i].file + "~" + std::to_string(n + 1));
  }
}

void gather_families() {
  std::unordered_set<const family_record*> seen;
  std::vector<family_record*> families;
  for (individual_record* r : db.all_individuals) {
    if (!is_public_person(r))
      continue;
    // A family is reached through each public partner, and seen lets it in once, at the first of
    // them. A family without a public partner is never reached.
    for (const struct xref* x = r->fams; x; x = x->next) {
      family_record* f = x->pointer.family;
      if (f && seen.insert(f).second)
        families.push_back(f);
    }
  }
  site.families.reserve(families.size());
  for (family_record* f : families)
    site.families.push_back({f, {}});
  // The addresses are taken only now that site.families is complete. Both all and family_of keep
  // them, so nothing may be added to that vector later.
  std::vector<site_family*> all;
  for (site_family& f : site.families)
    all.push_back(&f);
  name_files(
      all, "families/",
      [](const site_family* f) { return std::string(f->family->xref ? f->family->xref : ""); },
      [](site_family* f, const std::string& stem) {
        f->file = ascii_lowered(apply_file_template(stem));
      });
  // By record, for page_of_family.
  site.family_of.reserve(site.families.size());
  for (const site_family& f : site.families)
    site.family_of.emplace_back(f.family, &f);
  std::ranges::sort(site.family_of);
}

// The repositories of the sources with pages, each listing them by title.
void gather_repositories() {
  // The pointers stay valid while site.repositories grows, as the vector holds unique_ptrs and
  // only those move.
  std::unordered_map<const repository_record*, site_repository*> by_record;
  for (const auto& s : site.sources) {
    repository_record* r =
        s->source->repository ? s->source->repository->pointer.repository : nullptr;
    if (!r)
      continue;
    site_repository*& entry = by_record[r];
    if (!entry) {
      entry = site.repositories.emplace_back(std::make_unique<site_repository>()).get();
      entry->repository = r;
    }
    struct xref& x = entry->sources.emplace_back();
    x.pointer.source = s->source;
  }
  std::vector<site_repository*> all;
  for (auto& r : site.repositories) {
    // The links are set once every source is in, as a growing vector moves its elements and would
    // leave earlier links dangling.
    for (size_t i = 0; i + 1 < r->sources.size(); ++i)
      r->sources[i].next = &r->sources[i + 1];
    all.push_back(r.get());
    site.repository_of[r->repository] = r.get();
  }
  name_files(
      all, "repositories/",
      [](const site_repository* r) {
        return std::string(r->repository->xref ? r->repository->xref : "");
      },
      [](site_repository* r, const std::string& stem) {
        r->file = ascii_lowered(apply_file_template(stem));
      });
}

void gather_sources() {
  std::unordered_map<const source_record*, site_source*> by_record;
  auto add = [&](const struct xref* list, individual_record* person, family_record* family,
                 event_structure* event) {
    for (const struct xref* x = list; x; x = x->next) {
      source_record* s = x->pointer.source;
      if (!s)
        continue;
      site_source*& entry = by_record[s];
      if (!entry) {
        entry = site.sources.emplace_back(std::make_unique<site_source>()).get();
        entry->source = s;
      }
      // The last member, next, stays null until the pages are cut, when citers has stopped
      // growing.
      entry->citers.push_back({person, family, event, x, nullptr});
    }
  };
  std::unordered_set<const family_record*> seen;
  for (individual_record* r : db.all_individuals) {
    if (!is_public_person(r))
      continue;
    add(r->sources, r, nullptr, nullptr);
    for (event_structure* e = r->events; e; e = e->next)
      add(e->sources, r, nullptr, e);
    for (const struct xref* x = r->fams; x; x = x->next) {
      family_record* f = x->pointer.family;
      // A family's citations are listed once, under the first public partner met, even if both
      // partners are public.
      if (!f || !seen.insert(f).second)
        continue;
      add(f->sources, r, f, nullptr);
      for (event_structure* e = f->events; e; e = e->next)
        add(e->sources, r, f, e);
    }
  }
  // Listed by title (or text), then identifier.
  auto shown_title = [](const site_source& s) {
    const source_record* r = s.source;
    return std::string(r->title ? r->title : r->text ? r->text : "");
  };
  std::stable_sort(site.sources.begin(), site.sources.end(), [&](const auto& a, const auto& b) {
    const std::string ta = shown_title(*a), tb = shown_title(*b);
    if (ta != tb)
      return ta < tb;
    return std::string(a->source->xref ? a->source->xref : "") <
           std::string(b->source->xref ? b->source->xref : "");
  });
  std::vector<site_source*> all;
  for (auto& s : site.sources) {
    // The place in the sorted list, so it must be set after the sort.
    s->position = all.size();
    all.push_back(s.get());
  }
  name_files(
      all, "sources/",
      [](const site_source* s) { return std::string(s->source->xref ? s->source->xref : ""); },
      [](site_source* s, const std::string& stem) {
        const size_t n = s->citers.size();
        // Cuts the citers into pages of rows_per_page; one citer more than a full page gives two,
        // the second named with "_2". The test for first == 0 makes at least one page, which
        // page_of_source relies on when it takes the front.
        for (size_t first = 0; first < n || first == 0; first += rows_per_page) {
          source_page& page = s->pages.emplace_back();
          page.source = s;
          page.first = first;
          page.end = std::min(n, first + rows_per_page);
          page.number = static_cast<int>(s->pages.size() - 1);
          page.file = ascii_lowered(apply_file_template(
              page.number == 0 ? stem : stem + "_" + std::to_string(page.number + 1)));
          for (size_t i = page.first; i < page.end; ++i) {
            source_citer& c = s->citers[i];
            // The chain ends at the page's last row, so following it never runs into the next
            // page.
            c.next = i + 1 < page.end ? &s->citers[i + 1] : nullptr;
            // The first row of a page counts as a new person even when the page before ended with
            // the same one.
            c.new_person = i == page.first || s->citers[i - 1].person != c.person;
          }
          if (n == 0)
            break;
        }
      });
  for (auto& s : site.sources)
    site.source_of[s->source] = s.get();
  // Comes after the sort, as each repository takes its sources in the order of site.sources.
  gather_repositories();
}

}  // namespace

void gather_site_pages() {
  if (site.gathered)
    return;
  // Each part reads the records and fills members of its own: each on a
  // thread of its own.
  run_in_shares(3, settings.threads > 1 ? 3 : 1, [](int, size_t begin, size_t end) {
    for (size_t part = begin; part < end; ++part) {
      if (part == 0)
        gather_places();
      else if (part == 1)
        gather_families();
      else
        gather_sources();
    }
  });
  site.gathered = true;
}

// Frees all pages, so pointers got from the page_of methods must not be used afterwards.
void forget_site_pages() {
  site = site_pages_state{};
}

const site_family* page_of_family(const family_record* f) {
  // A binary search, which works only because gather_families sorted family_of by record. A family
  // without a page gives null.
  const auto it = std::ranges::lower_bound(site.family_of, f, {}, &family_page::first);
  return it == site.family_of.end() || it->first != f ? nullptr : it->second;
}

const site_repository* page_of_repository(const repository_record* r) {
  auto it = site.repository_of.find(r);
  return it == site.repository_of.end() ? nullptr : it->second;
}

const source_page* page_of_source(const source_record* s) {
  auto it = site.source_of.find(s);
  return it == site.source_of.end() ? nullptr : &it->second->pages.front();
}

}  // namespace treeweft
