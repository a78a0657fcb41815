#include "output.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "person_cache.h"
#include "settings.h"
#include "support.h"

namespace treeweft {
namespace {

using testing::read_file;
using testing::scoped_temp_dir;
using testing::write_file;

// The settings of a command line: -d, -n and -f, with the derived P.
void use_settings(int files_per_directory, int indivs_per_file,
                  const char* file_template = "%s.htm") {
  settings.files_per_directory = static_cast<int16_t>(files_per_directory);
  settings.indivs_per_file = static_cast<int16_t>(indivs_per_file);
  settings.indivs_per_directory =
      indivs_per_file != 0 ? files_per_directory * indivs_per_file : files_per_directory;
  settings.file_template = file_template;
}

std::string url_of(value v, record_type type, int doing_index) {
  interp.current_value = v;
  interp.current_type = type;
  interp.doing_index = static_cast<int16_t>(doing_index);
  std::string url = "left over";
  construct_url(url);
  return url;
}

std::string url_of(individual_record* r, int doing_index) {
  return individual_url(r, doing_index != 0);
}

std::string url_of(index_node* n, int doing_index) {
  value v{};
  v.index = n;
  return url_of(v, T_INDEX, doing_index);
}

std::set<std::string> files_under(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    names.insert(std::filesystem::relative(e.path(), dir).generic_string());
  }
  return names;
}

class OutputTest : public testing::database_test {
 protected:
  void TearDown() override { finish_individual_output(); }

  individual_record* person(int serial, const char* xref) {
    return testing::make_individual(xref, serial);
  }

  // An index node with the given children, linked as build_index links them.
  index_node* index_page(int id, std::initializer_list<index_node*> children) {
    index_node* n = db.index_nodes.make();
    n->id = id;
    index_node* prev = nullptr;
    for (index_node* c : children) {
      c->parent = n;
      c->prev = prev;
      (prev ? prev->next : n->children) = c;
      prev = c;
    }
    n->first = n->children->first;
    n->last = prev->last;
    return n;
  }
  index_node* leaf(individual_record* r) {
    index_node* n = db.index_nodes.make();
    n->first = n->last = r;
    return n;
  }
};

// The naming scheme: file created, URL from index pages and from individual
// pages, for each combination of subdirectories and shared files.
TEST_F(OutputTest, NamingScheme) {
  struct {
    int d, n;
    const char* f;
    int serial;
    const char* xref;
    const char* file;
    const char* from_index;
    const char* from_individual;
  } const cases[] = {
      // Defaults: P = 1000, N = 10.
      {100, 10, "%s.htm", 1, "I1", "d0001/s0000001.htm", "d0001/s0000001.htm#I1",
       "../d0001/s0000001.htm#I1"},
      {100, 10, "%s.htm", 10, "I7", "d0001/s0000001.htm", "d0001/s0000001.htm#I7",
       "../d0001/s0000001.htm#I7"},
      {100, 10, "%s.htm", 11, "I3", "d0001/s0000002.htm", "d0001/s0000002.htm#I3",
       "../d0001/s0000002.htm#I3"},
      {100, 10, "%s.htm", 999, "I40", "d0001/s0000100.htm", "d0001/s0000100.htm#I40",
       "../d0001/s0000100.htm#I40"},
      {100, 10, "%s.htm", 1000, "I41", "d0001/s0000100.htm", "d0001/s0000100.htm#I41",
       "../d0001/s0000100.htm#I41"},
      {100, 10, "%s.htm", 1001, "I42", "d0002/s0000101.htm", "d0002/s0000101.htm#I42",
       "../d0002/s0000101.htm#I42"},
      // Numbers beyond the zero-filled widths are written whole.
      {100, 10, "%s.htm", 12000001, "I9", "d12001/s1200001.htm", "d12001/s1200001.htm#I9",
       "../d12001/s1200001.htm#I9"},
      // -d 0 -n 0: a file per identifier, no subdirectories.
      {0, 0, "%s.htm", 1, "I1", "i1.htm", "i1.htm", "i1.htm"},
      // -d 0: shared files in the working directory.
      {0, 10, "%s.htm", 1, "I1", "s0000001.htm", "s0000001.htm#I1", "s0000001.htm#I1"},
      // -n 0: P = 100.
      {100, 0, "%s.htm", 150, "I9", "d0002/i9.htm", "d0002/i9.htm", "../d0002/i9.htm"},
      // -n 1: a file per serial number.
      {100, 1, "%s.htm", 1, "I1", "d0001/s0000001.htm", "d0001/s0000001.htm#I1",
       "../d0001/s0000001.htm#I1"},
      {100, 1, "%s.htm", 101, "I2", "d0002/s0000101.htm", "d0002/s0000101.htm#I2",
       "../d0002/s0000101.htm#I2"},
      // Serial 0 (no page): directory 1; file 1 when N >= 2, 0 when N = 1.
      {100, 10, "%s.htm", 0, "I5", "d0001/s0000001.htm", "d0001/s0000001.htm#I5",
       "../d0001/s0000001.htm#I5"},
      {100, 1, "%s.htm", 0, "I5", "d0001/s0000000.htm", "d0001/s0000000.htm#I5",
       "../d0001/s0000000.htm#I5"},
      // Upper case in the pattern and in identifiers: lower case up to "#".
      {100, 10, "%s.HTM", 1, "I12", "d0001/s0000001.htm", "d0001/s0000001.htm#I12",
       "../d0001/s0000001.htm#I12"},
      {0, 0, "%s.HTM", 1, "I12", "i12.htm", "i12.htm", "i12.htm"},
      {0, 0, "Page-%s%%.html", 1, "Ab", "page-ab%.html", "page-ab%.html", "page-ab%.html"},
      // Identifiers never steer a path; a fragment shows an identifier that
      // is not plain in its safe form, as the anchor does.
      {0, 0, "%s.htm", 1, "../../x", "~2e~2e~2f~2e~2e~2fx.htm", "~2e~2e~2f~2e~2e~2fx.htm",
       "~2e~2e~2f~2e~2e~2fx.htm"},
      {100, 0, "%s.htm", 1, "a/B", "d0001/a~2fb.htm", "d0001/a~2fb.htm", "../d0001/a~2fb.htm"},
      {100, 10, "%s.htm", 1, "a/B", "d0001/s0000001.htm", "d0001/s0000001.htm#a~2fB",
       "../d0001/s0000001.htm#a~2fB"},
      {0, 0, "%s.htm", 1, "", "~.htm", "~.htm", "~.htm"},
      {0, 0, "%s.htm", 1, nullptr, "~.htm", "~.htm", "~.htm"},
      {0, 10, "%s.htm", 1, nullptr, "s0000001.htm", "s0000001.htm#", "s0000001.htm#"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.n) + " " + c.f + " " +
                 std::to_string(c.serial) + " " + (c.xref ? c.xref : "(null)"));
    use_settings(c.d, c.n, c.f);
    individual_record* r = person(c.serial, c.xref);
    EXPECT_EQ(individual_file(r), c.file);
    EXPECT_EQ(url_of(r, 1), c.from_index);
    EXPECT_EQ(url_of(r, 0), c.from_individual);
  }
}

// An empty individual reference counts as serial 0 with an empty identifier,
// and as directory and file number 0.
TEST_F(OutputTest, EmptyIndividualReference) {
  struct {
    int d, n;
    const char* from_index;
    const char* from_individual;
  } const cases[] = {
      {100, 10, "d0000/s0000000.htm#", "../d0000/s0000000.htm#"},
      {0, 10, "s0000000.htm#", "s0000000.htm#"},
      {100, 0, "d0000/.htm", "../d0000/.htm"},
      {0, 0, ".htm", ".htm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.n));
    use_settings(c.d, c.n);
    EXPECT_EQ(url_of(static_cast<individual_record*>(nullptr), 1), c.from_index);
    EXPECT_EQ(url_of(static_cast<individual_record*>(nullptr), 0), c.from_individual);
  }
}

// individual_url gives what the interpreter's URL gives, absent individual
// included, and leaves its registers as they were: a chart or a search
// file asks for URLs in the middle of a page.
TEST_F(OutputTest, IndividualUrlLeavesTheRegisters) {
  use_settings(100, 10);
  index_node* n = db.index_nodes.make();
  for (individual_record* r : {person(12, "I12"), static_cast<individual_record*>(nullptr)}) {
    for (bool from_index : {true, false}) {
      interp.current_value.index = n;
      interp.current_type = T_INDEX;
      interp.doing_index = from_index ? 0 : 1;
      interp.current_url = "kept";
      const std::string url = individual_url(r, from_index);
      EXPECT_EQ(interp.current_type, T_INDEX);
      EXPECT_EQ(interp.current_value.index, n);
      EXPECT_EQ(interp.doing_index, from_index ? 0 : 1);
      EXPECT_EQ(interp.current_url, "kept");
      EXPECT_EQ(url, url_of(r, from_index ? 1 : 0));
    }
  }
}

// Index pages lie in the working directory: no "../" from any page.
TEST_F(OutputTest, IndexNames) {
  struct {
    const char* f;
    int id;
    const char* name;
  } const cases[] = {
      {"%s.htm", 0, "index.htm"},      {"%s.htm", 12, "ind0012.htm"},
      {"%s.htm", 9999, "ind9999.htm"}, {"%s.htm", 10000, "ind10000.htm"},
      {"%s.HTM", 0, "index.htm"},      {"x/%s", 1, "x/ind0001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + c.f);
    use_settings(100, 10, c.f);
    index_node* n = db.index_nodes.make();
    n->id = c.id;
    EXPECT_EQ(index_file(c.id), c.name);
    EXPECT_EQ(url_of(n, 1), c.name);
    EXPECT_EQ(url_of(n, 0), c.name);
  }
  EXPECT_EQ(url_of(static_cast<index_node*>(nullptr), 0), "");
  use_settings(100, 10, "%s.HTM");
  EXPECT_EQ(surname_file(), "surnames.htm");
}

TEST_F(OutputTest, UrlOfAnythingElseIsAnError) {
  settings.individual_template = "${x}\n";
  interp.template_start = interp.template_ = settings.individual_template;
  value v{};
  v.string = "text";
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(url_of(v, T_STRING, 0), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Output error: individual template line 1: Can only make a URL from an individual or "
            "index\n\n");
}

TEST(SafeName, MapsEveryUnsafeByte) {
  struct {
    const char* id;
    const char* name;
  } const cases[] = {
      {"I12", "I12"},
      {"a_b-9Z", "a_b-9Z"},
      {"../../x", "~2e~2e~2f~2e~2e~2fx"},
      {"a/b", "a~2fb"},
      {".hidden", "~2ehidden"},
      {"C:\\x y", "C~3a~5cx~20y"},
      {"\xe9t\xff", "~e9t~ff"},
      {"~", "~7e"},  // so that "~" followed by two hex digits is never ambiguous
      {"@#%", "~40~23~25"},
      {"", "~"},
      {nullptr, "~"},
      // Windows' device names, in any case, lose their first letter too.
      {"CON", "~43ON"},
      {"nul", "~6eul"},
      {"Aux", "~41ux"},
      {"prn", "~70rn"},
      {"COM1", "~43OM1"},
      {"lpt9", "~6cpt9"},
      {"CONX", "CONX"},
      {"COM", "COM"},
      {"COM10", "COM10"},
      {"NUL/", "NUL~2f"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id ? c.id : "(null)");
    EXPECT_EQ(safe_name(c.id), c.name);
  }
}

// Shared files: the first individual of a file creates it, the others append.
TEST_F(OutputTest, IndividualsShareFiles) {
  scoped_temp_dir dir;
  use_settings(100, 10);
  settings.individual_template = "<${@.XREF} ${@.&}>\n";
  write_file("stale", "");
  std::filesystem::create_directory("d0001");
  write_file("d0001/s0000001.htm", "from an earlier run\n");
  std::vector<std::string> ids;
  for (int s = 1; s <= 12; ++s)
    ids.push_back("I" + std::to_string(s));
  std::vector<individual_record*> people;
  for (int s = 1; s <= 12; ++s)
    people.push_back(person(s, ids[s - 1].c_str()));

  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ::testing::internal::CaptureStderr();
    for (individual_record* r : people)
      output_individual(r);
    finish_individual_output();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Creating d0001/s0000001.htm\nCreating d0001/s0000002.htm\n");
    std::string first;
    for (int s = 1; s <= 10; ++s) {
      first += "<I" + std::to_string(s) + " ../d0001/s0000001.htm#I" + std::to_string(s) + ">\n";
    }
    EXPECT_EQ(read_file("d0001/s0000001.htm"), first);
    EXPECT_EQ(read_file("d0001/s0000002.htm"),
              "<I11 ../d0001/s0000002.htm#I11>\n<I12 ../d0001/s0000002.htm#I12>\n");
    EXPECT_EQ(files_under("."), (std::set<std::string>{"stale", "d0001", "d0001/s0000001.htm",
                                                       "d0001/s0000002.htm"}));
  }
}

// Out of order, an individual of a file already left is appended to it.
TEST_F(OutputTest, AppendsAfterAnotherFile) {
  scoped_temp_dir dir;
  use_settings(0, 10);
  settings.individual_template = "${@.XREF}\n";
  ::testing::internal::CaptureStderr();
  output_individual(person(1, "A"));
  output_individual(person(11, "B"));
  output_individual(person(2, "C"));
  output_individual(person(12, "D"));
  finish_individual_output();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Creating s0000001.htm\nCreating s0000002.htm\n");
  EXPECT_EQ(read_file("s0000001.htm"), "A\nC\n");
  EXPECT_EQ(read_file("s0000002.htm"), "B\nD\n");
}

TEST_F(OutputTest, OwnFilePerIndividual) {
  scoped_temp_dir dir;
  settings.individual_template = "${@.XREF}\n";
  struct {
    int d, n;
    std::set<std::string> files;
    const char* messages;
  } const cases[] = {
      {0, 0, {"i1.htm", "i2.htm"}, "Creating i1.htm\nCreating i2.htm\n"},
      {100,
       0,
       {"d0001", "d0001/i1.htm", "d0001/i2.htm"},
       "Creating d0001/i1.htm\nCreating d0001/i2.htm\n"},
      {100,
       1,
       {"d0001", "d0001/s0000001.htm", "d0001/s0000002.htm"},
       "Creating d0001/s0000001.htm\nCreating d0001/s0000002.htm\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.d) + " " + std::to_string(c.n));
    std::filesystem::remove_all("d0001");
    std::filesystem::remove("i1.htm");
    std::filesystem::remove("i2.htm");
    output = output_state{};  // a fresh run: no directory made yet
    use_settings(c.d, c.n);
    ::testing::internal::CaptureStderr();
    output_individual(person(1, "I1"));
    output_individual(person(2, "I2"));
    finish_individual_output();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.messages);
    EXPECT_EQ(files_under("."), c.files);
  }
}

// Hostile identifiers with -n 0 create nothing outside the working
// directory and no hidden file; the link names the file written.
TEST_F(OutputTest, HostileIdentifiersStayInside) {
  scoped_temp_dir outer;
  std::filesystem::create_directories("a/work");
  std::filesystem::current_path("a/work");
  settings.individual_template = "${@.&}\n";
  const char* ids[] = {"../../x", "../y", "/etc/z", ".hidden", "a/b", ".."};
  for (int p : {0, 100}) {
    SCOPED_TRACE(p);
    use_settings(p, 0);
    ::testing::internal::CaptureStderr();
    int s = 0;
    for (const char* id : ids)
      output_individual(person(++s, id));
    finish_individual_output();
    ::testing::internal::GetCapturedStderr();
  }
  std::set<std::string> expected;
  for (const char* id : ids) {
    std::string name = safe_name(id) + ".htm";
    for (char& c : name)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    expected.insert(name);
    expected.insert("d0001/" + name);
    EXPECT_EQ(read_file(name), name + "\n");
  }
  expected.insert("d0001");
  EXPECT_EQ(files_under("."), expected);
  std::set<std::string> everything{"a", "a/work"};
  for (const std::string& name : expected)
    everything.insert("a/work/" + name);
  EXPECT_EQ(files_under(outer.path()), everything);
}

// Identifiers that differ only in the case of letters would meet in one
// lower-case file with -n 0: each twin writes its upper-case letters as
// escapes, in its page name, its links and its include names alike.
// Identifiers without a twin keep their names; fragments keep the case.
TEST_F(OutputTest, CaseTwinsGetFilesOfTheirOwn) {
  struct {
    const char* xref;
    const char* base;  // the page's base name and that of its includes
  } const cases[] = {
      {"I1", "~491"}, {"i1", "i1"},       {"Ab", "~41b"},   {"aB", "a~42"}, {"AB", "~41~42"},
      {"Cd", "Cd"},   {"a/B", "a~2f~42"}, {"a/b", "a~2fb"}, {"I1", "~491"},  // the same identifier
                                                                             // twice is no twin of
                                                                             // itself
  };
  for (const auto& c : cases)
    db.all_individuals.push_back(person(1, c.xref));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    EXPECT_EQ(identifier_base_name(c.xref), c.base);
    use_settings(0, 0);
    std::string file = c.base;
    for (char& ch : file)
      ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    file += ".htm";
    individual_record* r = person(1, c.xref);
    EXPECT_EQ(individual_file(r), file);
    EXPECT_EQ(url_of(r, 1), file);
    use_settings(0, 10);
    EXPECT_EQ(url_of(r, 1), std::string("s0000001.htm#") + shown_identifier(c.xref));
  }
  std::set<std::string> files;
  use_settings(0, 0);
  for (individual_record* r : db.all_individuals)
    files.insert(individual_file(r));
  EXPECT_EQ(files.size(), std::size(cases) - 1);
}

// A person whose identifier Windows keeps for a device (CON, NUL, ...) gets
// the safe form in page name, links and includes, on every system, so that
// a site made anywhere can be unpacked on Windows.
TEST_F(OutputTest, DeviceNamesGetTheSafeForm) {
  struct {
    const char* xref;
    const char* file;  // with -n 0
  } const cases[] = {
      {"CON", "~43on.htm"},   {"nul", "~6eul.htm"},       {"Com3", "~43om3.htm"},
      {"LPT1", "~4cpt1.htm"}, {"CONSOLE", "console.htm"},
  };
  for (const auto& c : cases)
    db.all_individuals.push_back(person(1, c.xref));
  use_settings(0, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    individual_record* r = person(1, c.xref);
    EXPECT_EQ(individual_file(r), c.file);
    EXPECT_EQ(url_of(r, 1), c.file);
  }
}

// The cached URLs and displayed names are the texts worked out without the
// cache, in every naming scheme, for plain, case-twin and unsafe
// identifiers, names with runs of blanks and people without a name.
TEST_F(OutputTest, PersonCacheGivesWhatIsWorkedOutWithoutIt) {
  const char* const xrefs[] = {"I1", "i1", "a/b", "I4", nullptr, "I6"};
  const char* const names[] = {"John  SMITH ", "  a   b  ", nullptr, "", "x", "Jos\xC3\xA9  <&>"};
  for (size_t i = 0; i < std::size(xrefs); ++i) {
    individual_record* r = person(static_cast<int>(i + 1), xrefs[i]);
    if (names[i]) {
      r->personal_name = db.names.make();
      r->personal_name->name = db.texts.copy(names[i]);
    }
    db.all_individuals.push_back(r);
  }
  // I6 is the child of I1 and i1.
  family_record* parents = db.families.make();
  parents->husband = db.xrefs.make();
  parents->husband->pointer.individual = db.all_individuals[0];
  parents->wife = db.xrefs.make();
  parents->wife->pointer.individual = db.all_individuals[1];
  db.all_individuals[5]->famc = db.xrefs.make();
  db.all_individuals[5]->famc->pointer.family = parents;
  individual_record* outsider = person(0, "I9");  // not in name order
  struct {
    int files_per_directory, indivs_per_file;
    const char* file_template;
    bool stable_names;
  } const schemes[] = {{100, 10, "%s.htm", false},
                       {0, 0, "%s.HTM", false},
                       {2, 0, "%s.htm", false},
                       {0, 1, "p%s", false},
                       {0, 0, "%s.htm", true}};
  for (const auto& scheme : schemes) {
    SCOPED_TRACE(scheme.file_template);
    use_settings(scheme.files_per_directory, scheme.indivs_per_file, scheme.file_template);
    // -u counts a UTF-8 sequence as one character of a chart's column.
    settings.convert_to_utf8 = scheme.indivs_per_file == 0;
    settings.stable_names = scheme.stable_names;
    forget_person_cache();
    // The selectors that the cache answers, as texts.
    auto selected = [](individual_record* r) {
      std::string texts;
      for (const char* name : {"NAME", "XREF", "FATHER", "MOTHER"}) {
        interp.current_value.indiv = r;
        interp.current_type = T_INDIV;
        indiv_select(name);
        texts += interp.current_type == T_STRING
                     ? std::string(interp.current_value.string)
                     : std::to_string(reinterpret_cast<uintptr_t>(interp.current_value.indiv));
        texts += '|';
      }
      return texts;
    };
    std::vector<std::string> expected;
    for (individual_record* r : db.all_individuals) {
      for (bool from_index : {true, false})
        expected.push_back(uncached_individual_url(r, from_index));
      expected.push_back(std::to_string(displayed_name(r, nullptr)));
      expected.push_back(selected(r));
    }
    prepare_person_cache();
    std::vector<std::string> cached;
    for (individual_record* r : db.all_individuals) {
      EXPECT_NE(person_cache_entry(r), nullptr);
      for (bool from_index : {true, false})
        cached.push_back(url_of(r, from_index ? 1 : 0));
      cached.push_back(std::to_string(displayed_name(r, nullptr)));
      cached.push_back(selected(r));
    }
    EXPECT_EQ(cached, expected);
    EXPECT_EQ(person_cache_entry(outsider), nullptr);
    EXPECT_EQ(url_of(outsider, 1), uncached_individual_url(outsider, true));
  }
  EXPECT_EQ(std::string(person_cache_entry(db.all_individuals[0])->name), "John  SMITH ");
  for (auto [r, shown] : {std::pair{db.all_individuals[0], "John SMITH "},
                          std::pair{db.all_individuals[1], " a b "}}) {
    page_stream out;
    EXPECT_EQ(displayed_name(r, &out), std::strlen(shown));
    EXPECT_EQ(std::string(out.bytes()), shown);
  }
}

// Enough people that the preparation splits them between threads: the
// shares give the entries and case twins that one thread gives, twins that
// lie far apart in name order included.
TEST_F(OutputTest, PersonCacheMadeInSharesMatchesOneThread) {
  const size_t count = 40000;
  std::vector<std::string> xrefs;
  for (size_t i = 0; i < count; ++i)
    xrefs.push_back("I" + std::to_string(i));
  xrefs[3] = "Twin";
  xrefs[count - 3] = "tWIN";
  xrefs[20000] = "I3";  // the same identifier twice is no twin of itself
  xrefs[5] = "a/b";
  for (size_t i = 0; i < count; ++i) {
    individual_record* r = person(static_cast<int>(i + 1), db.texts.copy(xrefs[i].c_str()));
    r->personal_name = db.names.make();
    r->personal_name->name = db.texts.copy(("N  " + xrefs[i]).c_str());
    db.all_individuals.push_back(r);
  }
  for (int files : {0, 10}) {
    SCOPED_TRACE(files);
    use_settings(0, files);
    forget_identifier_names();
    forget_person_cache();
    std::vector<std::string> expected;
    for (individual_record* r : db.all_individuals)
      expected.push_back(uncached_individual_url(r, true) + " " + identifier_base_name(r->xref));
    forget_identifier_names();
    settings.threads = 8;
    prepare_person_cache();
    std::vector<std::string> cached;
    for (individual_record* r : db.all_individuals) {
      const person_entry* e = person_cache_entry(r);
      ASSERT_NE(e, nullptr);
      cached.push_back(std::string(e->url, e->url_length) + " " + identifier_base_name(r->xref));
    }
    EXPECT_EQ(cached, expected);
    EXPECT_EQ(identifier_base_name("tWIN"), "t~57~49~4e");
    EXPECT_EQ(identifier_base_name("I3"), "I3");
    EXPECT_EQ(std::string(person_cache_entry(db.all_individuals[7])->name), "N  I7");
  }
}

// Names too long for a file system are cut, never inside an escape, and end
// in "~~" and a hash of the whole identifier; every page can then be
// written and is found by its link.
TEST_F(OutputTest, LongIdentifiersAreCutWithAHash) {
  scoped_temp_dir dir;
  use_settings(0, 0);
  settings.individual_template = "${@.XREF}\n";
  const std::string plain_limit(200, 'x');
  const std::string ids[] = {
      plain_limit + "y",        std::string(10000, 'a'), std::string(10000, 'a') + "b",
      std::string(100000, 'Z'), std::string(90, '\xe9'), "ab" + std::string(70, '/'),
  };
  EXPECT_EQ(identifier_base_name(plain_limit.c_str()), plain_limit);
  std::set<std::string> bases;
  int serial = 0;
  for (const std::string& id : ids) {
    SCOPED_TRACE(id.substr(0, 12) + "... " + std::to_string(id.size()));
    std::string base = identifier_base_name(id.c_str());
    std::string safe = safe_name(id.c_str());
    ASSERT_GT(base.size(), 18u);
    std::string prefix = base.substr(0, base.size() - 18);
    EXPECT_LE(prefix.size(), 160u);
    EXPECT_GE(prefix.size(), 158u);
    EXPECT_EQ(safe.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(base.substr(prefix.size(), 2), "~~");
    EXPECT_EQ(base.find_first_not_of("0123456789abcdef", prefix.size() + 2), std::string::npos);
    bases.insert(base);

    individual_record* r = person(++serial, id.c_str());
    ::testing::internal::CaptureStderr();
    output_individual(r);
    finish_individual_output();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Creating " + individual_file(r) + "\n");
    EXPECT_EQ(read_file(url_of(r, 1)), std::string(shown_identifier(id.c_str())) + "\n");
  }
  EXPECT_EQ(bases.size(), std::size(ids));
}

// An identifier that is not plain is shown in its safe form wherever a page
// shows it, so that it can neither end an attribute nor add a GENDEX field,
// and links still meet their anchors.
TEST_F(OutputTest, IdentifiersThatAreNotPlainAreShownSafe) {
  use_settings(100, 10);
  struct {
    const char* xref;
    const char* shown;
  } const cases[] = {
      {"I_1-x", "I_1-x"}, {"x\" onmouseover=\"alert(1)", "x~22~20onmouseover~3d~22alert~281~29"},
      {"a|b", "a~7cb"},   {"<b>", "~3cb~3e"},
      {"", "~"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xref);
    value root{};
    root.indiv = person(1, c.xref);
    EXPECT_EQ(
        testing::run_template("<A NAME=\"${@.XREF}\" HREF=\"${@.&}\">", root, T_INDIV),
        std::string("<A NAME=\"") + c.shown + "\" HREF=\"../d0001/s0000001.htm#" + c.shown + "\">");
  }
}

TEST_F(OutputTest, IndividualFileThatCannotBeOpened) {
  scoped_temp_dir dir;
  use_settings(100, 10);
  settings.individual_template = "!INCREMENT pages\n${@.XREF}\n";
  write_file("d0001", "a file where the directory would go");
  ::testing::internal::CaptureStderr();
  output_individual(person(1, "I1"));
  output_individual(person(2, "I2"));
  finish_individual_output();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Creating d0001/s0000001.htm\n"
            "Failed to create individual file d0001/s0000001.htm: Not a directory\n"
            "Failed to create individual file d0001/s0000001.htm: Not a directory\n");
  // Known before rendering, as when the file was opened first: the template
  // did not run, and the run will end with status 1.
  EXPECT_EQ(get_variable("pages"), 0);
  EXPECT_EQ(output_status(), 1);
}

// Index pages in pre-order; each runs with its first child as root and with
// doing_index set, so links carry no "../".
TEST_F(OutputTest, IndexPagesInPreOrder) {
  scoped_temp_dir dir;
  use_settings(100, 10);
  settings.index_template = "${@.FIRST.XREF} ${@.FIRST.&} ${@.PARENT.&}\n";
  std::vector<individual_record*> p;
  const char* ids[] = {"A", "B", "C", "D", "E"};
  for (int i = 0; i < 5; ++i)
    p.push_back(person(i + 1, ids[i]));
  // root 0 -> 1 (2 (A, B), 3 (C)), 4 (D, E)
  index_node* n2 = index_page(2, {leaf(p[0]), leaf(p[1])});
  index_node* n3 = index_page(3, {leaf(p[2])});
  index_node* n1 = index_page(1, {n2, n3});
  index_node* n4 = index_page(4, {leaf(p[3]), leaf(p[4])});
  index_node* root = index_page(0, {n1, n4});

  ::testing::internal::CaptureStderr();
  output_index(root);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Creating index.htm\nCreating ind0001.htm\nCreating ind0002.htm\n"
            "Creating ind0003.htm\nCreating ind0004.htm\n");
  EXPECT_EQ(read_file("index.htm"), "A d0001/s0000001.htm#A index.htm\n");
  EXPECT_EQ(read_file("ind0001.htm"), "A d0001/s0000001.htm#A ind0001.htm\n");
  EXPECT_EQ(read_file("ind0003.htm"), "C d0001/s0000001.htm#C ind0003.htm\n");
  EXPECT_EQ(read_file("ind0004.htm"), "D d0001/s0000001.htm#D ind0004.htm\n");
  EXPECT_EQ(interp.doing_index, 0);

  // A page that cannot be opened takes its subtree with it.
  for (const auto& e : std::filesystem::directory_iterator("."))
    std::filesystem::remove_all(e);
  std::filesystem::create_directory("ind0001.htm");
  ::testing::internal::CaptureStderr();
  output_index(root);
  EXPECT_EQ(
      ::testing::internal::GetCapturedStderr(),
      "Creating index.htm\nCreating ind0001.htm\nFailed to create index file ind0001.htm: Is a directory\n"
      "Creating ind0004.htm\n");
  EXPECT_EQ(files_under("."), (std::set<std::string>{"index.htm", "ind0001.htm", "ind0004.htm"}));

  // A leaf has no page.
  ::testing::internal::CaptureStderr();
  output_index(n2->children);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(OutputTest, SurnamePage) {
  scoped_temp_dir dir;
  use_settings(100, 10, "%s.HTM");
  settings.surname_template = "${@.FIRST.XREF} ${@.FIRST.&}\n";
  index_node* entry = leaf(person(3, "S3"));
  ::testing::internal::CaptureStderr();
  output_surnames(entry);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Creating surnames.htm\n");
  EXPECT_EQ(read_file("surnames.htm"), "S3 d0001/s0000001.htm#S3\n");
  EXPECT_EQ(interp.doing_index, 0);

  std::filesystem::remove("surnames.htm");
  std::filesystem::create_directory("surnames.htm");
  ::testing::internal::CaptureStderr();
  output_surnames(entry);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Creating surnames.htm\nFailed to create surnames file surnames.htm: Is a directory\n");
}

}  // namespace
}  // namespace treeweft
