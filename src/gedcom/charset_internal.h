// Shared by the decoder's own files.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// ANSEL text as UTF-8, each combining mark after the character it belongs
/// to and composed with it where Unicode has the precomposed character.
std::string decode_ansel(std::string_view text);

}  // namespace treeweft
