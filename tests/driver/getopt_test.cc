#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

namespace treeweft {
namespace {

const char option_string[] = "Hvgiscd:f:S:t:T:n:p:w:";

// One call of getopt: its result, driver.optind after it, and driver.optarg
// (null when the call takes no argument).
struct call {
  int result;
  int optind;
  const char* optarg;
};

TEST(Getopt, ScansOneOptionPerArgument) {
  struct {
    std::vector<const char*> args;  // after the program name
    std::vector<call> calls;        // up to and including the -1
    std::string err;
  } const cases[] = {
      {{}, {{-1, 1, nullptr}}, ""},
      {{"family.ged", "-i"}, {{-1, 1, nullptr}}, ""},  // a file name ends the options
      {{""}, {{-1, 1, nullptr}}, ""},
      {{"-gi", "-c"}, {{'g', 2, nullptr}, {'c', 3, nullptr}, {-1, 3, nullptr}}, ""},
      {{"-d5", "7"}, {{'d', 3, "7"}, {-1, 3, nullptr}}, ""},
      {{"-d", "-i"}, {{'d', 3, "-i"}, {-1, 3, nullptr}}, ""},  // the whole next argument
      {{"-d", ""}, {{'d', 3, ""}, {-1, 3, nullptr}}, ""},
      {{"-s", "I1"}, {{'s', 2, nullptr}, {-1, 2, nullptr}}, ""},  // -s collects its own
      {{"--", "-i"}, {{-1, 2, nullptr}}, ""},
      {{"--foo", "-i"}, {{-1, 2, nullptr}}, ""},   // any "--" prefix is consumed
      {{"--help", "x"}, {{'H', 2, nullptr}}, ""},  // the long names of -H and -v
      {{"--version"}, {{'v', 2, nullptr}}, ""},
      {{"--helpx"}, {{-1, 2, nullptr}}, ""},
      {{"-c", "--", "-i"}, {{'c', 2, nullptr}, {-1, 3, nullptr}}, ""},
      {{"-:"}, {{':', 2, nullptr}}, ""},  // ":" is found in the option string
      {{"-x", "-c"}, {{'?', 2, nullptr}}, "Unrecognized option: 'x'.\n"},
      {{"-"}, {{'?', 2, nullptr}}, std::string("Unrecognized option: '\0'.\n", 26)},
      {{"-d"}, {{':', 2, nullptr}}, "Option 'd' requires an argument.\n"},
      {{"-c", "-T"}, {{'c', 2, nullptr}, {':', 3, nullptr}}, "Option 'T' requires an argument.\n"},
  };
  for (const auto& c : cases) {
    std::vector<char*> argv{const_cast<char*>("treeweft")};
    for (const char* a : c.args)
      argv.push_back(const_cast<char*>(a));
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    driver = driver_state{};
    ::testing::internal::CaptureStderr();
    for (const call& expected : c.calls) {
      driver.optarg = nullptr;
      int result = getopt(static_cast<int>(argv.size()), argv.data(), option_string);
      EXPECT_EQ(result, expected.result);
      EXPECT_EQ(driver.optind, expected.optind);
      if (expected.optarg) {
        EXPECT_STREQ(driver.optarg, expected.optarg);
      } else {
        EXPECT_EQ(driver.optarg, nullptr);
      }
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
}

// Letters after an option's own are ignored as before; at a terminal the
// person typing is told so.
TEST(Getopt, WarnsAtATerminalAboutGroupedLetters) {
  struct {
    const char* arg;
    bool terminal;
    const char* err;
  } const cases[] = {
      {"-ci", true, "Warning: '-ci' is read as '-c' alone; give each option its own argument.\n"},
      {"-p5", true, "Warning: '-p5' is read as '-p' alone; give each option its own argument.\n"},
      {"-ci", false, ""},  // messages kept in a file stay as they were
      {"-c", true, ""},
      {"-zz", true, "Unrecognized option: 'z'.\n"},
      {"--ci", true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arg);
    std::vector<char*> argv{const_cast<char*>("treeweft"), const_cast<char*>(c.arg),
                            const_cast<char*>("5")};
    driver = driver_state{};
    driver.stderr_is_terminal = c.terminal;
    ::testing::internal::CaptureStderr();
    getopt(static_cast<int>(argv.size()), argv.data(), option_string);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
  driver = driver_state{};
}

}  // namespace
}  // namespace treeweft
