// The languages the modern site is built in.
#pragma once

#include <string_view>

namespace treeweft {

/// The codes of -I, in the order the help lists them.
inline constexpr const char* built_in_languages[] = {"en", "de", "fr", "nl", "es", "it", "pt",
                                                     "sv", "da", "nb", "fi", "pl", "cs"};

/// The built-in code that `name` names, or null: "sv" and "sv_SE.UTF-8"
/// give "sv"; "no" gives "nb", as Norwegian is written in Bokmål there.
const char* built_in_language(std::string_view name);

/// The language of the environment's locale (LC_ALL, else LANG) when it is
/// built in, else "en".
const char* language_of_environment(const char* lc_all, const char* lang);

}  // namespace treeweft
