// The texts of the modern site in the reader's language: a table per
// language of the English text each stands for and its own, built in for
// thirteen languages. The built-in templates are translated text run by
// text run, dates are said in the language's words and order.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

namespace treeweft {

/// One text: the English that the pages were written with, and the
/// language's own. English patterns hold "%1" and "%2" for the dates of a
/// date phrase, "%d", "%m" and "%y" for the day, month and year of a date.
struct label {
  const char* english;
  const char* text;
};

struct language_labels {
  const char* code;  // "de", as in lang="de"
  const label* labels;
  size_t count;
};

/// Every English text that a table translates, in the order -E writes them.
extern const char* const label_keys[];
extern const size_t label_key_count;

/// Makes `code`, one of the built-in languages, the site's language.
void use_labels(const char* code);
/// The code of the site's language ("en" until use_labels).
const char* labels_language();

/// The site language's text for `english`; `english` itself when the table
/// has none (or the language is English).
std::string_view translated(std::string_view english);

/// `text`, a built-in template, with each run of text between markup,
/// expressions and line ends that is a key of the table in the language,
/// and with the lang attribute of its html element set to the language.
std::string translated_template(std::string_view text);

/// Writes the site language's table: one "english<TAB>text" line per key.
void write_labels(FILE* out);
/// Reads a table that write_labels wrote (lines of another form are
/// passed over) into the site's language, under the code `code`. False,
/// with the reason in err, when the file cannot be read.
bool read_labels(const char* path, const char* code, std::string* err);

}  // namespace treeweft
