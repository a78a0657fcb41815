// The modern site's index of surnames: the groups of name order, their file
// names, and the pages of each initial and each surname.
#include "surname_index.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "collation.h"
#include "file_writer.h"
#include "html_text.h"
#include "labels.h"
#include "modern.h"
#include "output.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

// Splits the people in name order into groups of one surname and writes a page for each initial
// and one or more for each surname. index_modern_surnames has to run first: it fills this state,
// which the naming, counting and writing functions read. Private people are left out of the groups
// and only counted, for a surname's last page. Counting and writing must agree on which pages
// exist, so a change to one needs the same change to the other. There is no lock, and pointers
// from group_of go stale when the index is rebuilt.
struct surname_index_state {
  std::vector<surname_group> groups;
  std::unordered_map<const individual_record*, size_t> group_at;  // by first bearer
};

surname_index_state& state() {
  static surname_index_state s;
  return s;
}

const char* surname_of(const individual_record* r) {
  return r && r->personal_name ? r->personal_name->surname : "";
}

// Names that Windows keeps for devices, whatever follows the dot.
bool is_device_name(const std::string& base) {
  static const char* const devices[] = {"con", "prn", "aux", "nul"};
  for (const char* d : devices) {
    if (base == d)
      return true;
  }
  return base.size() == 4 && (base.compare(0, 3, "com") == 0 || base.compare(0, 3, "lpt") == 0) &&
         base[3] >= '1' && base[3] <= '9';
}

std::string count_text(size_t n, const char* one, const char* many) {
  return (n == 1 ? std::string("1") : std::to_string(n)) + " " +
         std::string(translated(n == 1 ? one : many));
}

std::string text(const char* english) {
  return std::string(translated(english));
}

// The part of a surname's pages that holds the people from `from` on.
std::string part_page(const surname_group& g, size_t part) {
  // Part 0 of surnames/smith is surnames/smith.htm and part 1 is surnames/smith.2.htm. A dot in a
  // surname is written _2e, so the name of a part cannot be that of another surname.
  return part == 0 ? g.page + ".htm" : g.page + "." + std::to_string(part + 1) + ".htm";
}

// The bar of initials, on a page one folder below the top; `current` is
// marked as the page's own.
void append_bar(std::string& out, int current) {
  out += "<nav class=\"letters\">\n";
  const std::vector<surname_group>& groups = state().groups;
  for (size_t i = 0; i < groups.size(); ++i) {
    // Groups of one initial stand side by side in name order, so comparing with the group before
    // gives each initial one link.
    if (i > 0 && groups[i].initial == groups[i - 1].initial)
      continue;
    const std::string page = initial_page_of(groups[i].entry);
    out += "<a href=\"../" + page + "\"";
    if (groups[i].initial == current)
      out += " aria-current=\"page\"";
    out += ">" + html_escaped(initial_text_of(groups[i].entry)) + "</a>\n";
  }
  out += "</nav>\n";
}

// The head of the pages, translated once.
const std::string& head_one_down() {
  static const std::string head = std::string_view(labels_language()) == "en"
                                      ? std::string(modern_head_one_down)
                                      : translated_template(modern_head_one_down);
  return head;
}

std::string page_start(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"" + std::string(labels_language()) +
         "\">\n<head>\n<title>" + html_escaped(title) + "</title>\n" + head_one_down();
}

std::string initial_page(size_t from, size_t to) {
  const std::vector<surname_group>& groups = state().groups;
  const std::string label = initial_text_of(groups[from].entry);
  std::string out = page_start(text("Surnames") + ": " + label);
  out += "<h1>" + html_escaped(label) + "</h1>\n";
  append_bar(out, groups[from].initial);
  out += "<ul class=\"surnames\">\n";
  for (size_t i = from; i < to; ++i) {
    const surname_group& g = groups[i];
    out += "<li><a href=\"../" + part_page(g, 0) + "\">" +
           html_escaped(surname_of(g.entry->first)) + "</a> <span class=\"count\">" +
           std::to_string(g.people) + "</span></li>\n";
  }
  out += "</ul>\n";
  return out + modern_page_tail;
}

// next is the first person to list and is moved on past the last one listed, so the parts of a
// group have to be made in order, from 0, with the same variable. The chain of next pointers must
// follow the order in which index_modern_surnames counted the people.
std::string surname_page(const surname_group& g, size_t part, individual_record*& next) {
  const size_t parts = (g.people + surname_page_people - 1) / surname_page_people;
  const bool named = *surname_of(g.entry->first) != '\0';
  const std::string heading = named ? surname_of(g.entry->first) : text("(no surname)");
  std::string out =
      page_start(parts > 1 ? heading + " (" + std::to_string(part + 1) + ")" : heading);
  out += "<h1>" + html_escaped(heading) + "</h1>\n";
  append_bar(out, g.initial);
  out += "<p class=\"count\">" + count_text(g.people, "person", "people") + "</p>\n";
  // If surname_page_people were 100, a group of 250 would have 3 parts, and part 2 would run from
  // 200 to 250 and be shown as 201 to 250.
  const size_t first = part * surname_page_people;
  const size_t end = std::min(first + surname_page_people, g.people);
  if (parts > 1) {
    out += "<nav class=\"pager\">\n";
    if (part > 0)
      out += "<a href=\"../" + part_page(g, part - 1) + "\">" + text("Previous") + "</a>\n";
    out += "<span>" + text("People") + " " + std::to_string(first + 1) + "\u2013" +
           std::to_string(end) + "</span>\n";
    if (part + 1 < parts)
      out += "<a href=\"../" + part_page(g, part + 1) + "\">" + text("Next") + "</a>\n";
    out += "</nav>\n";
  }
  out += "<ul class=\"people\">\n";
  for (size_t k = first; k < end && next; ++k, next = next->next) {
    individual_record* r = next;
    // Under -s only the people chosen have pages to link to.
    if (r->serial)
      out += "<li><a href=\"../" + html_escaped(individual_url(r, true)) + "\">" +
             html_escaped(shown_name(r)) + "</a>";
    else
      out += "<li>" + html_escaped(shown_name(r));
    std::string life = person_life_span(r);
    if (!life.empty())
      out += " <span class=\"life\">" + html_escaped(life) + "</span>";
    out += "</li>\n";
  }
  out += "</ul>\n";
  if (part + 1 == parts && g.living > 0)
    out += "<p class=\"living\">" + text("and") + " " +
           count_text(g.living, "living person", "living people") + "</p>\n";
  return out + modern_page_tail;
}

}  // namespace

bool modern_index_wanted() {
  return settings.modern && settings.generate_index && collation_on();
}

int no_surname_initial() {
  // After "…", the last initial of the alphabet.
  return initial_count();
}

void index_modern_surnames() {
  surname_index_state& s = state();
  s = surname_index_state{};
  db.surname_head = nullptr;
  index_node* latest = nullptr;
  const int no_surname = no_surname_initial();
  std::unordered_map<std::string_view, size_t> by_surname;
  for (individual_record* r : db.all_individuals) {
    // Name order puts the private people last.
    if (is_private(r))
      break;
    const char* surname = surname_of(r);
    // Taken anew for each person, as push_back may move the groups. Only the latest group is
    // compared, which relies on name order keeping the bearers of a surname together; surnames
    // that differ in case alone are separate groups.
    surname_group* g = s.groups.empty() ? nullptr : &s.groups.back();
    if (g && std::strcmp(surname_of(g->entry->first), surname) == 0) {
      g->entry->last = r;
      ++g->people;
      continue;
    }
    index_node* entry = db.index_nodes.make();
    entry->first = entry->last = r;
    if (latest)
      latest->next = entry;
    else
      db.surname_head = entry;
    latest = entry;
    surname_group made;
    made.entry = entry;
    made.people = 1;
    made.initial = *surname ? initial_number(surname) : no_surname;
    by_surname.emplace(surname, s.groups.size());
    s.group_at.emplace(r, s.groups.size());
    s.groups.push_back(std::move(made));
  }
  // A surname borne by private people alone has no group and is passed over, so it does not appear
  // in the index. A null surname counts with the people who have none.
  for (const char* surname : db.private_surnames) {
    auto it = by_surname.find(surname ? surname : "");
    if (it != by_surname.end())
      ++s.groups[it->second].living;
  }
  std::unordered_set<std::string> taken;
  for (surname_group& g : s.groups) {
    const char* surname = surname_of(g.entry->first);
    // No surname can give _none, as an underscore at the start of its base is followed by two hex
    // digits.
    std::string base = *surname ? surname_file_base(surname) : "_none";
    // Two surnames that only a cut hash tells apart are told apart here.
    std::string unique = base;
    // The insert fails while the name is in use: a second surname with the base x becomes x_2, a
    // third x_3.
    for (int k = 2; !taken.insert(unique).second; ++k)
      unique = base + "_" + std::to_string(k);
    g.page = "surnames/" + unique;
  }
}

const std::vector<surname_group>& surname_groups() {
  return state().groups;
}

// Found by the first bearer, which stays fixed while last moves on. The result is null for a null
// entry or one whose first bearer starts no group.
const surname_group* group_of(const index_node* entry) {
  const surname_index_state& s = state();
  if (!entry)
    return nullptr;
  auto it = s.group_at.find(entry->first);
  return it == s.group_at.end() ? nullptr : &s.groups[it->second];
}

// Distinct surnames get distinct bases, up to the cut below, even where file names ignore case: A
// to Z are lowered, digits are kept, and other bytes, small letters too, become an underscore and
// their hex value. SMITH gives smith, while Smith gives s_6d_69_74_68.
std::string surname_file_base(std::string_view surname) {
  std::string base;
  for (unsigned char c : surname) {
    if (c >= 'A' && c <= 'Z') {
      base += static_cast<char>(c - 'A' + 'a');
    } else if (c >= '0' && c <= '9') {
      base += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02x", c);
      base += hex;
    }
  }
  constexpr size_t longest = 80;
  if (base.size() > longest) {
    uint64_t h = 14695981039346656037ull;  // FNV-1a of the whole surname
    for (unsigned char c : surname)
      h = (h ^ c) * 1099511628211ull;
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(h));
    // 60 characters, the ~ and 16 digits make 77. An uncut base holds no ~, so it cannot equal a
    // cut one, and the hash tells apart long surnames with the same start.
    base = base.substr(0, 60) + hash;
  }
  if (is_device_name(base))
    base += '_';
  return base;
}

// The label A gives a; Ä, the bytes c3 84 in UTF-8, gives uc384.
std::string initial_file_base(int initial) {
  std::string label = initial_label(initial);
  if (label.size() == 1 && label[0] >= 'A' && label[0] <= 'Z')
    return std::string(1, static_cast<char>(label[0] - 'A' + 'a'));
  if (label == "\u2026")
    return "other";
  std::string base;
  for (unsigned char c : label) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02x", c);
    base += hex;
  }
  return "u" + base;
}

// The people without a surname have no page of initials, so their entry leads straight to the
// first page of their group. An entry with no group gives an empty string.
std::string initial_page_of(const index_node* entry) {
  const surname_group* g = group_of(entry);
  if (!g)
    return "";
  if (g->initial == no_surname_initial())
    return part_page(*g, 0);
  return "initials/" + initial_file_base(g->initial) + ".htm";
}

std::string surname_page_of(const index_node* entry) {
  const surname_group* g = group_of(entry);
  return g ? part_page(*g, 0) : "";
}

std::string initial_text_of(const index_node* entry) {
  const surname_group* g = group_of(entry);
  if (!g)
    return "";
  return g->initial == no_surname_initial() ? text("(no surname)") : initial_label(g->initial);
}

// Has to match what write_surname_index_pages writes. ADAMS, ALLEN and a group without a surname,
// of one part each, give 3 surname pages and 1 page for the shared initial, 4 in all.
long count_surname_index_pages() {
  long pages = 0;
  const std::vector<surname_group>& groups = state().groups;
  for (size_t i = 0; i < groups.size(); ++i) {
    const surname_group& g = groups[i];
    pages += static_cast<long>((g.people + surname_page_people - 1) / surname_page_people);
    if (g.initial != no_surname_initial() && (i == 0 || groups[i - 1].initial != g.initial))
      ++pages;
  }
  return pages;
}

bool write_surname_index_pages() {
  const std::vector<surname_group>& groups = state().groups;
  if (groups.empty())
    return true;
  bool ok = true;
  create_output_directory("initials");
  create_output_directory("surnames");
  for (size_t from = 0; from < groups.size();) {
    size_t to = from + 1;
    while (to < groups.size() && groups[to].initial == groups[from].initial)
      ++to;
    // The call stands before the test of ok, so one failed page does not keep the rest from being
    // written.
    if (groups[from].initial != no_surname_initial())
      ok = write_site_file(initial_page_of(groups[from].entry), initial_page(from, to)) && ok;
    from = to;
  }
  for (const surname_group& g : groups) {
    individual_record* next = g.entry->first;
    const size_t parts = (g.people + surname_page_people - 1) / surname_page_people;
    for (size_t part = 0; part < parts; ++part)
      ok = write_site_file(part_page(g, part), surname_page(g, part, next)) && ok;
  }
  return ok;
}

}  // namespace treeweft
