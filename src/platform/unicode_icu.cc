// Unicode services from ICU.
#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>
#include <unicode/stringpiece.h>
#include <unicode/uversion.h>

#include "unicode.h"

namespace treeweft {

void compose_unicode(std::string& text) {
  // ASCII is composed already, so text without a byte of 0x80 or more returns before ICU is asked.
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  if (i == text.size() || text.size() > INT32_MAX)
    return;
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status))
    return;
  // ICU takes lengths as int32_t, hence the size limit above; the piece points into text without
  // copying it.
  icu::StringPiece whole(text.data(), static_cast<int32_t>(text.size()));
  if (nfc->isNormalizedUTF8(whole, status) || U_FAILURE(status))
    return;
  std::string composed;
  composed.reserve(text.size() + 1);  // and the NUL the line reader adds
  icu::StringByteSink<std::string> sink(&composed);
  status = U_ZERO_ERROR;
  nfc->normalizeUTF8(0, whole, sink, nullptr, status);
  // The swap comes last, so a failure at any step leaves the text as it was.
  if (U_SUCCESS(status))
    text.swap(composed);
}

std::string unicode_library_version() {
  UVersionInfo version;
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_getVersion(version);
  u_versionToString(version, text);
  return std::string("ICU ") + text;
}

}  // namespace treeweft
