// Selectors: the names that lead from a record to its parts, one table per
// kind of record, and the writing of a value.
#include <cstring>

#include "html_text.h"
#include "interpret.h"
#include "media.h"
#include "modern.h"
#include "output.h"
#include "page_stream.h"
#include "parsed_text.h"
#include "person_cache.h"
#include "privacy.h"
#include "selector_table.h"
#include "site_pages.h"

namespace treeweft {

namespace {

using namespace selector_parts;

// The individual that a cross-reference known to lead to one points to.
individual_record* person(const struct xref* x) {
  // The link's kind is not checked here, unlike in the INDIV selector of xref_selectors, so the
  // caller must know it from the field the link comes from: a husband, a wife or the person of an
  // association. A null link gives null.
  return x ? x->pointer.individual : nullptr;
}

// Walks the whole list and lets a later match replace an earlier one, so of two TAG_BIRT events
// the second is the one BIRTH shows. Events without a tag are passed over; a null r, or no match,
// gives null.
event_structure* last_event(const individual_record* r, int16_t code) {
  event_structure* found = nullptr;
  for (event_structure* e = r ? r->events : nullptr; e; e = e->next) {
    if (e->tag && e->tag->value == code)
      found = e;
  }
  return found;
}

const char* name_part(const individual_record* r, char* name_structure::*part) {
  if (!r || !r->personal_name || !(r->personal_name->*part))
    return "???";
  return r->personal_name->*part;
}

// An individual's identifier, name and parents, from the person cache when
// it holds r: its texts lie together, where the record's are scattered.
const char* shown_xref(const individual_record* r) {
  if (const person_entry* e = person_cache_entry(r))
    return e->shown_xref;
  return r ? shown_identifier(r->xref) : nullptr;
}

const char* stored_name(const individual_record* r) {
  const person_entry* e = person_cache_entry(r);
  return e && e->name ? e->name : name_part(r, &name_structure::name);
}

individual_record* father(const individual_record* r) {
  const person_entry* e = person_cache_entry(r);
  // Here a null in the cache entry is the answer, with no second look at the record, unlike the
  // name above. The entries must therefore hold the parents already when these selectors run.
  return e ? e->father : father_of(r);
}

individual_record* mother(const individual_record* r) {
  const person_entry* e = person_cache_entry(r);
  return e ? e->mother : mother_of(r);
}

// The individual an association names; none when it has no page to link.
individual_record* linked_person(const event_structure* f) {
  // Each missing step, from the fact to its details to the link, ends in null. PERSON then yields
  // a null individual, which tests false, so a template can leave the link out.
  individual_record* r = person(f && f->details ? f->details->person : nullptr);
  return links_to_page(r) ? r : nullptr;
}

// INDIV, FAMILY and SOURCE read the target only as the kind the list holds.
bool leads_to(xref_kind kind) {
  // The kind is kept beside the current value, not in the link itself, so it must be set together
  // with the link. After FAMS the kind is family, and INDIV then gives a null individual instead
  // of reading a family's pointer as a person.
  return interp.current_xref_kind == kind;
}

const selector<individual_record> indiv_selectors[] = {
    {"XREF", [](individual_record* r) { set(shown_xref(r)); }},
    {"NAME", [](individual_record* r) { set(stored_name(r)); }},
    {"SURNAME", [](individual_record* r) { set(name_part(r, &name_structure::surname)); }},
    {"TITLE", [](individual_record* r) { set(r ? title_of(r) : nullptr); }},
    {"ISMALE", [](individual_record* r) { set_integer(r && r->sex == 'M'); }},
    {"ISFEMALE", [](individual_record* r) { set_integer(r && r->sex == 'F'); }},
    {"REFN", [](individual_record* r) { set(r ? refn_of(r) : nullptr); }},
    {"RFN", [](individual_record* r) { set(r ? rfn_of(r) : nullptr); }},
    {"AFN", [](individual_record* r) { set(r ? afn_of(r) : nullptr); }},
    {"FAMC", [](individual_record* r) { set(r ? r->famc : nullptr, xref_kind::family); }},
    {"FAMS", [](individual_record* r) { set(r ? r->fams : nullptr, xref_kind::family); }},
    {"FATHER", [](individual_record* r) { set(father(r)); }},
    {"MOTHER", [](individual_record* r) { set(mother(r)); }},
    {"NOTE", [](individual_record* r) { set(r ? r->notes : nullptr); }},
    {"SOURCE", [](individual_record* r) { set(r ? r->sources : nullptr, xref_kind::source); }},
    {"EVENT", [](individual_record* r) { set(r ? r->events : nullptr); }},
    {"BIRTH", [](individual_record* r) { set(last_event(r, TAG_BIRT)); }},
    {"DEATH", [](individual_record* r) { set(last_event(r, TAG_DEAT)); }},
    {"NEXT", [](individual_record* r) { set(r ? r->next : nullptr); }},
    {"PRIVATE", [](individual_record* r) { set_integer(is_private(r)); }},
    {"LIFESPAN", [](individual_record* r) { set(person_life_span(r)); }},
    {"FULLNAME", [](individual_record* r) { set(shown_name(r)); }},
    {"SIBLINGS", [](individual_record* r) { set(siblings_of(r), xref_kind::individual); }},
    {"CITATIONS", [](individual_record* r) { set(citations_of(r), xref_kind::source); }},
    {"ROOTPATH", [](individual_record* r) { set(path_to_top(r)); }},
    {"EXTERNALLINKS", [](individual_record* r) { set_markup_or_nothing(external_links(r)); }},
    {"PUBLIC", [](individual_record* r) { set_integer(is_public_person(r)); }},
    {"FACT", [](individual_record* r) { set_fact(r ? r->facts : nullptr); }},
    {"NAMES",
     [](individual_record* r) { set_fact(r && r->extras ? r->extras->other_names : nullptr); }},
    {"ASSOCIATIONS",
     [](individual_record* r) { set_fact(r && r->extras ? r->extras->associations : nullptr); }},
    {"SOURCELIST", [](individual_record* r) { set(cited_sources(r), xref_kind::source); }},
    {"DEATHAGE", [](individual_record* r) { set(death_age(r)); }},
    {"RELATIONSHIP", [](individual_record* r) { set(relationship_text(r)); }},
    {"TIMELINE", [](individual_record* r) { set_markup_or_nothing(timeline_markup(r)); }},
    {"ANCESTORSLINK",
     [](individual_record* r) {
       // Anyone but the home person gets an empty string here, which becomes an empty text that
       // tests false, rather than markup, which would test true.
       set_markup_or_nothing(is_home_person(r) ? ancestors_link(path_to_top(r)) : "");
     }},
    {"MEDIA", [](individual_record* r) { set_markup_or_nothing(person_media_markup(r)); }},
};

// NEXT gives a null family whatever the record; the cast is needed because a bare nullptr would
// fit several overloads of set. Families are walked as a list of links instead, by NEXT of
// xref_selectors. HUSBAND and WIFE go straight to the individual, while CHILDREN and
// PUBLICCHILDREN stay lists of links.
const selector<family_record> family_selectors[] = {
    {"XREF", [](family_record* r) { set(r ? shown_identifier(r->xref) : nullptr); }},
    {"REFN", [](family_record* r) { set(r ? r->refn : nullptr); }},
    {"HUSBAND", [](family_record* r) { set(person(r ? r->husband : nullptr)); }},
    {"WIFE", [](family_record* r) { set(person(r ? r->wife : nullptr)); }},
    {"CHILDREN", [](family_record* r) { set(r ? r->children : nullptr, xref_kind::individual); }},
    {"NOTE", [](family_record* r) { set(r ? r->notes : nullptr); }},
    {"EVENT", [](family_record* r) { set(r ? r->events : nullptr); }},
    {"NEXT", [](family_record*) { set(static_cast<family_record*>(nullptr)); }},
    {"SPOUSE", [](family_record* r) { set(spouse_in(r)); }},
    {"CHILDPHRASES", [](family_record* r) { set(child_phrases_of(r)); }},
    {"CITATIONS", [](family_record* r) { set(family_citations(r), xref_kind::source); }},
    {"HASPAGE", [](family_record* r) { set_integer(page_of_family(r) != nullptr); }},
    {"PARTNERNAMES", [](family_record* r) { set(partner_names(r)); }},
    {"PUBLICCHILDREN", [](family_record* r) { set(public_children(r), xref_kind::individual); }},
    {"FACT", [](family_record* r) { set_fact(r ? r->facts : nullptr); }},
    {"MEDIA", [](family_record* r) { set_markup_or_nothing(family_media_markup(r)); }},
};

// For values of type T_EVENT. NEXT follows the next field and keeps that type, so a loop stays in
// this table. A missing tag or date reaches set as null and becomes an empty text.
const selector<event_structure> event_selectors[] = {
    {"TAG",
     [](event_structure* r) { set(r && r->tag ? r->tag->pname[default_language] : nullptr); }},
    {"DATE", [](event_structure* r) { set(r ? r->date : nullptr); }},
    {"PLACE", [](event_structure* r) { set(r ? r->place : nullptr); }},
    {"NEXT", [](event_structure* r) { set(r ? r->next : nullptr); }},
    {"LABEL", [](event_structure* r) { set(event_label(r)); }},
    {"READABLEDATE", [](event_structure* r) { set(readable_date_text(r ? r->date : nullptr)); }},
    {"SOURCE", [](event_structure* r) { set(r ? r->sources : nullptr, xref_kind::source); }},
};

// HTML uses set_markup, not set_markup_or_nothing, so its value tests true even when the markup is
// empty; test the note itself to learn whether there is one. TEXT is the note's own text field,
// and CONT leads to the continuations that a template must walk separately.
const selector<note_structure> note_selectors[] = {
    {"XREF", [](note_structure* r) { set(r ? shown_identifier(r->xref) : nullptr); }},
    {"TEXT", [](note_structure* r) { set(r ? r->text : nullptr); }},
    {"NEXT", [](note_structure* r) { set(r ? r->next : nullptr); }},
    {"CONT", [](note_structure* r) { set(r ? r->cont : nullptr); }},
    {"ISHTML", [](note_structure* r) { set_integer(r && r->is_html); }},
    {"HTML", [](note_structure* r) { set_markup(note_markup(r)); }},
};

// There is no NEXT here: a list of sources is a list of links, so a loop has to step the link and
// apply SOURCE to it at each turn. HASPAGE and PAGE ask the same function, so they agree on
// whether there is a page.
const selector<source_record> source_selectors[] = {
    {"XREF", [](source_record* r) { set(r ? shown_identifier(r->xref) : nullptr); }},
    {"TEXT", [](source_record* r) { set(r ? r->text : nullptr); }},
    {"CONT", [](source_record* r) { set(r ? r->cont : nullptr); }},
    {"TITLE", [](source_record* r) { set(r ? r->title : nullptr); }},
    {"FULLTITLE", [](source_record* r) { set(r ? r->full_title : nullptr); }},
    {"AUTHOR", [](source_record* r) { set(r ? r->author : nullptr); }},
    {"PUBLICATION", [](source_record* r) { set(r ? r->publication : nullptr); }},
    {"HASPAGE", [](source_record* r) { set_integer(page_of_source(r) != nullptr); }},
    {"PAGE", [](source_record* r) { set(page_of_source(r)); }},
    {"REPOSITORY",
     [](source_record* r) {
       set(r && r->repository ? r->repository->pointer.repository : nullptr);
     }},
    {"CALLNUMBER", [](source_record* r) { set(r ? r->call_number : nullptr); }},
    {"MEDIA", [](source_record* r) { set_markup_or_nothing(source_media_markup(r)); }},
};

// NEXT at the last piece sets a null continuation, which tests false and so can end a loop.
const selector<continuation> cont_selectors[] = {
    {"TEXT", [](continuation* r) { set(r ? r->text : nullptr); }},
    {"NEXT", [](continuation* r) { set(r ? r->next : nullptr); }},
};

// NOTE gives a null note for every place; the cast selects the note overload, so the value has
// type T_NOTE and further note selectors can still be applied to it.
const selector<place_structure> place_selectors[] = {
    {"NAME", [](place_structure* r) { set(r ? r->name : nullptr); }},
    {"NOTE", [](place_structure*) { set(static_cast<note_structure*>(nullptr)); }},
    {"HASPAGE", [](place_structure* r) { set_integer(page_of_place(r) != nullptr); }},
    {"PAGE", [](place_structure* r) { set(page_of_place(r)); }},
};

// INDIV, FAMILY and SOURCE give null when the list is of another kind. NEXT hands on the current
// kind, since losing it would make those three fail from the second link on. GROUP starts a new
// list and therefore states its kind afresh.
const selector<struct xref> xref_selectors[] = {
    {"INDIV",
     [](struct xref* r) {
       set(r && leads_to(xref_kind::individual) ? r->pointer.individual : nullptr);
     }},
    {"FAMILY",
     [](struct xref* r) { set(r && leads_to(xref_kind::family) ? r->pointer.family : nullptr); }},
    {"SOURCE",
     [](struct xref* r) { set(r && leads_to(xref_kind::source) ? r->pointer.source : nullptr); }},
    {"NEXT", [](struct xref* r) { set(r ? r->next : nullptr, interp.current_xref_kind); }},
    {"PAGE", [](struct xref* r) { set(r ? page_of(original_citation(r)) : nullptr); }},
    {"NUMBER", [](struct xref* r) { set_integer(static_cast<int16_t>(citation_number(r))); }},
    {"TEXT", [](struct xref* r) { set(citation_part(r, &citation_detail::text)); }},
    {"DATE", [](struct xref* r) { set(citation_part(r, &citation_detail::date)); }},
    {"READABLEDATE",
     [](struct xref* r) { set(readable_date_text(citation_part(r, &citation_detail::date))); }},
    {"QUALITY", [](struct xref* r) { set(citation_quality(r)); }},
    {"GROUP", [](struct xref* r) { set(citation_group(r), xref_kind::source); }},
    {"MARK", [](struct xref* r) { set(citation_mark(r)); }},
};

// For the same structure as event_selectors, but reached under type T_FACT. NEXT follows next_fact
// and calls set_fact; plain set would turn the value into a T_EVENT, and the following NEXT would
// then walk the other list.
const selector<event_structure> fact_selectors[] = {
    {"TAG", [](event_structure* r) { set(r ? fact_word_text(r->word) : nullptr); }},
    {"LABEL", [](event_structure* r) { set(fact_label(r)); }},
    {"KIND", [](event_structure* r) { set(fact_kind(r)); }},
    {"VALUE", [](event_structure* r) { set(fact_value(r)); }},
    {"TYPE", [](event_structure* r) { set(fact_part(r, &fact_details::type)); }},
    {"DATE", [](event_structure* r) { set(r ? r->date : nullptr); }},
    {"READABLEDATE", [](event_structure* r) { set(readable_date_text(r ? r->date : nullptr)); }},
    {"PLACE", [](event_structure* r) { set(r ? r->place : nullptr); }},
    {"AGE", [](event_structure* r) { set(fact_age(r)); }},
    {"CAUSE", [](event_structure* r) { set(fact_part(r, &fact_details::cause)); }},
    {"ADDRESS", [](event_structure* r) { set(fact_part(r, &fact_details::address)); }},
    {"NICK", [](event_structure* r) { set(fact_part(r, &fact_details::nick)); }},
    {"RELATION", [](event_structure* r) { set(fact_part(r, &fact_details::relation)); }},
    {"NOTE", [](event_structure* r) { set(r && r->details ? r->details->notes : nullptr); }},
    {"SOURCE", [](event_structure* r) { set(r ? r->sources : nullptr, xref_kind::source); }},
    {"PERSON", [](event_structure* r) { set(linked_person(r)); }},
    {"NEXT", [](event_structure* r) { set_fact(r ? r->next_fact : nullptr); }},
    {"DETAILS", [](event_structure* r) { set(fact_details_text(r)); }},
};

// SURNAMES, INITIALS, ANCESTORSLINK and MEDIALINK ignore the node, so they work from a null one
// too. The rest start from the node, and those that move to another node keep the type T_INDEX.
const selector<index_node> index_selectors[] = {
    {"FIRST", [](index_node* r) { set(r ? r->first : nullptr); }},
    {"LAST", [](index_node* r) { set(r ? r->last : nullptr); }},
    {"PARENT", [](index_node* r) { set(r ? r->parent : nullptr); }},
    {"CHILDREN", [](index_node* r) { set(r ? r->children : nullptr); }},
    {"NEXT", [](index_node* r) { set(r ? r->next : nullptr); }},
    {"PREV", [](index_node* r) { set(r ? r->prev : nullptr); }},
    {"COUNT", [](index_node* r) { set(count_under(r)); }},
    {"INITIAL", [](index_node* r) { set(surname_initial(r)); }},
    {"NEWINITIAL", [](index_node* r) { set_integer(starts_initial(r)); }},
    {"SURNAMES", [](index_node*) { set(db.surname_head); }},
    {"INITIALS", [](index_node*) { set(initials_list()); }},
    {"INITIALPAGE", [](index_node* r) { set(initial_page_url(r)); }},
    {"SURNAMEPAGE", [](index_node* r) { set(surname_page_url(r)); }},
    {"ANCESTORSLINK",
     [](index_node*) {
       // The space is put before the link only when there is one. A lone space would not be empty,
       // so it would be stored as markup and test true although there is nothing to show.
       std::string link = ancestors_link("");
       set_markup_or_nothing(link.empty() ? link : " " + link);
     }},
    {"MEDIALINK", [](index_node*) { set_markup_or_nothing(media_page_link()); }},
};

// Calls act(table, member, unrecognized) with the selector table of type,
// the member of a value that such a record is held in, and the message for a
// name the table lacks. Types without selectors call nothing.
template <typename Act>
void with_selectors(record_type type, Act act) {
  // The tables have different element types, so act has to be generic and is instantiated for each
  // table. A new record type with selectors needs a case here, a setter that stores the matching
  // member, and a case in test_value. The member named here must be the one the setter fills, or
  // the selector would read a pointer that was not stored for it.
  switch (type) {
  case T_PLACE:
    return act(place_selectors, &value::place, "Unrecognized selector applied to place structure");
  case T_NOTE:
    return act(note_selectors, &value::note, "Unrecognized selector applied to note structure");
  case T_XREF:
    return act(xref_selectors, &value::xref, "Unrecognized selector applied to cross-reference");
  case T_SOURCE:
    return act(source_selectors, &value::source, "Unrecognized selector applied to source record");
  case T_EVENT:
    return act(event_selectors, &value::event, "Unrecognized selector applied to event structure");
  case T_INDIV:
    return act(indiv_selectors, &value::indiv,
               "Unrecognized selector applied to individual record");
  case T_FAMILY:
    return act(family_selectors, &value::family, "Unrecognized selector applied to family record");
  case T_CONT:
    return act(cont_selectors, &value::cont,
               "Unrecognized selector applied to continuation structure");
  case T_INDEX:
    // Index nodes share the cross-reference message.
    return act(index_selectors, &value::index, "Unrecognized selector applied to cross-reference");
  case T_PLACEPAGE:
    return act(place_page_selectors(), &value::placepage,
               "Unrecognized selector applied to place page");
  case T_PLACEEVENT:
    return act(place_event_selectors(), &value::placeevent,
               "Unrecognized selector applied to event at a place");
  case T_SOURCEPAGE:
    return act(source_page_selectors(), &value::sourcepage,
               "Unrecognized selector applied to source page");
  case T_CITATION:
    return act(citation_selectors(), &value::citation, "Unrecognized selector applied to citation");
  case T_SITE:
    return act(site_selectors(), &value::site, "Unrecognized selector applied to site");
  case T_REPOSITORY:
    return act(repository_selectors(), &value::repository,
               "Unrecognized selector applied to repository record");
  case T_FIGURE:
    return act(figure_selectors(), &value::figure, "Unrecognized selector applied to figure");
  // Facts share the member with events; the type alone decides which table applies.
  case T_FACT:
    return act(fact_selectors, &value::event, "Unrecognized selector applied to fact");
  // Integers, strings and markup end here: find_selector then reports -1, and apply_entry does
  // nothing, not even report an error.
  default:
    return;
  }
}

// The entry of the selector called name among those of type; -1 when it has
// none, or the type has no selectors.
int8_t find_selector(record_type type, const char* name) {
  // Stays -1 when with_selectors does not call the lambda, so a type without selectors looks the
  // same as an unknown name.
  int8_t entry = -1;
  with_selectors(type, [&](const auto& table, auto, const char*) { entry = find_in(table, name); });
  return entry;
}

// Applies entry `entry` of type's selectors to the current value.
void apply_entry(record_type type, int8_t entry) {
  // The record pointer is passed by value, so a selector can go on reading its record while set
  // overwrites the current value. An entry of -1 reports the message and leaves the current value
  // as it was.
  with_selectors(type, [&](const auto& table, auto member, const char* unrecognized) {
    apply_in(table, entry, interp.current_value.*member, unrecognized);
  });
}

// Writes n in decimal, as "%d" would.
void write_integer(page_stream& out, int n) {
  // Ten digits and a sign are the longest result for a 32-bit int, 11 characters, and no
  // terminator is stored because the length is passed on. The digits are filled in from the end:
  // for -42 the loop stores '2', then '4', the sign goes before them, and 3 bytes are written.
  char digits[12];
  char* p = digits + sizeof digits;
  // The caller below narrows its argument to int16_t, so the negation cannot overflow; a caller
  // passing the lowest int would break that.
  auto u = static_cast<unsigned>(n < 0 ? -n : n);
  // The test comes after the first digit so that 0 is written as "0" and not as nothing.
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  if (n < 0)
    *--p = '-';
  write_bytes(out, p, static_cast<size_t>(digits + sizeof digits - p));
}

}  // namespace

// Yes-or-no selectors pass a bool, which arrives as 1 or 0 and is what test_value checks. The type
// is set along with the value, as in the other setters; a value stored without its type would be
// read through the wrong member.
void set_integer(int16_t n) {
  interp.current_value.integer = n;
  interp.current_type = T_INTEGER;
}

// The entries of the selector called name for every type.
selector_name resolve_selector(const char* name) {
  // The type a name will be applied to is not known yet, so its place in every table is looked up
  // once and no strings are compared when it is applied. "NEXT", for example, is entry 18 for an
  // individual, 3 for a link and 1 for a continuation. The entries are positions, so they hold
  // only while the tables keep their order. The loop also needs the record types to be numbered
  // from 0 without gaps up to record_type_count.
  selector_name s;
  for (int type = 0; type < record_type_count; ++type)
    s.entry[type] = find_selector(static_cast<record_type>(type), name);
  return s;
}

// Applies the selector s to the current value, by the value's type.
void apply_selector(const selector_name& s) {
  // Texts and numbers have no parts, so a selector on them is an error and the value stays. Markup
  // takes a selector silently and also stays unchanged. For the others the current type picks the
  // entry, so the same resolved name can serve records of different types in a loop.
  switch (interp.current_type) {
  case T_INTEGER:
  case T_STRING:
    output_error("Can't apply selector to an integer or string");
    break;
  case T_URL:
    break;
  default:
    apply_entry(interp.current_type, s.entry[interp.current_type]);
    break;
  }
}

// Looks at the value and type it is given, not at the interpreter's current ones. Numbers are true
// when not 0, texts when neither null nor empty, and records when the pointer is set.
bool test_value(const value& v, record_type type) {
  switch (type) {
  case T_INTEGER:
    return v.integer != 0;
  case T_STRING:
    return v.string && *v.string;
  case T_PLACE:
    return v.place;
  case T_NOTE:
    return v.note;
  case T_XREF:
    return v.xref;
  case T_SOURCE:
    return v.source;
  case T_EVENT:
    return v.event;
  case T_INDIV:
    return v.indiv;
  case T_FAMILY:
    return v.family;
  case T_CONT:
    return v.cont;
  // Markup is true without a look at its text, which is why set_markup_or_nothing turns empty
  // markup into an empty string.
  case T_URL:
    return true;
  case T_INDEX:
    return v.index;
  case T_PLACEPAGE:
    return v.placepage;
  case T_PLACEEVENT:
    return v.placeevent;
  case T_SOURCEPAGE:
    return v.sourcepage;
  case T_CITATION:
    return v.citation;
  case T_SITE:
    return v.site;
  case T_REPOSITORY:
    return v.repository;
  case T_FIGURE:
    return v.figure;
  // A fact is held in the event member, as set_fact stores it.
  case T_FACT:
    return v.event;
  }
  return false;
}

// This and the functions below look the name up at each call and take the type from the function,
// not from current_type. The current value must already hold a record of that type in the matching
// member. An unknown name is reported and changes nothing.
void indiv_select(const char* name) {
  apply_entry(T_INDIV, find_selector(T_INDIV, name));
}

void family_select(const char* name) {
  apply_entry(T_FAMILY, find_selector(T_FAMILY, name));
}

// Reads the event table even when the current type is T_FACT, so NEXT here follows the list of
// events, not that of facts.
void event_select(const char* name) {
  apply_entry(T_EVENT, find_selector(T_EVENT, name));
}

void note_select(const char* name) {
  apply_entry(T_NOTE, find_selector(T_NOTE, name));
}

void source_select(const char* name) {
  apply_entry(T_SOURCE, find_selector(T_SOURCE, name));
}

void cont_select(const char* name) {
  apply_entry(T_CONT, find_selector(T_CONT, name));
}

void place_select(const char* name) {
  apply_entry(T_PLACE, find_selector(T_PLACE, name));
}

// INDIV, FAMILY and SOURCE also depend on current_xref_kind, so the kind must have been set along
// with the link.
void xref_select(const char* name) {
  apply_entry(T_XREF, find_selector(T_XREF, name));
}

void index_select(const char* name) {
  apply_entry(T_INDEX, find_selector(T_INDEX, name));
}

// A chain of selectors must have ended in a text, a number or markup; a record has no written form
// and is reported as an error. Texts go through write_data_text, while markup is written byte for
// byte, so a selector that returns markup must use set_markup and one that returns data must not.
void write_value(page_stream& out) {
  switch (interp.current_type) {
  case T_STRING:
    if (interp.current_value.string)
      write_data_text(out, interp.current_value.string);
    break;
  case T_URL:
    // A URL is the text of current_url, whatever made it last.
    write_bytes(out, interp.current_url.data(), interp.current_url.size());
    break;
  case T_INTEGER:
    write_integer(out, static_cast<int16_t>(interp.current_value.integer + 1));
    break;
  default:
    output_error("Attempt to output something not an integer or string");
    break;
  }
}

}  // namespace treeweft
