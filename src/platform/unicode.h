// What the program asks of Unicode beyond UTF-8 itself: from ICU on Linux
// (unicode_icu.cc), from Windows' own functions there (unicode_windows.cc).
#pragma once

#include <string>

namespace treeweft {

/// Replaces the UTF-8 text by its composed form (NFC), in which a letter and
/// its accents are one character wherever Unicode has one for them ("e"
/// and U+0301 become "é"). Text already composed, ASCII above all, is left
/// as it is without a copy.
void compose_unicode(std::string& text);

/// Which Unicode library composes, and at which version: a newer one may
/// compose some text otherwise.
std::string unicode_library_version();

}  // namespace treeweft
