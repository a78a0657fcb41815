// Living people: who is presumed living, and the database redacted so that
// no page, index, chart or GENDEX line can show what is known about them.
#pragma once

#include <climits>
#include <string>
#include <vector>

#include "database.h"
#include "settings.h"

namespace treeweft {

/// The year of a date that gives none: above every year, so that the
/// earliest of several years passes over it.
constexpr int no_year = INT_MAX;

/// The latest year a DATE text allows: the largest run of four digits
/// ("BET 1880 AND 1890" gives 1890, "1700/01" 1700). A run of three digits
/// is a year only in a date that names its calendar ("@#DJULIAN@ 850"); a
/// run followed by an era ("850 B.C.", "44 BCE") is a year before year 1,
/// given as its negative. no_year for "AFT ...", "FROM ..." without "TO", a
/// calendar other than Gregorian or Julian, and digits only inside a
/// parenthesised phrase.
int latest_year(const char* date);

/// "privacy" or "confidential" when the first word of a RESN text, or of an
/// item of a list of them separated by commas or line breaks, is one of
/// these in any case; null otherwise ("locked" restricts nothing here).
const char* restriction_of(const char* text);

/// What is known of an individual and its nearest relatives. Each year is
/// the earliest of the latest years of the dated events meant, or no_year.
struct privacy_evidence {
  const char* restriction = nullptr;  // from a RESN line of the INDI record
  bool has_death = false;             // a DEAT, BURI or CREM line, dated or not
  int own = no_year;                  // the individual's events
  int birth = no_year;                // its birth events, for the reason only
  int parents = no_year;              // spouses of its FAMC families
  int families = no_year;             // events of its FAMS families
  int spouses = no_year;              // the other spouses of its FAMS families
  int children = no_year;
  int grandchildren = no_year;
};

/// Whether the individual is private: the first rule that holds decides, and
/// one that nothing shows to be dead or old is presumed living. Relatives'
/// years decide only an individual with no dated event of its own.
bool is_presumed_living(const privacy_evidence& e, int reference_year, int maximum_age);

/// Why a private individual is private, as -L lists it: "RESN confidential",
/// "born 1990", "event 2010" (no birth year), "relatives 1990" (nothing of
/// its own dated) or "no evidence".
std::string privacy_reason(const privacy_evidence& e);

/// Whether r (which may be absent) is private: presumed living under -l.
/// With is_omitted, the only spellings of these questions.
inline bool is_private(const individual_record* r) {
  return r && r->is_private;
}

/// Whether private individuals get no page, and so no link: -l omit.
inline bool private_people_unlinked() {
  return settings.privacy == privacy_mode::omit;
}

/// Whether r is a private individual that -l omit leaves out: no page, no
/// link, no place in the index.
inline bool is_omitted(const individual_record* r) {
  return is_private(r) && private_people_unlinked();
}

/// Whether a link may lead to r's page: the one rule for URLs, chart fields,
/// person entries and the built-in template (by private_people_unlinked). An
/// omitted individual has no page, so its link is empty or its name plain
/// text; an absent r is not omitted.
inline bool links_to_page(const individual_record* r) {
  return !is_omitted(r);
}

struct private_person {
  const char* xref;  // null when the INDI line has no identifier
  std::string reason;
};

/// Takes what the sub-lines of a built INDI or FAM record say about privacy
/// into db.lines_for_privacy, while they are at hand: RESN and CREM lines,
/// restricted events and titles.
void take_privacy_lines(const node* np);

/// Runs after link_references, with the settings' privacy mode on (as it was
/// while the records were built, for take_privacy_lines): decides
/// every individual and redacts the database. Events and families under RESN
/// privacy or confidential go for everyone; a private individual keeps its
/// relations and (by mode) its name, nothing else, and its families lose
/// their events and notes; with omit it leaves all_individuals. Returns the
/// private individuals in input order. order_individuals must follow, so
/// that name order goes by the names shown.
std::vector<private_person> apply_privacy();

}  // namespace treeweft
