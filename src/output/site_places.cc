// The place hierarchy of the modern site: every place text of a public
// event, split at its commas into levels, each level a page listing the
// places under it and its own events by date.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <string_view>
#include <unordered_set>

#include "ascii.h"
#include "output.h"
#include "privacy.h"
#include "readable_date.h"
#include "settings.h"
#include "site_pages.h"

namespace treeweft {

site_pages_state site;

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The part with its blank runs made one and none at the ends.
std::string trimmed_part(std::string_view part) {
  std::string out;
  for (char c : part) {
    if (is_blank(c)) {
      if (!out.empty() && out.back() != ' ')
        out += ' ';
    } else {
      out += c;
    }
  }
  if (!out.empty() && out.back() == ' ')
    out.pop_back();
  return out;
}

const char* const month_names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

int month_of(std::string_view word) {
  if (word.size() != 3)
    return 0;
  for (int m = 0; m < 12; ++m) {
    if (ascii_upper(word[0]) == month_names[m][0] && ascii_upper(word[1]) == month_names[m][1] &&
        ascii_upper(word[2]) == month_names[m][2])
      return m + 1;
  }
  return 0;
}

bool all_digits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The place under `parent` called `name`, made when there is none.
site_place* child_place(site_place* parent, const std::string& name,
                        std::unordered_map<std::string, site_place*>& by_full_name) {
  std::string full = parent->full_name.empty() ? name : name + ", " + parent->full_name;
  auto [it, made] = by_full_name.try_emplace(full, nullptr);
  if (made) {
    auto& p = site.places.emplace_back(std::make_unique<site_place>());
    p->name = name;
    p->full_name = std::move(full);
    p->parent = parent;
    it->second = p.get();
  }
  return it->second;
}

// Links the children of every place in name order and adds up the counts,
// the deepest places first.
void order_places() {
  std::vector<site_place*> all;
  for (auto& p : site.places)
    all.push_back(p.get());
  std::sort(all.begin() + 1, all.end(), [](const site_place* a, const site_place* b) {
    return a->name != b->name ? a->name < b->name : a->full_name < b->full_name;
  });
  // Reversed, each child is put in front of its parent's list.
  for (auto it = all.rbegin(); it != all.rend() - 1; ++it) {
    site_place* p = *it;
    p->next_sibling = p->parent->first_child;
    p->parent->first_child = p;
  }
  for (site_place* p : all)
    p->count = static_cast<long>(p->events.size());
  // Children are made after their parents, so the list backwards adds each
  // place into its parent after every place under it.
  for (auto it = site.places.rbegin(); it != site.places.rend() - 1; ++it)
    (*it)->parent->count += (*it)->count;
}

// The events of each place by date, in pages, and the pages' file names;
// two places whose names meet in one file are told apart by "~2", "~3" in
// the order of their texts.
void page_places() {
  std::map<std::string, std::vector<site_place*>> wanted;
  for (auto& p : site.places) {
    std::stable_sort(
        p->events.begin(), p->events.end(),
        [](const place_event& a, const place_event& b) { return a.date_key < b.date_key; });
    if (p->parent)
      wanted["places/" + hash_folder(p->full_name) + name_stem(p->full_name)].push_back(p.get());
  }
  std::unordered_map<const site_place*, std::string> stems;
  stems[site.places.front().get()] = "places";
  for (auto& [stem, group] : wanted) {
    std::sort(group.begin(), group.end(),
              [](const site_place* a, const site_place* b) { return a->full_name < b->full_name; });
    for (size_t k = 0; k < group.size(); ++k)
      stems[group[k]] = k == 0 ? stem : stem + "~" + std::to_string(k + 1);
  }
  for (auto& p : site.places) {
    const size_t n = p->events.size();
    const std::string& stem = stems[p.get()];
    for (size_t first = 0; first < n || first == 0; first += rows_per_page) {
      place_page& page = p->pages.emplace_back();
      page.place = p.get();
      page.first = first;
      page.end = std::min(n, first + rows_per_page);
      page.number = static_cast<int>(p->pages.size() - 1);
      page.file = ascii_lowered(apply_file_template(
          page.number == 0 ? stem : stem + "_" + std::to_string(page.number + 1)));
      for (size_t i = page.first; i < page.end; ++i)
        p->events[i].next = i + 1 < page.end ? &p->events[i + 1] : nullptr;
      if (n == 0)
        break;
    }
  }
}

}  // namespace

std::string normalized_place(std::string_view text) {
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos)
      comma = text.size();
    std::string part = trimmed_part(text.substr(start, comma - start));
    if (!part.empty()) {
      if (!out.empty())
        out += ", ";
      out += part;
    }
    start = comma + 1;
  }
  return out;
}

std::vector<std::string> place_levels(std::string_view normalized) {
  std::vector<std::string> levels;
  size_t start = 0;
  while (start < normalized.size()) {
    size_t comma = normalized.find(", ", start);
    if (comma == std::string_view::npos)
      comma = normalized.size();
    levels.emplace_back(normalized.substr(start, comma - start));
    start = comma + 2;
  }
  std::reverse(levels.begin(), levels.end());
  return levels;
}

std::string name_stem(std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    if (out.size() >= 80)
      break;
    const auto u = static_cast<unsigned char>(c);
    if (is_ascii_upper(c) || is_ascii_lower(c) || (c >= '0' && c <= '9')) {
      out += ascii_lower(c);
    } else if (u >= 0x80) {
      out += hex[u >> 4];
      out += hex[u & 15];
    } else if (!out.empty() && out.back() != '-') {
      out += '-';
    }
  }
  while (!out.empty() && out.back() == '-')
    out.pop_back();
  // A stem never ends in "-" otherwise, so this one meets no other.
  if (is_device_name(out))
    out += '-';
  return out.empty() ? "-" : out;
}

std::string hash_folder(std::string_view key) {
  static const char hex[] = "0123456789abcdef";
  const auto low = static_cast<unsigned>(hash_of(key) & 0xff);
  return {hex[low >> 4], hex[low & 15], '/'};
}

long sort_key_of_date(const char* date) {
  if (!date)
    return LONG_MAX;
  std::string_view year = year_of(date);
  if (year.empty())
    return LONG_MAX;
  long key = 0;
  for (char c : year)
    key = key * 10 + (c - '0');
  key *= 10000;
  // The month and day written before the year, as in "ABT 12 JAN 1900".
  std::string_view text = date;
  std::string_view before = text.substr(0, static_cast<size_t>(year.data() - text.data()));
  std::string_view previous;
  size_t start = 0;
  while (start < before.size()) {
    size_t end = before.find(' ', start);
    if (end == std::string_view::npos)
      end = before.size();
    std::string_view word = before.substr(start, end - start);
    if (int m = month_of(word)) {
      key += m * 100L;
      if (previous.size() <= 2 && all_digits(previous))
        key += std::stol(std::string(previous));
    }
    if (!word.empty())
      previous = word;
    start = end + 1;
  }
  return key;
}

bool is_public_person(const individual_record* r) {
  return r && r->serial != 0 && !is_private(r);
}

void gather_places() {
  site.places.emplace_back(std::make_unique<site_place>());
  std::unordered_map<std::string, site_place*> by_full_name;
  // Many events name a place in the same words: each text is split once.
  std::unordered_map<std::string_view, site_place*> by_text;
  auto add = [&](event_structure* e, individual_record* person, individual_record* partner,
                 family_record* family) {
    if (!e->place || !e->place->name)
      return;
    auto [found, made] = by_text.try_emplace(e->place->name, nullptr);
    if (made) {
      const std::string text = normalized_place(e->place->name);
      if (!text.empty()) {
        site_place* level_place = site.places.front().get();
        for (const std::string& level : place_levels(text))
          level_place = child_place(level_place, level, by_full_name);
        found->second = level_place;
      }
    }
    site_place* p = found->second;
    if (!p)
      return;
    site.place_of.emplace_back(e->place, p);
    double latitude = 0, longitude = 0;
    if (!p->located && read_coordinate(e->place->latitude, true, latitude) &&
        read_coordinate(e->place->longitude, false, longitude)) {
      p->located = true;
      p->latitude = latitude;
      p->longitude = longitude;
    }
    p->events.push_back({e, person, partner, family, sort_key_of_date(e->date), nullptr});
  };
  std::unordered_set<const family_record*> seen;
  for (individual_record* r : db.all_individuals) {
    if (!is_public_person(r))
      continue;
    for (event_structure* e = r->events; e; e = e->next)
      add(e, r, nullptr, nullptr);
    for (const struct xref* x = r->fams; x; x = x->next) {
      family_record* f = x->pointer.family;
      if (!f || !seen.insert(f).second)
        continue;
      individual_record* husband = f->husband ? f->husband->pointer.individual : nullptr;
      individual_record* wife = f->wife ? f->wife->pointer.individual : nullptr;
      if (!is_public_person(husband))
        husband = nullptr;
      if (!is_public_person(wife))
        wife = nullptr;
      for (event_structure* e = f->events; e; e = e->next)
        add(e, husband ? husband : wife, husband ? wife : nullptr, f);
    }
  }
  // By the place lines, for page_of_place; a line shared by several events
  // is listed once.
  std::sort(site.place_of.begin(), site.place_of.end());
  site.place_of.erase(std::unique(site.place_of.begin(), site.place_of.end()), site.place_of.end());
  site.place_of.shrink_to_fit();
  for (auto& p : site.places)
    p->events.shrink_to_fit();
  order_places();
  page_places();
}

const place_page* page_of_place(const place_structure* p) {
  const auto it = std::ranges::lower_bound(site.place_of, p, {}, &place_line::first);
  return it == site.place_of.end() || it->first != p ? nullptr : &it->second->pages.front();
}

}  // namespace treeweft
