// Every word of the modern pages' facts, names, citations and ages, in one
// table, so that the pages can be given in another language in one place.
#include "page_words.h"

#include <unordered_map>

namespace treeweft {

namespace {

struct page_word_entry {
  const char* key;
  const char* text;
};

constexpr page_word_entry page_words[] = {
    // Individual events.
    {"BIRT", "Birth"},
    {"CHR", "Christening"},
    {"DEAT", "Death"},
    {"BURI", "Burial"},
    {"CREM", "Cremation"},
    {"ADOP", "Adoption"},
    {"BAPM", "Baptism"},
    {"BARM", "Bar mitzvah"},
    {"BASM", "Bas mitzvah"},
    {"BLES", "Blessing"},
    {"CHRA", "Adult christening"},
    {"CONF", "Confirmation"},
    {"FCOM", "First communion"},
    {"ORDN", "Ordination"},
    {"NATU", "Naturalization"},
    {"EMIG", "Emigration"},
    {"IMMI", "Immigration"},
    {"CENS", "Census"},
    {"PROB", "Probate"},
    {"WILL", "Will"},
    {"GRAD", "Graduation"},
    {"RETI", "Retirement"},
    {"EVEN", "Event"},
    {"BAPL", "Baptism (LDS)"},
    {"CONL", "Confirmation (LDS)"},
    {"ENDL", "Endowment (LDS)"},
    {"SLGC", "Sealing to parents (LDS)"},
    {"SLGS", "Sealing to spouse (LDS)"},
    // Attributes.
    {"CAST", "Caste"},
    {"DSCR", "Description"},
    {"EDUC", "Education"},
    {"IDNO", "Identity number"},
    {"NATI", "Nationality"},
    {"NCHI", "Number of children"},
    {"NMR", "Number of marriages"},
    {"OCCU", "Occupation"},
    {"PROP", "Property"},
    {"RELI", "Religion"},
    {"RESI", "Residence"},
    {"SSN", "Social security number"},
    {"TITL", "Title"},
    {"FACT", "Fact"},
    // Family events.
    {"ANUL", "Annulment"},
    {"DIV", "Divorce"},
    {"DIVF", "Divorce filed"},
    {"ENGA", "Engagement"},
    {"MARB", "Marriage banns"},
    {"MARC", "Marriage contract"},
    {"MARR", "Marriage"},
    {"MARL", "Marriage licence"},
    {"MARS", "Marriage settlement"},
    // Names and associations.
    {"NAME", "Name"},
    {"NICK", "Nickname"},
    {"ASSO", "Associate"},
    {"ALIA", "Alias"},
    {"aka", "Also known as"},
    {"nickname", "nickname"},
    {"name birth", "birth name"},
    {"name maiden", "maiden name"},
    {"name married", "married name"},
    {"name aka", ""},  // "Also known as" says it already
    {"name immigrant", "immigrant name"},
    {"name religious", "religious name"},
    {"name professional", "professional name"},
    {"name tran", "transliteration"},
    // Qualities of evidence.
    {"quay 0", "unreliable evidence"},
    {"quay 1", "questionable evidence"},
    {"quay 2", "secondary evidence"},
    {"quay 3", "direct and primary evidence"},
    // Ages: "%1" stands for the age in words.
    {"aged", "aged %1"},
    {"husband aged", "husband aged %1"},
    {"wife aged", "wife aged %1"},
    {"died aged", "died aged %1"},
    // The units of an age after 1, after any other number, and the form of
    // their own that some languages have after 2, 3 and 4.
    {"year", "year"},
    {"years", "years"},
    {"years few", "years (after 2, 3, 4)"},
    {"month", "month"},
    {"months", "months"},
    {"months few", "months (after 2, 3, 4)"},
    {"week", "week"},
    {"weeks", "weeks"},
    {"weeks few", "weeks (after 2, 3, 4)"},
    {"day", "day"},
    {"days", "days"},
    {"days few", "days (after 2, 3, 4)"},
    {"under", "under"},
    {"over", "over"},
    {"age child", "a child"},
    {"age infant", "an infant"},
    {"age stillborn", "stillborn"},
};

}  // namespace

const char* page_word(std::string_view key) {
  static const std::unordered_map<std::string_view, const char*> index = [] {
    std::unordered_map<std::string_view, const char*> m;
    for (const page_word_entry& e : page_words)
      m.emplace(e.key, e.text);
    return m;
  }();
  auto it = index.find(key);
  return it == index.end() ? nullptr : it->second;
}

}  // namespace treeweft
