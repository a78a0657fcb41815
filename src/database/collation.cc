// Collation and initials through ICU: one collator and one alphabetic index
// for the run's language, made once before the names are sorted.
#include "collation.h"

#ifdef TREEWEFT_ICU

#include <unicode/alphaindex.h>
#include <unicode/coll.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <memory>
#include <vector>

namespace treeweft {

namespace {

struct collation_state {
  std::unique_ptr<icu::Collator> collator;
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index;
  std::vector<int> number_of_bucket;  // the index's buckets to initial numbers
  std::vector<std::string> labels;    // by initial number; the last is "…"
};

collation_state& state() {
  static collation_state s;
  return s;
}

icu::UnicodeString from_utf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

}  // namespace

bool use_collation(const char* language) {
  collation_state& s = state();
  s = collation_state{};
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale locale(language);
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
  if (U_FAILURE(status) || !collator)
    return false;
  icu::AlphabeticIndex alphabet(locale, status);
  std::unique_ptr<icu::AlphabeticIndex::ImmutableIndex> index(alphabet.buildImmutableIndex(status));
  if (U_FAILURE(status) || !index)
    return false;
  for (int32_t b = 0; b < index->getBucketCount(); ++b) {
    const icu::AlphabeticIndex::Bucket* bucket = index->getBucket(b);
    if (bucket->getLabelType() != U_ALPHAINDEX_NORMAL) {
      s.number_of_bucket.push_back(-1);
      continue;
    }
    s.number_of_bucket.push_back(static_cast<int>(s.labels.size()));
    std::string label;
    bucket->getLabel().toUTF8String(label);
    s.labels.push_back(label);
  }
  s.labels.push_back("\u2026");
  for (int& n : s.number_of_bucket) {
    if (n < 0)
      n = static_cast<int>(s.labels.size()) - 1;
  }
  s.collator = std::move(collator);
  s.index = std::move(index);
  return true;
}

bool collation_on() {
  return state().collator != nullptr;
}

void append_collation_key(std::string& out, std::string_view text) {
  const icu::Collator* collator = state().collator.get();
  icu::UnicodeString u = from_utf8(text);
  uint8_t small[256];
  int32_t length = collator->getSortKey(u, small, sizeof small);
  if (length <= static_cast<int32_t>(sizeof small)) {
    // The key's own last byte is its terminating NUL.
    out.append(reinterpret_cast<const char*>(small),
               static_cast<size_t>(length > 0 ? length - 1 : 0));
    return;
  }
  std::vector<uint8_t> large(static_cast<size_t>(length));
  length = collator->getSortKey(u, large.data(), length);
  out.append(reinterpret_cast<const char*>(large.data()), static_cast<size_t>(length - 1));
}

std::string composed_text(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status))
    return std::string(text);
  icu::UnicodeString u = nfc->normalize(from_utf8(text), status);
  if (U_FAILURE(status))
    return std::string(text);
  std::string out;
  u.toUTF8String(out);
  return out;
}

int initial_number(std::string_view surname) {
  const collation_state& s = state();
  const int other = static_cast<int>(s.labels.size()) - 1;
  // From the first letter on: "(unknown)" and "'t HOOFT" file under their
  // letters, not under a mark of their own.
  const auto* bytes = reinterpret_cast<const uint8_t*>(surname.data());
  const auto size = static_cast<int32_t>(surname.size());
  int32_t at = 0;
  while (at < size) {
    UChar32 c;
    int32_t next = at;
    U8_NEXT(bytes, next, size, c);
    if (c >= 0 && u_isalpha(c))
      break;
    at = next;
  }
  if (at == size || !s.index)
    return other;
  UErrorCode status = U_ZERO_ERROR;
  int32_t bucket =
      s.index->getBucketIndex(from_utf8(surname.substr(static_cast<size_t>(at))), status);
  if (U_FAILURE(status) || bucket < 0 || static_cast<size_t>(bucket) >= s.number_of_bucket.size())
    return other;
  return s.number_of_bucket[static_cast<size_t>(bucket)];
}

int initial_count() {
  return static_cast<int>(state().labels.size());
}

std::string initial_label(int number) {
  const collation_state& s = state();
  if (number < 0 || static_cast<size_t>(number) >= s.labels.size())
    return "\u2026";
  return s.labels[static_cast<size_t>(number)];
}

}  // namespace treeweft

#else

// Without ICU (a build for a system that lacks it): names sort by their
// bytes and file under the letters A to Z; the system composes accents.
#include "unicode.h"

namespace treeweft {

namespace {
bool collation_set = false;
}

bool use_collation(const char*) {
  collation_set = true;
  return true;
}

bool collation_on() {
  return collation_set;
}

void append_collation_key(std::string& out, std::string_view text) {
  for (unsigned char c : text)
    out += static_cast<char>(c == 0xFF ? 0xFF : c + 1);
}

int initial_number(std::string_view surname) {
  for (char c : surname) {
    if (c >= 'A' && c <= 'Z')
      return c - 'A';
    if (c >= 'a' && c <= 'z')
      return c - 'a';
  }
  return 26;
}

int initial_count() {
  return 27;
}

std::string initial_label(int number) {
  return number >= 0 && number < 26 ? std::string(1, static_cast<char>('A' + number)) : "\u2026";
}

std::string composed_text(std::string_view text) {
  std::string composed(text);
  compose_unicode(composed);
  return composed;
}

}  // namespace treeweft

#endif
