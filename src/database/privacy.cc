// Living people: the year of a date, the rules that presume an individual
// living, and the redaction of the database before anything reads it.
#include "privacy.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ascii.h"
#include "gedcom_date.h"
#include "helpers.h"
#include "settings.h"

namespace treeweft {

namespace {

bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if ((static_cast<unsigned char>(a[i]) | 0x20u) != (static_cast<unsigned char>(b[i]) | 0x20u))
      return false;
  }
  return true;
}

// The earliest of the latest years of the events in a list, and of those
// among them whose tag is `code`.
struct event_years {
  int any = no_year;
  int of_code = no_year;
  bool has_death = false;
};

event_years years_of(const event_structure* events, int16_t code) {
  event_years y;
  for (const event_structure* e = events; e; e = e->next) {
    int year = latest_year(e->date);
    y.any = std::min(y.any, year);
    if (e->tag->value == code)
      y.of_code = std::min(y.of_code, year);
    if (e->tag->value == TAG_DEAT || e->tag->value == TAG_BURI)
      y.has_death = true;
  }
  return y;
}

// Keeps the elements of the list for which keep holds, in order.
template <typename T, typename Keep>
void filter_list(T*& head, Keep keep) {
  T** link = &head;
  for (T* e = head; e;) {
    T* next = e->next;
    if (keep(e)) {
      *link = e;
      link = &e->next;
    }
    e = next;
  }
  *link = nullptr;
}

// The restriction a RESN line names, its tag read in any case and its value
// joined with the CONC and CONT lines under it; null for any other line.
const char* restriction_of_line(const node* np) {
  if (!equals_ignoring_case(tag_word(np), "RESN"))
    return nullptr;
  if (!np->children)
    return restriction_of(np->rest);
  std::string value = np->rest;
  for (const node* c = np->children; c; c = c->siblings) {
    if (code_of(c) == TAG_CONC) {
      value += c->rest;
    } else if (code_of(c) == TAG_CONT) {
      value += '\n';
      value += c->rest;
    }
  }
  return restriction_of(value.c_str());
}

const char* restriction_below(const node* np) {
  for (const node* c = np->children; c; c = c->siblings) {
    if (const char* r = restriction_of_line(c))
      return r;
  }
  return nullptr;
}

privacy_lines read_lines(const node* np) {
  privacy_lines lines;
  lines.record = np->hook;
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view word = tag_word(c);
    if (equals_ignoring_case(word, "RESN")) {
      if (!lines.restriction)
        lines.restriction = restriction_of_line(c);
    } else if (word == "CREM") {
      lines.cremated = true;
    } else if (is_event_tag(code_of(c)) && c->hook && restriction_below(c)) {
      lines.restricted_events.push_back(static_cast<const event_structure*>(c->hook));
    } else if (code_of(c) == TAG_TITL) {
      // An individual's title is its last TITL line.
      lines.title_restricted = restriction_below(c) != nullptr;
    }
  }
  return lines;
}

// The restricted events stand in the order of the record's event list, both
// being in the order of the lines, so one walk of the list finds them all.
template <typename R>
void drop_restricted_events(R* r, const std::vector<const event_structure*>& restricted) {
  if (restricted.empty())
    return;
  size_t next = 0;
  filter_list(r->events, [&](const event_structure* e) {
    if (next < restricted.size() && restricted[next] == e) {
      ++next;
      return false;
    }
    return true;
  });
}

// The records of the run by input position, with what decides each.
struct privacy_pass {
  std::vector<individual_record*> people;
  std::vector<family_record*> families;
  std::vector<privacy_evidence> evidence;  // per individual
  std::vector<int> family_events;          // earliest year of each family's events
  std::vector<int> family_children;        // of its children's events
  std::vector<int> family_grandchildren;   // of its grandchildren's events
  std::vector<char> family_restricted;     // RESN privacy or confidential
};

const individual_record* individual_of(const struct xref* x) {
  return x ? x->pointer.individual : nullptr;
}

// Reads every INDI and FAM record in input order: its ordinal, its own
// years, what its lines said; drops its restricted events once their years
// are taken.
void read_records(privacy_pass& pass) {
  std::unordered_map<const void*, const privacy_lines*> said;
  for (const privacy_lines& lines : db.lines_for_privacy)
    said.emplace(lines.record, &lines);
  const privacy_lines nothing;
  auto lines_of = [&](const void* record) -> const privacy_lines& {
    auto it = said.find(record);
    return it == said.end() ? nothing : *it->second;
  };
  for (individual_record* r : db.all_individuals) {
    r->ordinal = static_cast<int>(pass.people.size());
    pass.people.push_back(r);
    const privacy_lines& lines = lines_of(r);
    event_years years = years_of(r->events, TAG_BIRT);
    privacy_evidence e;
    e.restriction = lines.restriction;
    e.has_death = years.has_death || lines.cremated;
    e.own = years.any;
    e.birth = years.of_code;
    pass.evidence.push_back(e);
    drop_restricted_events(r, lines.restricted_events);
    // A title is an attribute like the events: restricted, it is not shown.
    if (lines.title_restricted)
      r->extras->title = nullptr;
  }
  for (family_record* f : db.all_families) {
    f->ordinal = static_cast<int>(pass.families.size());
    pass.families.push_back(f);
    const privacy_lines& lines = lines_of(f);
    pass.family_events.push_back(years_of(f->events, 0).any);
    pass.family_restricted.push_back(lines.restriction != nullptr);
    drop_restricted_events(f, lines.restricted_events);
  }
}

// The years that relatives give, one step to each kind of relative, so the
// whole pass is linear in the number of references: children's years per
// family, then through each child's own families the grandchildren's.
void gather_relatives(privacy_pass& pass) {
  auto own = [&](const individual_record* r) {
    return r ? pass.evidence[static_cast<size_t>(r->ordinal)].own : no_year;
  };
  size_t nf = pass.families.size();
  pass.family_children.assign(nf, no_year);
  for (size_t f = 0; f < nf; ++f) {
    for (const struct xref* c = pass.families[f]->children; c; c = c->next)
      pass.family_children[f] = std::min(pass.family_children[f], own(individual_of(c)));
  }
  std::vector<int> children_of_person(pass.people.size(), no_year);
  for (size_t i = 0; i < pass.people.size(); ++i) {
    for (const struct xref* x = pass.people[i]->fams; x; x = x->next) {
      if (const family_record* f = x->pointer.family)
        children_of_person[i] =
            std::min(children_of_person[i], pass.family_children[static_cast<size_t>(f->ordinal)]);
    }
  }
  pass.family_grandchildren.assign(nf, no_year);
  for (size_t f = 0; f < nf; ++f) {
    for (const struct xref* c = pass.families[f]->children; c; c = c->next) {
      if (const individual_record* child = individual_of(c))
        pass.family_grandchildren[f] = std::min(
            pass.family_grandchildren[f], children_of_person[static_cast<size_t>(child->ordinal)]);
    }
  }
  for (size_t i = 0; i < pass.people.size(); ++i) {
    const individual_record* r = pass.people[i];
    privacy_evidence& e = pass.evidence[i];
    for (const struct xref* x = r->famc; x; x = x->next) {
      if (const family_record* f = x->pointer.family)
        e.parents =
            std::min({e.parents, own(individual_of(f->husband)), own(individual_of(f->wife))});
    }
    for (const struct xref* x = r->fams; x; x = x->next) {
      const family_record* f = x->pointer.family;
      if (!f)
        continue;
      auto k = static_cast<size_t>(f->ordinal);
      e.families = std::min(e.families, pass.family_events[k]);
      for (const individual_record* spouse : {individual_of(f->husband), individual_of(f->wife)}) {
        if (spouse != r)
          e.spouses = std::min(e.spouses, own(spouse));
      }
      e.children = std::min(e.children, pass.family_children[k]);
      e.grandchildren = std::min(e.grandchildren, pass.family_grandchildren[k]);
    }
  }
}

// The name a private individual shows: the placeholder as given name, with
// the surname kept when `surname` is not empty.
name_structure* placeholder_name(const char* surname) {
  name_structure* n = db.names.make();
  std::string text = settings.private_name;
  if (surname && *surname) {
    // As a NAME line "Living /SMITH/" is stored: each slash a blank.
    n->surname_start = static_cast<int>(text.size()) + 1;
    text += "  ";
    text += surname;
    n->surname_end = static_cast<int>(text.size());
    text += ' ';
    n->has_slash = true;
  }
  n->name = db.texts.copy(text.data(), text.size());
  n->surname = db.texts.copy(n->has_slash ? surname : "");
  return n;
}

void redact_individual(individual_record* r) {
  r->is_private = true;
  if (settings.privacy != privacy_mode::omit)
    db.private_surnames.push_back(r->personal_name ? r->personal_name->surname : "");
  if (r->extras) {
    r->extras->title = r->extras->refn = r->extras->rfn = r->extras->afn = nullptr;
    r->extras->uid = nullptr;  // the same in every export: it would name the person
    r->extras->exids = nullptr;
    r->extras->other_names = r->extras->associations = nullptr;
    r->extras->media = nullptr;
  }
  r->notes = nullptr;
  r->events = nullptr;
  r->facts = nullptr;
  r->sources = nullptr;
  switch (settings.privacy) {
  case privacy_mode::surname:
    r->personal_name = placeholder_name(r->personal_name ? r->personal_name->surname : nullptr);
    break;
  case privacy_mode::living:
  case privacy_mode::omit:
    r->personal_name = placeholder_name(nullptr);
    break;
  default:
    break;
  }
}

bool has_private_spouse(const family_record* f) {
  const individual_record* h = individual_of(f->husband);
  const individual_record* w = individual_of(f->wife);
  return is_private(h) || is_private(w);
}

}  // namespace

namespace {

// The length of an era written after a year ("B.C.", "BC", "BCE", in any
// case, after any blanks), or 0 when there is none.
size_t era_length(const char* p) {
  const char* start = p;
  while (*p == ' ')
    ++p;
  for (std::string_view era : {"B.C.E.", "B.C.", "BCE", "BC"}) {
    if (std::strlen(p) >= era.size() && same_ignoring_case(std::string_view(p, era.size()), era) &&
        !is_ascii_letter(p[era.size()]))
      return static_cast<size_t>(p - start) + era.size();
  }
  return 0;
}

}  // namespace

int latest_year(const char* date) {
  if (!date || names_other_reckoning(date))
    return no_year;
  int latest = INT_MIN;
  int latest_three = INT_MIN;  // of three-digit years without an era
  bool calendar = false;       // a calendar is named
  bool from = false;
  bool to = false;
  int phrase_depth = 0;  // inside parentheses
  const char* p = date;
  while (*p) {
    if (*p == '(') {
      ++phrase_depth;
      ++p;
    } else if (*p == ')') {
      phrase_depth -= phrase_depth > 0;
      ++p;
    } else if (phrase_depth > 0) {
      ++p;
    } else if (*p == '@') {
      // A calendar escape such as @#DJULIAN@.
      const char* close = std::strchr(p + 1, '@');
      std::string_view name(p + 1, close ? static_cast<size_t>(close - p - 1) : std::strlen(p + 1));
      if (!same_ignoring_case(name, "#DGREGORIAN") && !same_ignoring_case(name, "#DJULIAN"))
        return no_year;
      calendar = true;
      p = close ? close + 1 : p + 1 + name.size();
    } else if (is_ascii_digit(*p)) {
      const char* start = p;
      int year = 0;
      for (; is_ascii_digit(*p); ++p)
        year = p - start < 4 ? year * 10 + (*p - '0') : year;
      auto digits = p - start;
      size_t era = era_length(p);
      p += era;
      if (era && digits <= 4)
        latest = std::max(latest, -year);  // before year 1: older than any other
      else if (digits == 4)
        latest = std::max(latest, year);
      else if (digits == 3)
        latest_three = std::max(latest_three, year);
    } else if (is_ascii_letter(*p)) {
      const char* start = p;
      while (is_ascii_letter(*p))
        ++p;
      std::string_view word(start, static_cast<size_t>(p - start));
      if (same_ignoring_case(word, "AFT"))
        return no_year;
      from = from || same_ignoring_case(word, "FROM");
      to = to || same_ignoring_case(word, "TO");
      calendar =
          calendar || same_ignoring_case(word, "GREGORIAN") || same_ignoring_case(word, "JULIAN");
    } else {
      ++p;
    }
  }
  // A three-digit year is most often a four-digit one cut short ("12 MAR
  // 199"): it counts only where an era or a calendar shows it is meant.
  if (calendar)
    latest = std::max(latest, latest_three);
  if (latest == INT_MIN || (from && !to))
    return no_year;
  return latest;
}

const char* restriction_of(const char* text) {
  if (!text)
    return nullptr;
  // A word ends at a blank, a tab, a comma or a line break. Newer files give
  // a list of restrictions ("LOCKED, PRIVACY") in any order, some a line
  // each: the first word of each item counts, so a listed restriction is
  // never missed.
  for (const char* item = text;;) {
    std::string_view word(item, std::strcspn(item, " \t,\n"));
    if (same_ignoring_case(word, "privacy"))
      return "privacy";
    if (same_ignoring_case(word, "confidential"))
      return "confidential";
    item = std::strpbrk(item, ",\n");
    if (!item)
      return nullptr;
    item += std::strspn(item + 1, " \t") + 1;
  }
}

bool is_presumed_living(const privacy_evidence& e, int reference_year, int maximum_age) {
  if (e.restriction)
    return true;
  if (e.has_death)
    return false;
  const long oldest = static_cast<long>(reference_year) - maximum_age;
  auto by = [](int year, long limit) { return year != no_year && year <= limit; };
  if (by(e.own, oldest))
    return false;
  // Dated events of one's own, all recent, outweigh the old dates of any
  // relative: the relatives decide only people with nothing of their own.
  if (e.own != no_year)
    return true;
  if (by(e.parents, oldest - 45))
    return false;
  if (by(e.families, oldest + 10) || by(e.spouses, oldest - 40))
    return false;
  if (by(e.children, oldest + 15) || by(e.grandchildren, oldest + 30))
    return false;
  return true;
}

std::string privacy_reason(const privacy_evidence& e) {
  if (e.restriction)
    return std::string("RESN ") + e.restriction;
  if (e.birth != no_year)
    return "born " + std::to_string(e.birth);
  if (e.own != no_year)
    return "event " + std::to_string(e.own);
  int relatives = std::min({e.parents, e.families, e.spouses, e.children, e.grandchildren});
  if (relatives != no_year)
    return "relatives " + std::to_string(relatives);
  return "no evidence";
}

void take_privacy_lines(const node* np) {
  privacy_lines lines = read_lines(np);
  if (lines.restriction || lines.cremated || !lines.restricted_events.empty() ||
      lines.title_restricted)
    building().lines_for_privacy.push_back(std::move(lines));
}

std::vector<private_person> apply_privacy() {
  privacy_pass pass;
  read_records(pass);
  gather_relatives(pass);

  std::vector<private_person> private_people;
  for (size_t i = 0; i < pass.people.size(); ++i) {
    const privacy_evidence& e = pass.evidence[i];
    if (!is_presumed_living(e, settings.reference_year, settings.maximum_age))
      continue;
    individual_record* r = pass.people[i];
    redact_individual(r);
    private_people.push_back({r->xref, privacy_reason(e)});
  }

  // A restricted family is left out: no one reaches it any more.
  auto open_family = [&](const struct xref* x) {
    return !x->pointer.family ||
           !pass.family_restricted[static_cast<size_t>(x->pointer.family->ordinal)];
  };
  for (individual_record* r : pass.people) {
    filter_list(r->fams, open_family);
    filter_list(r->famc, open_family);
  }
  for (family_record* f : pass.families) {
    if (has_private_spouse(f)) {
      f->events = nullptr;
      f->facts = nullptr;
      f->notes = nullptr;
      f->sources = nullptr;
      f->media = nullptr;
      // A child with no record is only a text, which can date or place
      // the family as its events would.
      db.child_phrases.erase(f);
    }
  }
  if (settings.privacy == privacy_mode::omit) {
    std::erase_if(db.all_individuals, [](const individual_record* r) { return is_private(r); });
  }
  return private_people;
}

}  // namespace treeweft
