// Splitting the argument line and quoting file names for it.
#include "command_line.h"

#include <cstring>

namespace treeweft::windowed {

bool split_arguments(std::string_view line, std::vector<std::string>* arguments, std::string* err) {
  arguments->clear();
  std::string word;
  bool in_word = false;
  char quote = 0;  // the open quote, or 0
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // A backslash at the very end of the line has nothing to keep and stands for itself.
    bool escapes_next = i + 1 < line.size() && c == '\\';
    if (quote == '\'') {
      if (c == '\'')
        quote = 0;
      else
        word += c;
    } else if (quote == '"') {
      if (c == '"')
        quote = 0;
      else if (escapes_next && (line[i + 1] == '"' || line[i + 1] == '\\'))
        word += line[++i];
      else
        word += c;
    } else if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word)
        arguments->push_back(std::move(word));
      // A moved-from string has an unspecified value, so it is emptied for the next word.
      word.clear();
      in_word = false;
    } else {
      // Set even by an opening quote, so '' gives an empty argument and a'b c'd the single
      // argument ab cd.
      in_word = true;
      if (c == '\'' || c == '"')
        quote = c;
      else if (escapes_next)
        word += line[++i];
      else
        word += c;
    }
  }
  if (quote) {
    *err = std::string("Unmatched ") + quote + " in the argument line";
    return false;
  }
  if (in_word)
    arguments->push_back(std::move(word));
  return true;
}

std::string quote_argument(std::string_view text) {
  const char* plain = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+./,:=@%";
  // Unquoted, an empty text would vanish when the line is split.
  bool needs_quotes = text.empty();
  // strchr also finds the terminating null, so a null byte needs its own test.
  for (char c : text)
    needs_quotes = needs_quotes || c == '\0' || !strchr(plain, c);
  if (!needs_quotes)
    return std::string(text);
  std::string quoted = "'";
  for (char c : text) {
    // Nothing can be escaped inside single quotes, so they are closed, \' is added and they are
    // reopened: it's becomes 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

}  // namespace treeweft::windowed
