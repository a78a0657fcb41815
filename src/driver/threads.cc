// How many threads a run uses when -j leaves it to the machine.
#include <charconv>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "driver.h"

namespace treeweft {

// Quota texts of the form "quota period" become processor counts, and the smallest of them caps
// the count taken from the mask. A result of 0 means the text sets no limit.
int processors_of_quota(std::string_view cpu_max) {
  const size_t blank = cpu_max.find(' ');
  if (blank == std::string_view::npos)
    return 0;
  const std::string_view quota_text = cpu_max.substr(0, blank);
  const std::string_view period_text = cpu_max.substr(blank + 1);
  unsigned long long quota = 0, period = 0;
  auto number = [](std::string_view text, unsigned long long& n) {
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, n);
    // The number must fill its text, so even a trailing newline makes the quota unreadable.
    return error == std::errc() && at == end && n > 0;
  };
  if (!number(quota_text, quota) || !number(period_text, period))
    return 0;  // "max", or nothing that reads as a quota
  // Rounds up without a sum that could overflow: "150000 100000" gives 1 + 1 = 2.
  const unsigned long long whole = quota / period + (quota % period != 0);
  return whole > INT_MAX ? INT_MAX : static_cast<int>(whole);
}

int usable_processors(int in_mask, const std::vector<std::string>& quotas) {
  int n = in_mask;
  for (const std::string& q : quotas) {
    const int allowed = processors_of_quota(q);
    // With no usable mask count, the first readable quota is taken as it is.
    if (allowed > 0 && (n <= 0 || allowed < n))
      n = allowed;
  }
  return n > 0 ? n : 1;
}

}  // namespace treeweft
