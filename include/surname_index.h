// The person index of the modern site: the home page's bar of initials, a
// page per initial listing its surnames with their counts, and a page per
// surname listing its people with their life spans, so that anyone is two
// clicks from home. Private people are not listed, only counted where the
// surname has public bearers too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "database.h"

namespace treeweft {

/// The people of one surname page at most; a longer surname gets more.
inline constexpr size_t surname_page_people = 1000;

/// One surname of the index: a run of public individuals in name order.
struct surname_group {
  index_node* entry = nullptr;  // in the surname list: first and last bearer
  int initial = 0;              // initial_number; no_surname_initial() for the last group
  size_t people = 0;            // public bearers
  size_t living = 0;            // private people of the surname
  std::string page;             // "surnames/BASE", without ".htm"
};

/// Whether the run writes the modern index: -m with its index pages, and a
/// collation to sort by.
bool modern_index_wanted();

/// The initial of the group of people without a surname, after every letter.
int no_surname_initial();

/// Builds db.surname_head and the groups from the public individuals in
/// name order (modern_index_wanted() must hold): one entry per surname,
/// then one for everyone without a surname. Private people are counted into the
/// group of the surname they had.
void index_modern_surnames();

/// The groups in name order.
const std::vector<surname_group>& surname_groups();
/// The group of a surname entry, or of a copy of one (as the INITIALS list
/// holds), found by its first person; null for nodes that begin no group.
const surname_group* group_of(const index_node* entry);

/// The file name base of a surname: capitals as small letters, digits as
/// they are, every other byte as "_" and two hex digits ("BOWES-LYON" is
/// "bowes_2dlyon"), so that no two surnames meet even where file names
/// ignore case; very long ones are cut and get a hash.
std::string surname_file_base(std::string_view surname);
/// The file name base of an initial page: "a" for A, "u00c5" for Å.
std::string initial_file_base(int initial);

/// The site path of the initial page of a surname entry ("initials/a.htm");
/// for the group without a surname, its own page.
std::string initial_page_of(const index_node* entry);
/// The site path of the first page of a surname entry ("surnames/smith.htm").
std::string surname_page_of(const index_node* entry);
/// The label of an entry's initial ("A", "(no surname)").
std::string initial_text_of(const index_node* entry);

/// The number of initial and surname pages that write_surname_index_pages
/// writes.
long count_surname_index_pages();
/// Writes the initial pages and the surname pages. False when one could not
/// be made.
bool write_surname_index_pages();

}  // namespace treeweft
