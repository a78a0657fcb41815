// Notes written in HTML (MIME text/html), cut down to what a page may show.
#pragma once

#include <string>
#include <string_view>

namespace treeweft {

/// The markup with only the elements p, br, b, i, u, s, sup, sub, em,
/// strong, ul, ol, li and a kept, with no attribute but an a's href to an
/// http or https address; other elements are dropped and their text kept,
/// scripts and styles are dropped with their text, comments go. Entities
/// are decoded once and the text written with & < > " as entities, and
/// every element kept is closed.
std::string allowed_html(std::string_view markup);

}  // namespace treeweft
