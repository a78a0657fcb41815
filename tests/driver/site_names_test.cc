// The file names of the modern site's family and source pages when several
// records want one file: told apart in key order, whatever the input order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "driver.h"
#include "settings.h"
#include "site_pages.h"
#include "support.h"

namespace treeweft::testing {
namespace {

// Identifiers of more than 80 letters share their stem; these also share
// the hash folder of their whole text.
std::vector<std::string> identifiers_of_one_file(const std::string& head, size_t count) {
  // The head letter and 85 x's make 86 characters, so the numbers appended below come after the
  // letters that shape the stem.
  const std::string prefix = head + std::string(85, 'x');
  std::map<std::string, std::vector<std::string>> by_folder;
  // Counts up until one folder has collected `count` identifiers, the only way out of the loop.
  // The size is compared after an insertion, so count must be at least 1.
  for (int i = 0;; ++i) {
    std::string id = prefix + std::to_string(i);
    std::vector<std::string>& ids = by_folder[hash_folder(id)];
    ids.push_back(id);
    if (ids.size() == count)
      return ids;
  }
}

TEST(SiteNames, RecordsOfOneFileAreNumberedInKeyOrder) {
  std::vector<std::string> families = identifiers_of_one_file("F", 3);
  std::vector<std::string> sources = identifiers_of_one_file("S", 3);
  // The input lists them backwards.
  std::string text =
      "0 HEAD\n1 CHAR ASCII\n0 @I1@ INDI\n1 NAME Ann /Doe/\n1 BIRT\n2 DATE 1800\n1 DEAT Y\n";
  for (auto f = families.rbegin(); f != families.rend(); ++f)
    text += "1 FAMS @" + *f + "@\n";
  for (auto s = sources.rbegin(); s != sources.rend(); ++s)
    text += "1 SOUR @" + *s + "@\n";
  for (auto f = families.rbegin(); f != families.rend(); ++f)
    text += "0 @" + *f + "@ FAM\n1 HUSB @I1@\n";
  for (auto s = sources.rbegin(); s != sources.rend(); ++s)
    text += "0 @" + *s + "@ SOUR\n1 TITL T\n";
  text += "0 TRLR\n";

  // One thread and four must give the same names; the text is built once, so both passes read the
  // same input.
  for (const char* jobs : {"1", "4"}) {
    SCOPED_TRACE(jobs);
    scoped_temp_dir dir;
    reset_run_state();
    char program[] = "treeweft", m[] = "-m", j[] = "-j", quiet[] = "-q";
    std::string jobs_text = jobs;
    char* argv[] = {program, m, j, jobs_text.data(), quiet, nullptr};
    scan_options(5, argv, "treeweft");
    derive_settings();
    FILE* f = stream_of(text);
    ASSERT_NE(f, nullptr);
    read_input(f, "names.ged");
    std::fclose(f);
    end_of_input();
    prepare_records();
    gather_site_pages();

    // Keyed by identifier, so the checks don't depend on the order in which the site lists its
    // pages.
    std::map<std::string, std::string> family_files, source_files;
    for (const site_family& s : site.families)
      family_files[s.family->xref] = s.file;
    for (const auto& s : site.sources)
      source_files[s->source->xref] = s->pages.front().file;
    // Checked before the lookups below, where operator[] on a missing identifier would quietly add
    // an empty name.
    ASSERT_EQ(family_files.size(), 3u);
    ASSERT_EQ(source_files.size(), 3u);
    // The identifiers were collected in counting order, but the expected order is that of text,
    // where a number 10 sorts before 9. After sorting, index 0 is the record that keeps the
    // unnumbered file name.
    std::sort(families.begin(), families.end());
    std::sort(sources.begin(), sources.end());
    const std::string family_stem = family_files[families[0]];
    const std::string source_stem = source_files[sources[0]];
    // Cuts the extension: if the first file is x.htm, the next two must be x~2.htm and x~3.htm.
    const std::string family_base = family_stem.substr(0, family_stem.rfind('.'));
    const std::string source_base = source_stem.substr(0, source_stem.rfind('.'));
    EXPECT_EQ(family_files[families[1]], family_base + "~2.htm");
    EXPECT_EQ(family_files[families[2]], family_base + "~3.htm");
    EXPECT_EQ(source_files[sources[1]], source_base + "~2.htm");
    EXPECT_EQ(source_files[sources[2]], source_base + "~3.htm");
    // rfind with position 0 matches only at the start, which makes this a prefix test.
    EXPECT_EQ(family_stem.rfind("families/" + hash_folder(families[0]), 0), 0u) << family_stem;
  }
  reset_run_state();
}

}  // namespace
}  // namespace treeweft::testing
