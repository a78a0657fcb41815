// The relationship of each person to the home person of -a: one
// breadth-first walk up to the common ancestors and down from them gives
// every blood relative the two generation counts, a step to a spouse the
// in-laws; and the list of the home person's ancestors by Ahnentafel number.
#include <cstdio>
#include <deque>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "html_text.h"
#include "interpret.h"
#include "kinship.h"
#include "labels.h"
#include "modern.h"
#include "modern_page_parts.h"
#include "output.h"
#include "page_worker.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

struct kinship {
  int up = 0;    // generations from the home person to the common ancestor
  int down = 0;  // and from there to this person
  bool half = false;
  const individual_record* spouse_of = nullptr;  // an in-law: the relative married
  // The sexes of the people between: up from the home person's parent,
  // then down from the common ancestor's child, as kin_path has them.
  std::string line;
};

char sex_of(const individual_record* r) {
  return r->sex == 'M' || r->sex == 'F' ? r->sex : 'U';
}

struct home_state {
  individual_record* home = nullptr;
  std::unordered_map<const individual_record*, kinship> kin;
};

home_state& home_relations() {
  static home_state state;
  return state;
}

// The public partners of each family of the list but `except`: the parents
// of a person through its FAMC list, its spouses through its FAMS list.
template <typename Use>
void for_each_partner(const struct xref* families, const individual_record* except, Use use) {
  for (const struct xref* x = families; x; x = x->next) {
    const family_record* f = x->pointer.family;
    if (!f)
      continue;
    for (const struct xref* p : {f->husband, f->wife}) {
      individual_record* q = p ? p->pointer.individual : nullptr;
      if (q && q != except && !is_private(q))
        use(q);
    }
  }
}

template <typename Use>
void for_each_child(const individual_record* r, Use use) {
  for (const struct xref* s = r->fams; s; s = s->next) {
    const family_record* f = s->pointer.family;
    if (!f)
      continue;
    for (const struct xref* c = f->children; c; c = c->next) {
      if (c->pointer.individual && !is_private(c->pointer.individual))
        use(c->pointer.individual);
    }
  }
}

// Children of one family are full siblings, even where the file names one
// parent only: the family stands for the couple. Children of different
// families who share a parent are half.
bool half_siblings(const individual_record* a, const individual_record* b) {
  for (const struct xref* x = a->famc; x; x = x->next) {
    for (const struct xref* y = b->famc; y; y = y->next) {
      const family_record* f = x->pointer.family;
      if (f && f == y->pointer.family)
        return false;
    }
  }
  return true;
}

struct walk_step {
  individual_record* person;
  bool going_down;
  kinship k;
  const individual_record* came_from;  // going up: the child the walk came from
};

void walk_from(home_state& s) {
  std::deque<walk_step> queue{{s.home, false, {}, nullptr}};
  std::unordered_set<const individual_record*> seen_up{s.home}, seen_down;
  std::vector<const individual_record*> order;  // blood relatives, nearest first
  s.kin[s.home] = {};
  order.push_back(s.home);
  auto reach = [&](individual_record* r, const kinship& k) {
    if (s.kin.emplace(r, k).second)
      order.push_back(r);
  };
  while (!queue.empty()) {
    walk_step step = queue.front();
    queue.pop_front();
    if (!step.going_down) {
      for_each_partner(step.person->famc, nullptr, [&](individual_record* p) {
        if (!seen_up.insert(p).second)
          return;
        kinship k{step.k.up + 1, 0, false, nullptr, step.k.line};
        if (step.k.up > 0)
          k.line += sex_of(step.person);
        reach(p, k);
        queue.push_back({p, false, k, step.person});
      });
    }
    for_each_child(step.person, [&](individual_record* c) {
      if (c == step.came_from || !seen_down.insert(c).second || seen_up.count(c))
        return;
      kinship k = step.k;
      if (!step.going_down && step.came_from)
        k.half = half_siblings(step.came_from, c);
      if (k.down > 0)
        k.line += sex_of(step.person);
      ++k.down;
      reach(c, k);
      queue.push_back({c, true, k, nullptr});
    });
  }
  // In-laws: the spouses of blood relatives, of the nearest first.
  for (const individual_record* r : order) {
    for_each_partner(r->fams, r, [&](individual_record* q) {
      if (!s.kin.count(q))
        s.kin.emplace(q, kinship{0, 0, false, r, {}});
    });
  }
}

}  // namespace

std::string blood_relationship(int up, int down, bool half, char sex, std::string_view line) {
  return kinship_name(kin_path{up, down, half, sex, line});
}

bool find_home_person() {
  home_state& s = home_relations();
  s = home_state{};  // nothing of an earlier run in the same process
  if (!settings.home_person)
    return true;
  for (individual_record* r : db.all_individuals) {
    if (r->xref && std::string_view(r->xref) == settings.home_person) {
      s.home = r;
      break;
    }
  }
  if (!s.home) {
    fprintf(stderr, "Home person '%s' not found\n", settings.home_person);
    return false;
  }
  if (!is_private(s.home))
    walk_from(s);
  return true;
}

const char* relationship_text(individual_record* r) {
  home_state& s = home_relations();
  if (!r || !s.home || r == s.home || is_private(r) || is_private(s.home))
    return "";
  auto it = s.kin.find(r);
  if (it == s.kin.end())
    return "";
  const kinship& k = it->second;
  std::string relation;
  if (k.spouse_of == s.home) {
    relation = spouse_kinship_name(r->sex, "", "");
  } else if (k.spouse_of) {
    const kinship& o = s.kin.find(k.spouse_of)->second;
    relation = spouse_kinship_name(
        r->sex, blood_relationship(o.up, o.down, o.half, k.spouse_of->sex, o.line),
        shown_name(const_cast<individual_record*>(k.spouse_of)));
  } else {
    relation = blood_relationship(k.up, k.down, k.half, r->sex, k.line);
  }
  std::string line(translated("Relationship to %1: %2"));
  std::string home = shown_name(s.home);
  if (size_t at = line.find("%1"); at != std::string::npos)
    line.replace(at, 2, home);
  if (size_t at = line.find("%2"); at != std::string::npos)
    line.replace(at, 2, relation);
  return page_text(std::move(line));
}

bool ancestors_page_wanted() {
  return settings.modern && settings.home_person;
}

std::string ancestors_link(const char* top) {
  const home_state& s = home_relations();
  if (!ancestors_page_wanted() || !s.home || is_private(s.home))
    return "";
  std::string text(translated("Ancestors of %1"));
  if (size_t at = text.find("%1"); at != std::string::npos)
    text.replace(at, 2, shown_name(s.home));
  return "<a href=\"" + html_escaped(std::string(top) + "ancestors.htm") + "\">" +
         html_escaped(text) + "</a>";
}

bool is_home_person(const individual_record* r) {
  return r && r == home_relations().home;
}

std::string ancestors_page_text() {
  home_state& s = home_relations();
  std::string body;
  std::string title(translated("Ancestors"));
  if (s.home && !is_private(s.home)) {
    std::string of(translated("Ancestors of %1"));
    if (size_t at = of.find("%1"); at != std::string::npos)
      of.replace(at, 2, shown_name(s.home));
    title = of;
    // By Ahnentafel number: the home person 1, a person n's father 2n and
    // mother 2n + 1. A person met again is referred to by the first number.
    std::unordered_map<const individual_record*, unsigned long long> numbered;
    std::vector<std::pair<unsigned long long, individual_record*>> generation{{1, s.home}};
    body = "<ol class=\"ahnentafel\">\n";
    for (int g = 0; !generation.empty() && g < 63; ++g) {
      std::vector<std::pair<unsigned long long, individual_record*>> parents;
      for (auto [n, r] : generation) {
        std::string url = individual_url(r, true);
        std::string name = html_escaped(shown_name(r));
        body += "<li value=\"" + std::to_string(n) + "\">";
        body += url.empty() ? name : "<a href=\"" + html_escaped(url) + "\">" + name + "</a>";
        auto [it, first] = numbered.emplace(r, n);
        if (!first) {
          std::string see(translated("(see %1)"));
          if (size_t at = see.find("%1"); at != std::string::npos)
            see.replace(at, 2, std::to_string(it->second));
          body += " " + html_escaped(see) + "</li>\n";
          continue;
        }
        std::string span = person_life_span(r);
        if (!span.empty())
          body += " <span class=\"life\">" + html_escaped(span) + "</span>";
        body += "</li>\n";
        individual_record* father = father_of(r);
        individual_record* mother = mother_of(r);
        if (father && !is_private(father))
          parents.push_back({2 * n, father});
        if (mother && !is_private(mother))
          parents.push_back({2 * n + 1, mother});
      }
      generation = std::move(parents);
    }
    body += "</ol>\n";
  }
  std::string head = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n" PAGE_HEAD("");
  if (std::string_view(labels_language()) != "en")
    head = translated_template(head);
  // The title goes after the head's first line of its own.
  size_t at = head.find("<head>\n");
  head.insert(at + 7, "<title>" + html_escaped(title) + "</title>\n");
  return head + "<h1>" + html_escaped(title) + "</h1>\n" + body + PAGE_TAIL;
}

}  // namespace treeweft
