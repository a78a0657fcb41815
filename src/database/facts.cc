// Facts: every event and attribute of an individual or a family with what
// its lines say (value, TYPE, AGE, CAUS, address, notes), the other names of
// an individual, its associations, and what source citations say.
#include <cstring>
#include <string>
#include <unordered_map>

#include "database.h"
#include "helpers.h"
#include "privacy.h"
#include "settings.h"

namespace treeweft {

namespace {

// The words a fact line may have, and in which records; the 28 event tags
// are facts wherever they stand, as they make events there.
struct fact_entry {
  const char* word;
  bool individual;
  bool family;
};

constexpr fact_entry fact_table[] = {
    {"", false, false},
    // Individual events.
    {"BIRT", true, false},
    {"CHR", true, false},
    {"DEAT", true, false},
    {"BURI", true, false},
    {"CREM", true, false},
    {"ADOP", true, false},
    {"BAPM", true, false},
    {"BARM", true, false},
    {"BASM", true, false},
    {"BLES", true, false},
    {"CHRA", true, false},
    {"CONF", true, false},
    {"FCOM", true, false},
    {"ORDN", true, false},
    {"NATU", true, false},
    {"EMIG", true, false},
    {"IMMI", true, false},
    {"CENS", true, true},
    {"PROB", true, false},
    {"WILL", true, false},
    {"GRAD", true, false},
    {"RETI", true, false},
    {"EVEN", true, true},
    // Ordinances of the Latter-day Saints.
    {"BAPL", true, false},
    {"CONL", true, false},
    {"ENDL", true, false},
    {"SLGC", true, false},
    {"SLGS", false, true},
    // Attributes, CAST to FACT in one run (is_value).
    {"CAST", true, false},
    {"DSCR", true, false},
    {"EDUC", true, false},
    {"IDNO", true, false},
    {"NATI", true, false},
    {"NCHI", true, true},
    {"NMR", true, false},
    {"OCCU", true, false},
    {"PROP", true, false},
    {"RELI", true, false},
    {"RESI", true, true},
    {"SSN", true, false},
    {"TITL", true, false},
    {"FACT", true, true},
    // Family events.
    {"ANUL", false, true},
    {"DIV", false, true},
    {"DIVF", false, true},
    {"ENGA", false, true},
    {"MARB", false, true},
    {"MARC", false, true},
    {"MARR", false, true},
    {"MARL", false, true},
    {"MARS", false, true},
    // Names and associations, kept in lists of their own.
    {"NAME", false, false},
    {"NICK", false, false},
    {"ASSO", false, false},
    {"ALIA", false, false},
};

constexpr size_t fact_count = sizeof fact_table / sizeof fact_table[0];

const std::unordered_map<std::string_view, uint8_t>& fact_index() {
  static const std::unordered_map<std::string_view, uint8_t> index = [] {
    std::unordered_map<std::string_view, uint8_t> m;
    for (size_t i = 1; i < fact_count; ++i)
      m.emplace(fact_table[i].word, static_cast<uint8_t>(i));
    return m;
  }();
  return index;
}

// The line's text with its CONC lines joined on and each CONT line after a
// blank: the pieces of one text broken over several lines.
const char* joined_text(const node* np) {
  bool pieces = false;
  for (const node* c = np->children; c && !pieces; c = c->siblings)
    pieces = code_of(c) == TAG_CONC || code_of(c) == TAG_CONT;
  if (!pieces)
    return np->rest;
  std::string text = np->rest;
  for (const node* c = np->children; c; c = c->siblings) {
    if (code_of(c) == TAG_CONT)
      text += ' ';
    if (code_of(c) == TAG_CONC || code_of(c) == TAG_CONT)
      text += c->rest;
  }
  return building().texts.copy(text.data(), text.size());
}

// ADDR with its CONT lines, then its parts, with ", " between them.
const char* address_of(const node* np) {
  std::string text = np->rest;
  auto add = [&](const char* part) {
    if (!*part)
      return;
    if (!text.empty())
      text += ", ";
    text += part;
  };
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view word = tag_word(c);
    if (word == "CONT" || word == "ADR1" || word == "ADR2" || word == "ADR3" || word == "CITY" ||
        word == "STAE" || word == "POST" || word == "CTRY")
      add(c->rest);
  }
  return text.empty() ? nullptr : building().texts.copy(text.data(), text.size());
}

fact_details& details_of(event_structure* f) {
  if (!f->details)
    f->details = building().details.make();
  return *f->details;
}

bool is_restricted(const node* np) {
  if (settings.privacy == privacy_mode::off)
    return false;
  for (const node* c = np->children; c; c = c->siblings) {
    if (tag_word(c) == "RESN" && restriction_of(c->rest))
      return true;
  }
  return false;
}

// A text that only says an event took place ("1 DEAT Y") is no value; an
// attribute's text is its value whatever it says.
bool is_value(uint8_t word, const char* text) {
  static const uint8_t first_attribute = fact_word_of("CAST");
  static const uint8_t last_attribute = fact_word_of("FACT");
  const bool attribute = word >= first_attribute && word <= last_attribute;
  return *text && (attribute || std::strcmp(text, "Y") != 0);
}

// The parts of a name that its text holds already, and its transliterations
// (TRAN), which are names of their own.
bool is_name_part(std::string_view w) {
  return w == "GIVN" || w == "SURN" || w == "NPFX" || w == "NSFX" || w == "SPFX" || w == "TRAN";
}

}  // namespace

const char* fact_word_text(uint8_t word) {
  return word < fact_count ? fact_table[word].word : "";
}

uint8_t fact_word(std::string_view word, bool family) {
  auto it = fact_index().find(word);
  if (it == fact_index().end())
    return 0;
  const fact_entry& e = fact_table[it->second];
  return (family ? e.family : e.individual) ? it->second : 0;
}

uint8_t fact_word_of(std::string_view word) {
  auto it = fact_index().find(word);
  return it == fact_index().end() ? 0 : it->second;
}

void count_not_shown(const node* np) {
  if (settings.modern)
    ++building().not_shown[std::string(tag_word(np))];
}

event_structure* process_fact(node* np, event_structure* event, uint8_t word) {
  event_structure* f = event ? event : process_event(np);
  f->word = word;
  if (is_value(word, np->rest))
    details_of(f).value = joined_text(np);
  note_structure* last_note = nullptr;
  media_link* last_media = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    switch (code_of(c)) {
    case TAG_DATE:
    case TAG_PLAC:
    case TAG_SOUR:
    case TAG_CONC:
    case TAG_CONT:
      break;  // read by process_event, or part of the value
    case TAG_NOTE:
      append(details_of(f).notes, last_note, process_note(c));
      break;
    default: {
      std::string_view w = tag_word(c);
      if (w == "TYPE") {
        details_of(f).type = c->rest;
      } else if (w == "AGE") {
        details_of(f).age = c->rest;
      } else if (w == "HUSB" || w == "WIFE") {
        for (const node* g = c->children; g; g = g->siblings) {
          if (tag_word(g) == "AGE")
            (w == "HUSB" ? details_of(f).husband_age : details_of(f).wife_age) = g->rest;
        }
      } else if (w == "CAUS") {
        details_of(f).cause = joined_text(c);
      } else if (w == "ADDR") {
        details_of(f).address = address_of(c);
      } else if (w == "OBJE" && settings.modern) {
        if (media_link* m = process_media_link(c))
          append(details_of(f).media, last_media, m);
      } else if (w != "RESN") {
        count_not_shown(c);
      }
      break;
    }
    }
  }
  return f;
}

bool add_fact(event_structure*& head, event_structure*& last, node* np, event_structure* fact) {
  if (is_restricted(np))
    return false;
  (last ? last->next_fact : head) = fact;
  last = fact;
  return true;
}

event_structure* process_name_fact(node* np, const name_structure* name, bool nickname_only) {
  if (nickname_only) {
    bool any = false;
    for (const node* c = np->children; c; c = c->siblings) {
      std::string_view w = tag_word(c);
      any = any || w == "NICK";
      if (w != "NICK" && w != "TYPE" && w != "SOUR" && !is_name_part(w))
        count_not_shown(c);
    }
    if (!any)
      return nullptr;
  }
  event_structure* f = building().events.make();
  f->word = fact_word_of("NAME");
  struct xref* last_source = nullptr;
  for (node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "TYPE") {
      details_of(f).type = c->rest;
    } else if (w == "NICK") {
      details_of(f).nick = c->rest;
    } else if (w == "SOUR") {
      append(f->sources, last_source, process_xref(c));
    } else if (!nickname_only && !is_name_part(w)) {
      count_not_shown(c);
    }
  }
  if (nickname_only) {
    // The shown name's nickname, and the citations of that name.
    if (!f->details || !f->details->nick)
      return nullptr;  // a page shows the name's citations with its nickname only
    f->word = fact_word_of("NICK");
    f->details->value = f->details->nick;
    f->details->nick = nullptr;
    f->details->type = nullptr;
    return f;
  }
  details_of(f).value = name->name;
  return f;
}

event_structure* process_association(node* np) {
  event_structure* f = building().events.make();
  const bool alias = tag_word(np) == "ALIA";
  f->word = fact_word_of(alias ? "ALIA" : "ASSO");
  struct xref* last_source = nullptr;
  if (np->rest[0] == '@') {
    details_of(f).person = process_xref(np);
  } else if (alias && *np->rest) {
    // ALIA with a name rather than a reference: another name.
    f->word = fact_word_of("NAME");
    details_of(f).value = np->rest;
    details_of(f).type = "aka";
    return f;
  } else {
    return nullptr;
  }
  for (node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "RELA") {
      details_of(f).relation = c->rest;
    } else if (w == "SOUR") {
      append(f->sources, last_source, process_xref(c));
    } else {
      count_not_shown(c);
    }
  }
  return f;
}

void read_citation(struct xref* x, const node* np) {
  citation_detail d;
  for (const node* c = np->children; c; c = c->siblings) {
    std::string_view w = tag_word(c);
    if (w == "PAGE") {
      d.page = c->rest;
    } else if (w == "QUAY") {
      d.quality = c->rest;
    } else if (w == "TEXT") {
      d.text = joined_text(c);
    } else if (w == "DATA") {
      for (const node* g = c->children; g; g = g->siblings) {
        std::string_view v = tag_word(g);
        if (v == "DATE")
          d.date = g->rest;
        else if (v == "TEXT")
          d.text = joined_text(g);
      }
    }
  }
  if (d.page || d.quality || d.text || d.date)
    building().citations.emplace(x, d);
}

void read_source_texts(source_record* r, const node* np) {
  for (const node* c = np->children; c; c = c->siblings) {
    switch (code_of(c)) {
    case TAG_TITL:
      r->full_title = joined_text(c);
      break;
    case TAG_AUTH:
      r->author = joined_text(c);
      break;
    case TAG_PUBL:
      r->publication = joined_text(c);
      break;
    default:
      break;
    }
  }
}

}  // namespace treeweft
