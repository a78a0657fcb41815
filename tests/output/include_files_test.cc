// Include files: the listings read once must not hide what the run writes
// later, and a page sees itself as written so far.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "output.h"
#include "settings.h"
#include "template_fixture.h"

namespace treeweft::testing {
namespace {

class IncludeFiles : public template_test {
 protected:
  scoped_temp_dir dir;

  // What "!INCLUDE name" writes on John's page.
  std::string include(const std::string& name) {
    std::string text = "!INCLUDE " + name + "\n";
    return run_individual(text.c_str(), f->john).out;
  }

  // Writes r's page, numbered serial, with pages per directory 0 (none) or
  // 100, one individual a file.
  void write_page(individual_record* r, int serial, int per_directory) {
    settings.individual_template = "${@.XREF}\n";
    settings.indivs_per_file = 1;
    settings.indivs_per_directory = per_directory;
    r->serial = serial;
    output_individual(r);
    finish_individual_output();
  }
};

TEST_F(IncludeFiles, WhatTheRunCreatesAfterAListingWasReadIsIncluded) {
  // A second path to the working directory shares its listing.
  std::filesystem::create_directory_symlink(".", "alias");
  const char* const names[] = {
      "s0000001.htm",        // a page beside the working directory's listing
      "alias/s0000002.htm",  // a page reached by another path
      "d0001/s0000003.htm",  // a page in a directory that did not exist yet
      "GENDEX.txt",         "index.htm",
  };
  for (const char* name : names)
    EXPECT_EQ(include(name), "\n") << name;

  ::testing::internal::CaptureStderr();
  write_page(f->john, 1, 0);
  write_page(f->mary, 2, 0);
  write_page(f->tom, 3, 100);
  output_gendex(f->john);
  output_index(f->index_root);
  ::testing::internal::GetCapturedStderr();

  for (const char* name : names) {
    std::string text = read_file(name);
    EXPECT_NE(text, "") << name;
    EXPECT_EQ(include(name), text + "\n") << name;
  }
}

TEST_F(IncludeFiles, APageIncludesItselfAsWrittenSoFar) {
  settings.individual_template = "A ${@.XREF}\n!INCLUDE s0000001.htm\nB\n";
  f->john->serial = 1;
  f->mary->serial = 2;
  ::testing::internal::CaptureStderr();
  output_individual(f->john);
  output_individual(f->mary);  // the same file, still open
  finish_individual_output();
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file("s0000001.htm"),
            "A I1\n"
            "A I1\n"  // John's page so far
            "\nB\n"
            "A I2\n"
            "A I1\nA I1\n\nB\nA I2\n"  // the whole file so far
            "\nB\n");
}

}  // namespace
}  // namespace treeweft::testing
