// Helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "database.h"
#include "gedcom.h"
#include "interpret.h"

namespace treeweft::testing {

/// Gives every subsystem a fresh state: settings, driver, reader, database,
/// interpreter registers, page files, include listings. Call from SetUp.
void reset_all();

/// A test that starts from a fresh state of every subsystem and builds its
/// records in db.
class database_test : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
};

/// A new individual with this identifier and serial number, in no list yet.
individual_record* make_individual(const char* xref, int serial = 0);

/// A stream open for reading that holds text; null when none can be made.
FILE* stream_of(const std::string& text);

/// Reads GEDCOM text as one input named `name`; returns the first level-0 node.
node* read_text(const std::string& text, const char* name = "test.ged");

/// Reads GEDCOM text and builds and links the records.
void load_database(const std::string& text);

/// Runs template text against root (of type type) and returns what it wrote.
std::string run_template(const char* text, value root, record_type type);

/// The individual with the given identifier, or null.
individual_record* find_individual(const char* xref);

/// A fresh temporary directory that is the working directory while the
/// object lives.
class scoped_temp_dir {
 public:
  scoped_temp_dir();
  ~scoped_temp_dir();
  scoped_temp_dir(const scoped_temp_dir&) = delete;
  scoped_temp_dir& operator=(const scoped_temp_dir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

/// The whole contents of a file, or "" when it cannot be read.
std::string read_file(const std::string& path);
/// Writes text to a file, replacing it.
void write_file(const std::string& path, const std::string& text);

}  // namespace treeweft::testing
