// Stable page names (-k): the page of each individual is named by a key that
// does not depend on name order, so it keeps its name from run to run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "database.h"

namespace treeweft {

/// The key of an individual's page, as stable_key gives it.
struct stable_key_text {
  const char* given = nullptr;  // a _UID or UID value or an identifier
  char hashed[17] = "";         // else 16 hex digits
  const char* c_str() const { return given ? given : hashed; }
};

/// The key of r's page: its _UID or UID value when it has one, else its
/// identifier ("" when it has neither). A private individual's key is the
/// 64-bit FNV-1a hash of its identifier in hex, never its _UID: that is the
/// same in every export of the tree and would tie the hidden person to the
/// same person published elsewhere.
stable_key_text stable_key(const individual_record* r);

/// The subdirectory of the page of key: "p/" and two lower-case hex digits,
/// the low byte of the 64-bit FNV-1a hash of the key's bytes. Fixed for
/// good, since every published link depends on it.
std::string stable_directory(std::string_view key);

/// The file of r's page under -k, in lower case: its subdirectory and the
/// file-name pattern applied to the safe name of its key. Records whose keys
/// meet in one file name are told apart by "-2", "-3", ... in key order,
/// each renamed one with a warning. Computed for the whole database on
/// first use.
std::string_view stable_page_file(const individual_record* r);
/// stable_page_file of r when r is among the individuals named for the
/// run: a NUL-terminated text that stays until the names are forgotten.
/// Empty for any other record.
std::string_view kept_stable_page_file(const individual_record* r);

/// Names the pages of every individual now, if not yet done, with the
/// warnings of keys that meet.
void name_stable_pages();

/// Creates p/ and the subdirectory `directory` of it the first time a page
/// of the run goes there; pages in name order change directory nearly every
/// time, and most of them would find it made.
void create_stable_directory(const std::string& directory);

/// Drops the names of the last database, for a new one.
void forget_stable_names();

}  // namespace treeweft
