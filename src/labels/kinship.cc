// Relationship names: English by its own rules, every other language by
// its rule table, Swedish by chains of the steps of the line.
#include "kinship.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "labels.h"

namespace treeweft {

extern const kinship_terms kinship_de, kinship_fr, kinship_nl, kinship_es, kinship_it, kinship_pt,
    kinship_sv, kinship_da, kinship_nb, kinship_fi, kinship_pl, kinship_cs;

namespace {

const kinship_terms* terms_of_site() {
  static const kinship_terms* const all[] = {&kinship_de, &kinship_fr, &kinship_nl, &kinship_es,
                                             &kinship_it, &kinship_pt, &kinship_sv, &kinship_da,
                                             &kinship_nb, &kinship_fi, &kinship_pl, &kinship_cs};
  const char* code = labels_language();
  for (const kinship_terms* t : all) {
    if (std::strcmp(t->code, code) == 0)
      return t;
  }
  return nullptr;
}

const char* by_sex(char sex, const char* male, const char* female, const char* either) {
  return sex == 'M' ? male : sex == 'F' ? female : either;
}

const char* pick(const sexed_words& w, char sex) {
  return by_sex(sex, w.male, w.female, w.either);
}

// pattern with "%1" and "%2" replaced.
std::string filled(std::string_view pattern, std::string_view first, std::string_view second = {}) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        (pattern[i + 1] == '1' || pattern[i + 1] == '2')) {
      out += pattern[i + 1] == '1' ? first : second;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string filled(std::string_view pattern, int first, int second = 0) {
  return filled(pattern, std::to_string(first), std::to_string(second));
}

// ---- English ----

// "4th", "11th", "22nd".
std::string numbered(int n) {
  const char* suffix = (n % 100 >= 11 && n % 100 <= 13) ? "th"
                       : n % 10 == 1                    ? "st"
                       : n % 10 == 2                    ? "nd"
                       : n % 10 == 3                    ? "rd"
                                                        : "th";
  return std::to_string(n) + suffix;
}

// "first" to "tenth" in words, then "11th".
std::string ordinal(int n) {
  static const char* const words[] = {"first", "second",  "third",  "fourth", "fifth",
                                      "sixth", "seventh", "eighth", "ninth",  "tenth"};
  if (n >= 1 && n <= 10)
    return words[n - 1];
  return numbered(n);
}

// "great-" g times, as "great-great-" up to three and "4th great-" beyond.
std::string greats(int g) {
  if (g <= 0)
    return "";
  if (g <= 3) {
    std::string out;
    for (int i = 0; i < g; ++i)
      out += "great-";
    return out;
  }
  return numbered(g) + " great-";
}

std::string times_removed(int n) {
  if (n == 1)
    return "once removed";
  if (n == 2)
    return "twice removed";
  return std::to_string(n) + " times removed";
}

// English: "great-" for each generation past grand-, cousins by their
// ordinal degree and the generations between them as "removed".
std::string english_name(const kin_path& k) {
  const int up = k.up, down = k.down;
  const char sex = k.sex;
  std::string h = k.half ? "half-" : "";
  if (up == 0) {
    if (down == 1)
      return by_sex(sex, "son", "daughter", "child");
    return greats(down - 2) + by_sex(sex, "grandson", "granddaughter", "grandchild");
  }
  if (down == 0) {
    if (up == 1)
      return by_sex(sex, "father", "mother", "parent");
    return greats(up - 2) + by_sex(sex, "grandfather", "grandmother", "grandparent");
  }
  if (up == 1 && down == 1)
    return h + by_sex(sex, "brother", "sister", "sibling");
  if (up == 1)
    return h + greats(down - 2) + by_sex(sex, "nephew", "niece", "nephew or niece");
  if (down == 1)
    return h + greats(up - 2) + by_sex(sex, "uncle", "aunt", "uncle or aunt");
  int degree = std::min(up, down) - 1;
  int removed = up > down ? up - down : down - up;
  std::string text = (k.half ? "half " : "") + ordinal(degree) + " cousin";
  if (removed > 0)
    text += " " + times_removed(removed);
  return text;
}

// ---- A language's rule table ----

char line_sex(std::string_view line, size_t at) {
  return at < line.size() && (line[at] == 'M' || line[at] == 'F') ? line[at] : 'U';
}

// The word of a line of generations: the list's entry for level, else the
// descriptive pattern with the generations.
std::string by_level(std::span<const sexed_words> list, const sexed_words& beyond, size_t level,
                     char sex, int generations) {
  if (level < list.size())
    return pick(list[level], sex);
  return filled(pick(beyond, sex), generations);
}

std::string table_name(const kinship_terms& t, const kin_path& k) {
  const int up = k.up, down = k.down;
  if (up == 0)
    return by_level(t.descendants, t.descendant_beyond, down - 1, k.sex, down);
  if (down == 0)
    return by_level(t.ancestors, t.ancestor_beyond, up - 1, k.sex, up);
  if (up == 1 && down == 1)
    return pick(k.half ? t.half_siblings : t.siblings, k.sex);
  std::string name;
  if (up == 1) {
    // The sibling is the first of the line below the common ancestor.
    const char sibling = line_sex(k.line, 0);
    if (down == 2 && t.nephews_by_line.size() == 2 && sibling != 'U')
      name = pick(t.nephews_by_line[sibling == 'F'], k.sex);
    else
      name = by_level(t.nephews, t.nephew_beyond, down - 2, k.sex, down - 1);
  } else if (down == 1) {
    const char parent = line_sex(k.line, 0);
    if (up == 2 && t.uncles_by_line.size() == 2 && parent != 'U')
      name = pick(t.uncles_by_line[parent == 'F'], k.sex);
    else
      name = by_level(t.uncles, t.uncle_beyond, up - 2, k.sex, up - 1);
  } else {
    const int degree = std::min(up, down) - 1;
    const int removed = up > down ? up - down : down - up;
    if (static_cast<size_t>(degree - 1) < t.cousins.size())
      name = pick(t.cousins[degree - 1], k.sex);
    else
      name = filled(pick(t.cousin_beyond, k.sex), degree, degree + 1);
    if (removed == 1)
      name = filled(t.removed_once, name);
    else if (removed > 1)
      name = filled(t.removed_more, name, std::to_string(removed));
  }
  return k.half ? filled(t.half, name) : name;
}

// ---- Chains ----

struct chain_step {
  char kind;  // 'P', 'C', 'S', 'H' (a half-sibling) or 'K' (a cousin)
  char sex;
  std::string word;
};

// The genitive of a Swedish word: "far" "fars", "kusin" "kusins"; a word
// that ends in s stays.
std::string genitive(const std::string& word) {
  return !word.empty() && word.back() == 's' ? word : word + "s";
}

const char* compound_of(const kin_chain_words& c, const chain_step& a, const chain_step& b) {
  for (const kin_compound& k : c.compounds) {
    if (k.kind1 == a.kind && k.sex1 == a.sex && k.kind2 == b.kind && k.sex2 == b.sex)
      return k.word;
  }
  return nullptr;
}

// The steps taken two by two from the home person's side, each pair one
// word where the language has one ("farfar", "brorson"), joined by the
// genitive: "farfars far", "kusins son".
std::string chain_text(const kin_chain_words& c, const std::vector<chain_step>& steps) {
  std::vector<std::string> words;
  for (size_t i = 0; i < steps.size();) {
    const char* joined = i + 1 < steps.size() ? compound_of(c, steps[i], steps[i + 1]) : nullptr;
    if (joined) {
      words.emplace_back(joined);
      i += 2;
    } else {
      words.push_back(steps[i].word);
      i += 1;
    }
  }
  std::string out;
  for (size_t i = 0; i < words.size(); ++i)
    out += i + 1 < words.size() ? genitive(words[i]) + " " : words[i];
  return out;
}

// The chain of a relation, or "" when it is longer than the language
// names so.
std::string chain_name(const kin_chain_words& c, const kin_path& k) {
  std::vector<chain_step> steps;
  auto add = [&](char kind, char sex) {
    const sexed_words& w = kind == 'P'   ? c.parent
                           : kind == 'C' ? c.child
                           : k.half      ? c.half_sibling
                                         : c.sibling;
    // A half-sibling makes no compound: "halvbrors son".
    steps.push_back({kind == 'S' && k.half ? 'H' : kind, sex, pick(w, sex)});
  };
  const int up = k.up, down = k.down;
  const char self = k.sex == 'M' || k.sex == 'F' ? k.sex : 'U';
  // The sexes of the line on the home person's side, then below the common
  // ancestor.
  const size_t up_side = up > 0 ? static_cast<size_t>(up - 1) : 0;
  auto above = [&](size_t i) { return line_sex(k.line, i); };
  auto below = [&](size_t i) { return line_sex(k.line, up_side + i); };
  if (up == 0 || down == 0 || up == 1 || down == 1) {
    for (int i = 0; i + 1 < up; ++i)
      add('P', above(i));
    if (down == 0)
      add('P', self);
    else if (up > 0)
      add('S', down == 1 ? self : below(0));
    for (int i = up == 0 ? 0 : 1; i < down; ++i)
      add('C', i + 1 == down ? self : below(i));
  } else {
    const int degree = std::min(up, down) - 1;
    if (static_cast<size_t>(degree - 1) >= c.cousins.size())
      return "";
    for (int i = 0; i < up - down; ++i)
      add('P', above(i));
    std::string cousin = c.cousins[degree - 1];
    steps.push_back({'K', 'U', k.half ? filled(c.half_cousin, cousin) : cousin});
    for (int i = up; i < down; ++i)
      add('C', i + 1 == down ? self : below(i));
  }
  if (steps.size() > c.longest)
    return "";
  return chain_text(c, steps);
}

}  // namespace

std::string kinship_name(const kin_path& k) {
  if (k.up <= 0 && k.down <= 0)
    return "";
  const kinship_terms* t = terms_of_site();
  if (!t)
    return english_name(k);
  if (t->chains) {
    std::string chained = chain_name(*t->chains, k);
    if (!chained.empty())
      return chained;
  }
  return table_name(*t, k);
}

std::string spouse_kinship_name(char sex, std::string_view relation, std::string_view name) {
  const kinship_terms* t = terms_of_site();
  if (!t) {
    std::string partner = by_sex(sex, "husband", "wife", "spouse");
    if (relation.empty())
      return partner;
    return partner + " of " + std::string(relation) + " " + std::string(name);
  }
  if (relation.empty())
    return pick(t->spouse, sex);
  return filled(pick(t->spouse_of, sex), filled(t->relative, name, relation));
}

}  // namespace treeweft
