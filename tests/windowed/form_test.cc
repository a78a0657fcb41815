/*
 * Checks the path from a filled-in form to a treeweft command. plan_run takes the form's choices,
 * the option letters the driver offers and a base folder, and fills a run_plan; the tests compare
 * its argument list whole, so order counts as well as content. command_line_text then turns a plan
 * into shell text. The remaining tests cover the kind of site a folder holds, the default output
 * folder and the letters found in help text. Only the folder test creates files.
 */
#include "form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace treeweft::windowed {
namespace {

using arguments = std::vector<std::string>;

// Every option the form can use.
const char all_options[] = "HvcdfgiknpsStTwlyANLuxeoqkrm";

// The classic site of royal92.ged: each case adds its choices to it.
form_choices royal() {
  form_choices c;
  c.inputs = {"/x/royal92.ged"};
  // A new form has modern on, so it is switched off here. Privacy keeps its default, which is
  // where "-l living" in the expected lists comes from.
  c.modern = false;
  return c;
}

TEST(Form, ANewFormIsTheModernSite) {
  form_choices choices;
  choices.inputs = {"/x/royal92.ged"};
  run_plan plan;
  std::string err;
  ASSERT_TRUE(plan_run(choices, all_options, "/home/ann", &plan, &err)) << err;
  // No "-l living" here, although that is the default privacy: -m already implies it.
  EXPECT_EQ(plan.arguments, (arguments{"-o", "/x/royal92", "-m", "/x/royal92.ged"}));
}

TEST(Form, KindOfSiteInAFolder) {
  const std::string dir = ::testing::TempDir() + "/site-kind";
  // Files left by an earlier run would spoil the first expectation, which needs a folder without a
  // site.
  std::filesystem::remove_all(dir);
  // The empty search folder must not count as a modern site by itself. It also has to exist before
  // search.js is written, since ofstream makes no folders.
  std::filesystem::create_directories(dir + "/search");
  EXPECT_EQ(site_kind_in(dir), site_kind::none);
  EXPECT_EQ(site_kind_in(dir + "/missing"), site_kind::none);
  // The unnamed stream is closed at the end of the statement, so the file is complete before the
  // next check.
  std::ofstream(dir + "/index.htm") << "x";
  EXPECT_EQ(site_kind_in(dir), site_kind::classic);
  std::ofstream(dir + "/search/search.js") << "x";
  // Both files are present now, and search.js outweighs index.htm.
  EXPECT_EQ(site_kind_in(dir), site_kind::modern);
  std::filesystem::remove(dir + "/index.htm");
  EXPECT_EQ(site_kind_in(dir), site_kind::modern);  // a modern site without its home page
  std::filesystem::remove_all(dir);
}

TEST(Form, DefaultOutputFolderIsBesideTheInput) {
  struct {
    const char* input;
    // An extension is cut at the last dot, so "/x/my.family.GED" gives "/x/my.family". With none
    // to cut, "-site" is added, or the folder would have the input's own name.
    const char* folder;
  } const cases[] = {
      {"/x/royal92.ged", "/x/royal92"},
      {"/x/my.family.GED", "/x/my.family"},
      {"/x/royal92", "/x/royal92-site"},
      {"/x.d/royal92", "/x.d/royal92-site"},  // a dot in a folder is no extension
      {"/x/.ged", "/x/.ged-site"},            // nor a leading dot
      {"royal92.ged", "royal92"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(default_output_folder(c.input), c.folder);
  }
}

TEST(Form, ChoicesBecomeOptions) {
  struct {
    const char* what;
    // Lambdas without captures convert to plain function pointers, so each row can carry its own
    // change to the form.
    void (*choose)(form_choices*);
    arguments expected;
  } const cases[] = {
      {"defaults", [](form_choices*) {}, {"-o", "/x/royal92", "-l", "living", "/x/royal92.ged"}},
      {"chosen folder",
       [](form_choices* c) { c->output_folder = "/sites/royal"; },
       {"-o", "/sites/royal", "-l", "living", "/x/royal92.ged"}},
      {"everyone shown",
       [](form_choices* c) { c->privacy = ""; },
       {"-o", "/x/royal92", "/x/royal92.ged"}},
      {"surnames only",
       [](form_choices* c) { c->privacy = "surname"; },
       {"-o", "/x/royal92", "-l", "surname", "/x/royal92.ged"}},
      {"modern implies living",
       [](form_choices* c) { c->modern = true; },
       {"-o", "/x/royal92", "-m", "/x/royal92.ged"}},
      {"modern with names only",
       [](form_choices* c) {
         c->modern = true;
         // A privacy other than the implied "living" is written out after -m.
         c->privacy = "name";
       },
       {"-o", "/x/royal92", "-m", "-l", "name", "/x/royal92.ged"}},
      {"generations",
       [](form_choices* c) { c->generations = 0; },
       {"-o", "/x/royal92", "-l", "living", "-p", "0", "/x/royal92.ged"}},
      {"page per person",
       [](form_choices* c) { c->page_per_person = true; },
       {"-o", "/x/royal92", "-l", "living", "-n", "0", "/x/royal92.ged"}},
      {"character set",
       [](form_choices* c) { c->charset = "CP1250"; },
       {"-o", "/x/royal92", "-l", "living", "-e", "CP1250", "/x/royal92.ged"}},
      {"gendex off with index pages does nothing",
       [](form_choices* c) { c->gendex = false; },
       {"-o", "/x/royal92", "-l", "living", "/x/royal92.ged"}},
      {"no index pages, GENDEX kept",
       [](form_choices* c) { c->index_pages = false; },
       {"-o", "/x/royal92", "-l", "living", "-i", "-g", "/x/royal92.ged"}},
      {"neither",
       [](form_choices* c) {
         // -i stands for no index pages. The row above adds -g to keep GENDEX; with both off, -i
         // stands alone.
         c->index_pages = false;
         c->gendex = false;
       },
       {"-o", "/x/royal92", "-l", "living", "-i", "/x/royal92.ged"}},
      {"templates",
       [](form_choices* c) {
         c->individual_template = "/t/person.tpl";
         c->index_template = "/t/index.tpl";
         c->surname_template = "/t/surnames.tpl";
       },
       {"-o", "/x/royal92", "-l", "living", "-t", "/t/person.tpl", "-T", "/t/index.tpl", "-S",
        "/t/surnames.tpl", "/x/royal92.ged"}},
      {"other arguments before the inputs",
       [](form_choices* c) { c->other_arguments = "-c -w 10 -f '%s.html'"; },
       {"-o", "/x/royal92", "-l", "living", "-c", "-w", "10", "-f", "%s.html", "/x/royal92.ged"}},
      {"several inputs, folder after the first",
       [](form_choices* c) {
         // The first input names the folder, hence "/a/one"; the second is only passed on.
         c->inputs = {"/a/one.ged", "/b/two.ged"};
       },
       {"-o", "/a/one", "-l", "living", "/a/one.ged", "/b/two.ged"}},
      {"relative names made absolute",
       [](form_choices* c) {
         // Names are resolved against "/home/ann", so "../up.ged" becomes "/home/up.ged". An
         // absolute name also keeps "-dash.ged" from reading as an option.
         c->inputs = {"-dash.ged", "../up.ged"};
         c->individual_template = "t/person.tpl";
       },
       {"-o", "/home/ann/-dash", "-l", "living", "-t", "/home/ann/t/person.tpl",
        "/home/ann/-dash.ged", "/home/up.ged"}},
      {"standard input, no folder", [](form_choices* c) { c->inputs.clear(); }, {"-l", "living"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row edits a fresh form, so no choice leaks into the next one.
    form_choices choices = royal();
    c.choose(&choices);
    run_plan plan;
    std::string err;
    ASSERT_TRUE(plan_run(choices, all_options, "/home/ann", &plan, &err)) << err;
    EXPECT_EQ(plan.arguments, c.expected);
    // With -o on offer the run needs no change of folder.
    EXPECT_EQ(plan.directory, "");
  }
}

TEST(Form, OptionsTheDriverLacksAddNothing) {
  form_choices choices = royal();
  // The letters offered below lack m, l, e and o, so these choices drop out without an error. Only
  // -n remains, from page_per_person.
  choices.modern = true;
  choices.privacy = "omit";
  choices.charset = "ANSEL";
  choices.page_per_person = true;
  run_plan plan;
  std::string err;
  // The options of a driver that knows none of the newer letters.
  ASSERT_TRUE(plan_run(choices, "HvgiscdfStTnpw", "/home/ann", &plan, &err));
  EXPECT_EQ(plan.arguments, (arguments{"-n", "0", "/x/royal92.ged"}));
  // Without -o the run happens in the folder itself.
  EXPECT_EQ(plan.output_folder, "/x/royal92");
  EXPECT_EQ(plan.directory, "/x/royal92");
  EXPECT_EQ(command_line_text(plan), "cd /x/royal92 && treeweft -n 0 /x/royal92.ged");
}

TEST(Form, CommandLineReadsBackAsTheArguments) {
  form_choices choices = royal();
  // A space and an apostrophe both force quoting in the shell text.
  choices.inputs = {"/home/ann/My Family.ged", "/home/ann/O'Brien.ged"};
  choices.other_arguments = "-f \"%s page.htm\"";
  run_plan plan;
  std::string err;
  ASSERT_TRUE(plan_run(choices, all_options, "/", &plan, &err));
  // Plain words stay bare and others go in single quotes. An apostrophe closes the quotes, follows
  // escaped, and reopens them. The double quotes typed in the form are gone, since splitting made
  // one argument of their contents.
  EXPECT_EQ(command_line_text(plan),
            "treeweft -o '/home/ann/My Family' -l living -f '%s page.htm' "
            "'/home/ann/My Family.ged' '/home/ann/O'\\''Brien.ged'");
}

TEST(Form, RefusesAnArgumentsLineThatDoesNotSplit) {
  form_choices choices = royal();
  choices.other_arguments = "-f 'open";
  run_plan plan;
  std::string err;
  EXPECT_FALSE(plan_run(choices, all_options, "/", &plan, &err));
  // The message names the quote character left open.
  EXPECT_EQ(err, "Unmatched ' in the argument line");
}

TEST(Form, OfferedLettersComeFromTheHelpText) {
  const char help[] =
      "Usage: treeweft [-Hcgiv] ...\n"
      " -H\t\t\tPrint a brief message listing the available options.\n"
      " -d files_per_directory\tSpecify number of files per subdirectory\n"
      "\t\t\t(0 means don't use subdirectories).\n"
      " -s individuals ...\tLimit the production of output files to a specified\n"
      "\n"
      "Further options:\n"
      " -o directory\t\tWrite the site into this directory.\n"
      " -p 15\t\t\tCharts of 15 generations are large: about 8 MB a page.\n"
      " -m\t\t\tThe modern site (implies -u -x -k -l living).";
  // Letters come in order of appearance from lines that start with an option. The usage line's
  // "cgiv" and the -u, -x, -k and -l inside the description of -m add nothing, and the last line
  // counts without a newline.
  EXPECT_EQ(offered_option_letters(help), "Hdsopm");
}

}  // namespace
}  // namespace treeweft::windowed
