// Text from the data as it goes into a page: with -x, the characters that
// HTML reads as markup are written as entities.
#pragma once

#include <string>
#include <string_view>

#include "page_stream.h"

namespace treeweft {

/// The entity that stands for c in HTML text and attributes ("&amp;",
/// "&lt;", "&gt;", "&quot;"), or null when c stands for itself.
const char* html_entity(char c);

/// text with & < > " written as entities.
std::string html_escaped(std::string_view text);

/// Writes text taken from the data to out: escaped by html_entity under
/// -x, unchanged otherwise.
void write_data_text(page_stream& out, std::string_view text);

}  // namespace treeweft
