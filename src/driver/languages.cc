// Choosing the language of the modern site.
#include "languages.h"

namespace treeweft {

const char* built_in_language(std::string_view name) {
  std::string_view code = name.substr(0, name.find_first_of("_.@-"));
  if (code == "no")
    code = "nb";
  for (const char* l : built_in_languages) {
    if (code == l)
      return l;
  }
  return nullptr;
}

const char* language_of_environment(const char* lc_all, const char* lang) {
  // An empty LC_ALL is unset, as for the C library.
  const char* locale = lc_all && *lc_all ? lc_all : lang;
  const char* code = locale ? built_in_language(locale) : nullptr;
  return code ? code : "en";
}

}  // namespace treeweft
