// The option scanner. Simpler than the C library's: one option per argument,
// no reordering, and its own messages.
#include <cstdio>
#include <cstring>

#include "driver.h"

namespace treeweft {

int getopt(int argc, char* const* argv, const char* optstring) {
  if (driver.optind >= argc || argv[driver.optind][0] != '-')
    return -1;
  const char* arg = argv[driver.optind];
  // The two long names everyone tries first; any other "--anything" ends the
  // options and is consumed, not only "--" itself.
  if (arg[1] == '-') {
    ++driver.optind;
    if (std::strcmp(arg, "--help") == 0)
      return 'H';
    if (std::strcmp(arg, "--version") == 0)
      return 'v';
    driver.options_ended_by_dashes = true;
    return -1;
  }
  // Only the second character counts: "-gi" is -g, and "-d5" takes its value
  // from the next argument.
  char c = arg[1];
  // Every character of optstring is a candidate, ":" included; the NUL that
  // ends a lone "-" is not.
  const char* match = c ? std::strchr(optstring, c) : nullptr;
  ++driver.optind;
  if (!match) {
    fprintf(stderr, "Unrecognized option: '%c'.\n", c);
    return '?';
  }
  // Advice for a person at a terminal; runs whose messages are kept in a
  // file or a pipe see exactly what they saw before.
  if (arg[2] && driver.stderr_is_terminal) {
    fprintf(stderr, "Warning: '%s' is read as '-%c' alone; give each option its own argument.\n",
            arg, c);
  }
  if (match[1] != ':')
    return c;
  if (driver.optind >= argc) {
    fprintf(stderr, "Option '%c' requires an argument.\n", c);
    return ':';
  }
  driver.optarg = argv[driver.optind++];
  return c;
}

}  // namespace treeweft
