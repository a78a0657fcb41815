// Which templates let pages be written in any order, and which includes may
// read a file the run writes.
#include "template_analysis.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "builtin_templates.h"
#include "driver.h"
#include "modern.h"
#include "output.h"
#include "platform.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

class TemplateAnalysis : public ::testing::Test {
 protected:
  // These tests assign global settings, and one leaves settings.individual_template pointing into
  // a string that dies with its loop, so the state is cleared after a test as well as before it.
  void SetUp() override { reset_all(); }
  void TearDown() override { reset_all(); }
};

TEST_F(TemplateAnalysis, WhatCarriesFromOnePageToTheNext) {
  struct {
    const char* text;
    bool independent;
  } const cases[] = {
      {"plain text, no commands\n", true},
      {"<A HREF=\"${@.&}\">${@.NAME}</A> costs $$5\n", true},
      {"!RESET i\n!WHILE @.FAMS[i]\n${i}\n!INCREMENT i\n!END\n", true},
      {"!IF @.TITLE\nt\n!ELSE\nu\n!ENDIF\n", true},
      {"!IF @\n!RESET n\n!ENDIF\n!INCREMENT n\n", true},  // RESET acts while suppressed
      {"!INCLUDE @.inc\n!NEXT\n!PEDIGREE @.FATHER\n", true},
      // A variable touched before its reset counts across pages.
      {"!INCREMENT n\nPage ${n}\n", false},
      {"${n}\n!RESET n\n", false},
      {"!WHILE @.EVENT[i]\n!RESET i\n!END\n", false},
      {"!RESET i\n${@.EVENT[j]}\n", false},
      // The value the last expression left, from the page before.
      {"${}\n", false},
      {"$ alone\n", false},
      {"${&}\n", false},
      {"$[1]\n", false},
      {"!IF\n!ENDIF\n", false},
      // Open or mismatched regions, unknown and malformed lines.
      {"!IF @\nnever closed\n", false},
      {"!WHILE @\n!ENDIF\n", false},
      {"!ENDIF\n", false},
      {"!ELSE\n", false},
      {"!WHILE @\n!IF @\n!END\n!ENDIF\n", false},
      {"!if @\n", false},
      {"!RESET i \n", false},
      {"!ENDIF", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Order within the text decides the answer. "!RESET i" ahead of "!WHILE @.FAMS[i]" gives true,
    // while "${n}" ahead of "!RESET n" gives false, although both templates reset their counter.
    EXPECT_EQ(template_is_independent(c.text, nullptr), c.independent);
  }
}

// A text too long to keep is read a window of steps at a time: what lies
// beyond the first windows counts as much as what lies in them.
TEST_F(TemplateAnalysis, LongTextsAreReadToTheirEnd) {
  std::string body;
  while (body.size() < (size_t{3} << 20))
    body += "!RESET i\n${@.NAME} and ${i} then text\n";
  struct {
    const char* tail;
    bool independent;
  } const cases[] = {
      {"the end\n", true},
      {"!INCREMENT n\n", false},
      {"!IF @\n", false},
      {"${}\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tail);
    const std::string text = body + c.tail;
    EXPECT_EQ(template_is_independent(text.c_str(), nullptr), c.independent);
  }
}

TEST_F(TemplateAnalysis, BuiltInTemplatesAreIndependent) {
  // The individual template is joined in two forms, and a line that carries state over could sit
  // in just one of them, so both are tried.
  for (bool subdirectories : {false, true}) {
    EXPECT_TRUE(template_is_independent(join_individual_template(subdirectories), nullptr));
  }
  EXPECT_TRUE(template_is_independent(builtin_index_template, nullptr));
  EXPECT_TRUE(template_is_independent(builtin_surname_template, nullptr));
}

// Makes one token per character, so "ind" gives three tokens and "" an empty pattern.
name_pattern literal(const char* text) {
  name_pattern p;
  for (const char* c = text; *c; ++c)
    p.push_back({name_token::literal, *c});
  return p;
}

// Appends one wildcard and then the literal tail. It returns the pattern, so calls can nest: p/
// with any, "/" and any again comes to five tokens.
name_pattern with(name_pattern p, name_token::kind_type kind, const char* tail = "") {
  p.push_back({kind, 0});
  name_pattern rest = literal(tail);
  p.insert(p.end(), rest.begin(), rest.end());
  return p;
}

TEST_F(TemplateAnalysis, PatternsMeet) {
  using k = name_token;
  // The rows fix what each wildcard may stand for. Letter case is ignored; digits needs at least
  // one digit; any needs at least one character and does not cross a "/"; identifier may be empty
  // but cannot supply ".treeweft".
  struct {
    name_pattern a, b;
    bool meet;
  } const cases[] = {
      {literal("index.htm"), literal("INDEX.HTM"), true},
      {literal("index.htm"), literal("index.html"), false},
      {with(literal("ind"), k::digits, ".htm"), literal("ind0012.htm"), true},
      {with(literal("ind"), k::digits, ".htm"), literal("ind.htm"), false},
      {with(literal("ind"), k::digits, ".htm"), literal("indx.htm"), false},
      {with({}, k::any, ".inc"), with({}, k::any, ".htm"), false},
      {with({}, k::any, ".inc"), with({}, k::any, ".INC"), true},
      {with({}, k::any, ".htm"), with(literal("d"), k::digits, "/s1.htm"), false},
      {with({}, k::identifier, "index.htm"), literal("index.htm"), true},
      {with({}, k::identifier, ".inc"), with(literal(".treeweft"), k::any), false},
      {with({}, k::any, "index.htm"), literal("index.htm"), false},
      {with(with(literal("p/"), k::any, "/"), k::any), literal("p/3f/i12.htm"), true},
  };
  for (const auto& c : cases) {
    // Meeting is symmetric, so each pair is tried both ways round; code that expanded wildcards on
    // one side only would fail here.
    EXPECT_EQ(patterns_meet(c.a, c.b), c.meet);
    EXPECT_EQ(patterns_meet(c.b, c.a), c.meet);
  }
}

// Includes relative to the working directory, which is also the site.
TEST_F(TemplateAnalysis, IncludesOfFilesTheRunWrites) {
  scoped_temp_dir dir;
  std::filesystem::create_directory("pictures");
  std::filesystem::create_directory("elsewhere");
  write_file("elsewhere/footer.htm", "");
  // A link's target is read from the link's own folder, so this one leads to index.htm in the
  // site, a page that need not exist yet.
  std::filesystem::create_symlink("../index.htm", "pictures/I1.jpg");
  std::filesystem::create_symlink("elsewhere", "outside");
  struct {
    const char* include;
    const char* file_template;
    bool independent;
  } const cases[] = {
      {"@.inc", "%s.htm", true},
      {"@.img", "%s.htm", true},
      {"footer.html", "%s.htm", true},
      {"elsewhere/footer.htm", "%s.htm", true},
      {"/etc/hostname", "%s.htm", true},
      {"index.htm", "%s.htm", false},
      {"./d0001/../INDEX.HTM", "%s.htm", false},
      {"ind0003.htm", "%s.htm", false},
      {"surnames.htm", "%s.htm", false},
      {"GENDEX.txt", "%s.htm", false},
      {"d0001/s0000001.htm", "%s.htm", false},
      {"@.inc", "%s.inc", false},           // -f makes pages of the same shape
      {"@@.inc", "%s.inc", true},           // "@@" is an "@", in no page's name
      {"pictures/@.jpg", "%s.htm", false},  // a link there leads to a page
      {"pictures/@.png", "%s.htm", true},
      {"@/face.jpg", "%s.htm", false},  // the folder is anyone's guess
      {"outside/footer.htm", "%s.htm", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.include);
    std::string text = std::string("!INCLUDE ") + c.include + "\n";
    // The setting holds a bare pointer into text, which therefore has to live until
    // pages_are_independent has returned.
    settings.individual_template = text.c_str();
    settings.file_template = c.file_template;
    // Both counts stay the same for all rows, so only the include and file_template vary.
    settings.indivs_per_file = 10;
    settings.indivs_per_directory = 1000;
    // "./d0001/../INDEX.HTM" has to be recognised as index.htm even though no d0001 folder exists
    // at this point.
    EXPECT_EQ(pages_are_independent(), c.independent);
  }
}

TEST_F(TemplateAnalysis, IncludesBesideASiteElsewhere) {
  scoped_temp_dir dir;
  std::filesystem::create_directory("site");
  // Once pages go to "site", a plain index.htm in the working directory is no longer one of them,
  // but site/index.htm is.
  settings.output_directory = "site";
  settings.individual_template = "!INCLUDE index.htm\n";
  EXPECT_TRUE(pages_are_independent());
  settings.individual_template = "!INCLUDE site/index.htm\n";
  EXPECT_FALSE(pages_are_independent());
}

// A folder whose name no ANSI code page of Windows has.
TEST_F(TemplateAnalysis, IncludesBesideASiteOfAnyName) {
  scoped_temp_dir dir;
  ASSERT_EQ(make_folder("\u0141\u00f3d\u017a"), 0);
  settings.output_directory = "\u0141\u00f3d\u017a";
  settings.individual_template = "!INCLUDE index.htm\n";
  EXPECT_TRUE(pages_are_independent());
  settings.individual_template = "!INCLUDE \u0141\u00f3d\u017a/index.htm\n";
  EXPECT_FALSE(pages_are_independent());
}

}  // namespace
}  // namespace treeweft::testing
