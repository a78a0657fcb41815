#include "labels.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "readable_date.h"

namespace treeweft {

extern const language_labels labels_de, labels_fr, labels_nl, labels_es, labels_it, labels_pt,
    labels_sv, labels_da, labels_nb, labels_fi, labels_pl, labels_cs;

namespace {

struct english_afterwards {
  ~english_afterwards() { use_labels("en"); }
};

// Runs of text become the language's; markup, expressions, control lines
// and texts the table lacks stay as they are.
TEST(Labels, TranslatesTheRunsOfTextOfATemplate) {
  english_afterwards restore;
  use_labels("de");
  struct {
    const char* text;
    const char* translated;
  } const cases[] = {
      {"<html lang=\"en\">\n", "<html lang=\"de\">\n"},
      {"<h2>Events</h2>\n", "<h2>Ereignisse</h2>\n"},
      {"<p class=\"count\">${@.PARENT.COUNT} people</p>\n",
       "<p class=\"count\">${@.PARENT.COUNT} Personen</p>\n"},
      {"<h2>Family with <a href=\"${@.&}\">${@.NAME}</a></h2>\n",
       "<h2>Familie mit <a href=\"${@.&}\">${@.NAME}</a></h2>\n"},
      {"<input placeholder=\"Search names\" class=\"people\">",
       "<input placeholder=\"Namen suchen\" class=\"people\">"},
      {"!IF @.EVENT\n", "!IF @.EVENT\n"},
      {"Events\n", "Ereignisse\n"},  // a line of text alone
      {"<td>Unknown words</td>\n", "<td>Unknown words</td>\n"},
      {"<b>${@.Events}</b>", "<b>${@.Events}</b>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(translated_template(c.text), c.translated) << c.text;
}

TEST(Labels, DatesInEachLanguagesWordsAndOrder) {
  english_afterwards restore;
  struct {
    const char* language;
    const char* date;
    const char* words;
  } const cases[] = {
      {"en", "24 MAY 1819", "24 May 1819"},
      {"en", "BET 1850 AND 1855", "between 1850 and 1855"},
      {"de", "24 MAY 1819", "24. Mai 1819"},
      {"de", "MAY 1819", "Mai 1819"},
      {"de", "ABT 1880", "um 1880"},
      {"fr", "24 MAY 1819", "24 mai 1819"},
      {"fr", "FROM 1900 TO 1910", "de 1900 à 1910"},
      {"es", "24 MAY 1819", "24 de mayo de 1819"},
      {"fi", "24 MAY 1819", "24. toukokuuta 1819"},  // with a day, the partitive
      {"fi", "MAY 1819", "toukokuu 1819"},
      {"fi", "AFT 1900", "1900 jälkeen"},  // after the year
      {"cs", "3 FEB 1901", "3. února 1901"},
      {"pl", "3 FEB 1901", "3 lutego 1901"},
      {"sv", "@#DJULIAN@ 1 JAN 1700", "1 januari 1700 (juliansk)"},
      {"de", "@#DHEBREW@ 2 TVT 5758", "2. Tevet 5758 (jüdisch)"},
      {"fr", "@#DFRENCH R@ 11 NIVO 0006", "11 Nivôse 0006 (républicain)"},
      // A calendar of the file's own: its keywords in the language's words.
      {"de", "_MYCAL BET 3 AND 4", "_MYCAL zwischen 3 und 4"},
      {"fi", "_MYCAL BET 3 AND 4", "_MYCAL välillä 3 ja 4"},
      {"fi", "_MYCAL AFT 3", "_MYCAL jälkeen 3"},
  };
  for (const auto& c : cases) {
    use_labels(c.language);
    EXPECT_EQ(readable_date(c.date), c.words) << c.language << " " << c.date;
  }
}

// Every table has a text of its own for every key, in the order of the keys.
TEST(Labels, EveryLanguageHasEveryText) {
  for (const language_labels* l :
       {&labels_de, &labels_fr, &labels_nl, &labels_es, &labels_it, &labels_pt, &labels_sv,
        &labels_da, &labels_nb, &labels_fi, &labels_pl, &labels_cs}) {
    SCOPED_TRACE(l->code);
    ASSERT_EQ(l->count, label_key_count);
    for (size_t i = 0; i < l->count; ++i) {
      EXPECT_STREQ(l->labels[i].english, label_keys[i]);
      EXPECT_NE(*l->labels[i].text, '\0') << label_keys[i];
    }
  }
}

// The texts that a language writes as English does, each for a reason.
// Every other text of every table must differ from its English, so that a
// text added later in English only is found.
struct same_as_english {
  const char* english;
  const char* languages;  // codes, each followed by a blank
  const char* reason;
};
const same_as_english same_words[] = {
    {"%d %m %y", "fr it nl pl sv ", "day, month and year in the English order"},
    {"%m %y", "cs da de fi fr it nb nl pl sv ", "month before year, as in English"},
    {"Alias", "cs da de es fi fr it nb nl pl pt sv ", "the Latin word, used by all"},
    {"Adoption", "da de fr sv ", "the word of these languages"},
    {"Religion", "da de fr nb sv ", "the word of these languages"},
    {"Person", "da de nb sv ", "the word of these languages"},
    {"person", "da nb sv ", "the word of these languages"},
    {"Ordination", "de fr ", "the word of these languages"},
    {"In", "de it nl ", "the preposition of these languages"},
    {"under", "da nb sv ", "the preposition of these languages"},
    {"over", "da nb ", "the preposition of these languages"},
    {"Home", "it nl ", "what sites in these languages call their first page"},
    {"Media", "fi it nl sv ", "the word of these languages"},
    {"Partners", "nl ", "the Dutch plural"},
    {"week", "nl ", "the Dutch word"},
    {"Name", "de ", "the German word"},
    {"April", "de ", "the German month"},
    {"August", "de ", "the German month"},
    {"September", "de ", "the German month"},
    {"November", "de ", "the German month"},
    {"Caste", "fr ", "the French word"},
    {"Confirmation", "fr ", "the French word"},
    {"Date", "fr ", "the French word"},
    {"Descendants", "fr ", "the French word"},
    {"Divorce", "fr ", "the French word"},
    {"Immigration", "fr ", "the French word"},
    {"Notes", "fr ", "the French word"},
    {"Page", "fr ", "the French word"},
    {"Parents", "fr ", "the French word"},
    {"Publication", "fr ", "the French word"},
    {"Sources", "fr ", "the French word"},
    {"citations", "fr ", "the French word"},
};

bool listed_as_same(std::string_view english, std::string_view code) {
  for (const same_as_english& s : same_words) {
    if (english == s.english &&
        std::string_view(s.languages).find(std::string(code) + " ") != std::string_view::npos)
      return true;
  }
  return false;
}

// Every text of a non-English table is its own, but those listed; and
// every listed one is still the same, so the list holds no more than it must.
TEST(Labels, EveryTextDiffersFromEnglishButTheListedOnes) {
  for (const language_labels* l :
       {&labels_de, &labels_fr, &labels_nl, &labels_es, &labels_it, &labels_pt, &labels_sv,
        &labels_da, &labels_nb, &labels_fi, &labels_pl, &labels_cs}) {
    for (size_t i = 0; i < l->count; ++i) {
      const bool same = std::string_view(l->labels[i].english) == l->labels[i].text;
      EXPECT_EQ(same, listed_as_same(l->labels[i].english, l->code))
          << l->code << ": \"" << l->labels[i].english << "\" is \"" << l->labels[i].text << "\"";
    }
  }
}

}  // namespace
}  // namespace treeweft
