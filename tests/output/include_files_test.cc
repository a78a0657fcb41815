// Include files: the listings read once must not hide what the run writes
// later, and a page sees its own file as the run found it.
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

// An include that names its file by the individual learns once that no such
// file exists, and still finds the page once the run has written it.
TEST_F(IncludeFiles, APageTheRunWritesLaterIsIncludedByItsIdentifier) {
  f->john->xref = "j";  // in lower case, as pages are created
  const char* const names[] = {"@.htm", "./@.htm", "d0001/@.htm"};
  for (const char* name : names)
    EXPECT_EQ(include(name), "\n") << name;

  settings.individual_template = "${@.XREF}\n";
  settings.indivs_per_file = 0;
  ::testing::internal::CaptureStderr();
  for (int per_directory : {0, 100}) {
    settings.indivs_per_directory = per_directory;
    output_individual(f->john);
    finish_individual_output();
  }
  ::testing::internal::GetCapturedStderr();

  for (const char* name : names)
    EXPECT_EQ(include(name), "j\n\n") << name;
}

// A file is rendered whole before it is written, so a page that includes its
// own file copies the file as the run found it: bounded, however often.
TEST_F(IncludeFiles, APageIncludesItsFileAsTheRunFoundIt) {
  settings.individual_template = "A ${@.XREF}\n!INCLUDE s0000001.htm\nB\n";
  f->john->serial = 1;
  f->mary->serial = 2;
  auto write_file_of_two = [&] {
    ::testing::internal::CaptureStderr();
    output_individual(f->john);
    output_individual(f->mary);  // the same file, still being rendered
    finish_individual_output();
    ::testing::internal::GetCapturedStderr();
    return read_file("s0000001.htm");
  };
  const std::string first = write_file_of_two();
  EXPECT_EQ(first, "A I1\n\nB\nA I2\n\nB\n");
  EXPECT_EQ(write_file_of_two(), "A I1\n" + first + "\nB\nA I2\n" + first + "\nB\n");
}

}  // namespace
}  // namespace treeweft::testing
