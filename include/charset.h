// Character sets of GEDCOM input, and the decoding of a whole input to UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace treeweft {

/// A character set an input can be written in.
enum class charset : int8_t {
  unknown,  // nothing declared, or a name not known
  utf8,
  ansel,
  cp1252,
  cp437,
  cp850,
  cp1250,
  mac_roman,
  latin1,
};

/// The character set a HEAD CHAR value or a -e argument names, in any case;
/// unknown for any other name.
charset find_charset(std::string_view name);

/// The character set that the CHAR line of the HEAD record of text names;
/// unknown when the input starts with no HEAD record or it declares none.
/// *value, when given, gets the CHAR line's value.
charset declared_charset(std::string_view text, std::string_view* value = nullptr);

/// Whether text, which declares ANSEL or a code page other than
/// Windows-1252, looks written in Windows-1252 instead: many of its bytes
/// above 127 are common letters there and rare letters, signs or marks
/// out of place in the declared set. False for any other set and for text
/// that is UTF-8 throughout.
bool looks_like_cp1252(std::string_view text, charset cs);

/// True when the HEAD record of text says, by its GEDC VERS line, that the
/// file follows major version 7: such a file is UTF-8 by definition.
bool declares_version_7(std::string_view text);

/// True when text is UTF-8 throughout.
bool is_valid_utf8(std::string_view text);

/// Text in character set cs, as UTF-8. In UTF-8 text each byte of an invalid
/// sequence is read as Windows-1252, and *first_invalid_line (when given)
/// gets the number of the first line that has one, else 0.
std::string decode_to_utf8(std::string_view text, charset cs, long* first_invalid_line = nullptr);

/// Makes one whole input UTF-8, in place: read in `forced` unless that is
/// unknown, else in the character set its HEAD declares, else as UTF-8 when
/// it is valid UTF-8 and as Windows-1252 when not. An input that is already
/// what it would become (valid UTF-8 read as UTF-8, or ASCII) is left as it
/// is, without a copy. Invalid UTF-8 in a UTF-8 input is reported once, with
/// the input's name and the first line that has it; so is a declared set
/// whose letters look like Windows-1252 (the input is still read in the
/// declared set).
void convert_input_to_utf8(std::string& text, charset forced, const char* name);

}  // namespace treeweft
