// The figures of the statistics page, from the public people only: how many
// people, families, places and sources; the earliest and latest births; life
// spans by century of birth; the commonest surnames; and the records of age
// at death and of children, which also bring bad dates to light.
#include <algorithm>
#include <climits>
#include <map>
#include <unordered_set>

#include "modern.h"
#include "readable_date.h"
#include "site_pages.h"
#include "surname_index.h"

namespace treeweft {

namespace {

// Caps the groups looked at after sorting, so a group passed over for want of a name still uses up
// one of the thirty places.
constexpr size_t most_surnames = 30;
constexpr size_t most_records = 10;

// The date of the first of r's events with this tag.
const char* date_of(const individual_record* r, int16_t code) {
  // An event of the right tag but without date text is passed over, so a later dated event of the
  // same kind is used. The result points at the event's own text, and is null when none fits.
  for (const event_structure* e = r->events; e; e = e->next) {
    if (e->tag && e->tag->value == code && e->date && *e->date)
      return e->date;
  }
  return nullptr;
}

// Links each row to the next, as a list the template walks.
void chain(std::vector<site_figure>& rows) {
  // Written as i + 1 < size because size() - 1 would wrap round on an empty list. The links are
  // addresses inside the vector, so a row added afterwards could leave them dangling.
  for (size_t i = 0; i + 1 < rows.size(); ++i)
    rows[i].next = &rows[i + 1];
}

std::string number_text(long n) {
  return std::to_string(n);
}

void count_records(site_statistics& s) {
  s.people = number_text(static_cast<long>(
      std::count_if(db.all_individuals.begin(), db.all_individuals.end(), is_public_person)));
  s.families = number_text(static_cast<long>(site.families.size()));
  // The top place, which stands for the whole list and has no parent, is not counted. The test for
  // empty keeps the unsigned size from wrapping below zero.
  s.places = number_text(site.places.empty() ? 0 : static_cast<long>(site.places.size() - 1));
  s.sources = number_text(static_cast<long>(site.sources.size()));
}

// One public person with the two dates as written and as sort keys. LONG_MAX as a key means there
// is no date to reckon with.
struct dated_person {
  individual_record* person;
  const char* birth;
  long birth_key;
  const char* death;
  long death_key;
};

// One pass finds the extremes of birth and gathers the ages. A birth without a death still counts
// for earliest and latest, but ages and centuries need both dates. On equal keys the person met
// first is kept.
void add_births_and_ages(site_statistics& s, const std::vector<dated_person>& people) {
  const dated_person* earliest = nullptr;
  const dated_person* latest = nullptr;
  std::map<long, std::pair<long, long>> centuries;  // century: people, years lived
  std::vector<std::pair<long, const dated_person*>> ages;
  for (const dated_person& p : people) {
    if (p.birth_key != LONG_MAX) {
      if (!earliest || p.birth_key < earliest->birth_key)
        earliest = &p;
      if (!latest || p.birth_key > latest->birth_key)
        latest = &p;
    }
    if (p.birth_key == LONG_MAX || p.death_key == LONG_MAX)
      continue;
    // Keys are year, month and day as digits: the difference over 10,000
    // is the age in whole years.
    const long age = (p.death_key - p.birth_key) / 10000;
    ages.emplace_back(age, &p);
    // Key 18500615 gives year 1850 and century 18, labelled 1800–1899 below. A new entry starts at
    // zero people and zero years.
    auto& c = centuries[p.birth_key / 10000 / 100];
    ++c.first;
    c.second += age;
  }
  for (const dated_person* p : {earliest, latest}) {
    if (p)
      s.births.push_back({.label = readable_date(p->birth), .person = p->person});
  }
  // The map hands out the centuries in rising order. An entry exists only once a person was
  // counted in it, so the division has no zero divisor; 139 years over 2 people show as 69.
  for (const auto& [century, figures] : centuries) {
    const long from = century * 100;
    s.centuries.push_back({.label = number_text(from) + "\u2013" + number_text(from + 99),
                           .value = number_text(figures.first),
                           .extra = number_text(figures.second / figures.first)});
  }
  // People of equal age keep their order in the database.
  std::stable_sort(ages.begin(), ages.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < ages.size() && i < most_records; ++i) {
    const dated_person& p = *ages[i].second;
    s.oldest.push_back({.label = readable_date(p.birth) + " \u2013 " + readable_date(p.death),
                        .value = number_text(ages[i].first),
                        .person = p.person});
  }
}

void add_surnames(site_statistics& s) {
  if (!modern_index_wanted())
    return;
  std::vector<const surname_group*> groups;
  for (const surname_group& g : surname_groups()) {
    // Groups without people and the group of those without a surname are left out.
    if (g.people && g.initial != no_surname_initial())
      groups.push_back(&g);
  }
  std::stable_sort(
      groups.begin(), groups.end(),
      [](const surname_group* a, const surname_group* b) { return a->people > b->people; });
  for (size_t i = 0; i < groups.size() && i < most_surnames; ++i) {
    const surname_group* g = groups[i];
    // The group is shown under the surname of its entry's first person; with no such name there is
    // nothing to label the row with.
    const individual_record* first = g->entry ? g->entry->first : nullptr;
    if (!first || !first->personal_name)
      continue;
    s.surnames.push_back({.label = first->personal_name->surname,
                          .value = number_text(static_cast<long>(g->people)),
                          .link = surname_page_of(g->entry)});
  }
}

void add_most_children(site_statistics& s) {
  std::vector<std::pair<long, const site_family*>> counts;
  for (const site_family& f : site.families) {
    long children = 0;
    // Only public children count, so the figure can be lower than the number in the family record.
    for (const struct xref* c = f.family->children; c; c = c->next)
      children += is_public_person(c->pointer.individual);
    if (children)
      counts.emplace_back(children, &f);
  }
  std::stable_sort(counts.begin(), counts.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < counts.size() && i < most_records; ++i) {
    const site_family& f = *counts[i].second;
    s.most_children.push_back({.label = partner_names(f.family),
                               .value = number_text(counts[i].first),
                               .family = f.family});
  }
}

}  // namespace

// Gathers on the first call and returns the same figures afterwards. The flag is set before the
// work and nothing locks it, so the first call must finish before another thread asks.
const site_statistics& statistics() {
  site_statistics& s = site.statistics;
  if (s.gathered)
    return s;
  s.gathered = true;
  count_records(s);
  std::vector<dated_person> people;
  for (individual_record* r : db.all_individuals) {
    if (!is_public_person(r))
      continue;
    const char* birth = date_of(r, TAG_BIRT);
    const char* death = date_of(r, TAG_DEAT);
    people.push_back({r, birth, sort_key_of_date(birth), death, sort_key_of_date(death)});
  }
  add_births_and_ages(s, people);
  add_surnames(s);
  add_most_children(s);
  // Linking comes last, when the lists have their final size.
  for (auto* rows : {&s.births, &s.centuries, &s.surnames, &s.oldest, &s.most_children})
    chain(*rows);
  return s;
}

}  // namespace treeweft
