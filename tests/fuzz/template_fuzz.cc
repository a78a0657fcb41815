// The template interpreter on arbitrary template text over a small fixed
// database: whatever the text holds, it must stay inside the text, its
// stacks and the records, and every page must end.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "database.h"
#include "driver.h"
#include "fuzz_support.h"
#include "gedcom.h"
#include "interpret.h"
#include "output.h"
#include "settings.h"

using namespace treeweft;

namespace {

// Two generations, a remarriage, a person with no data, events with places,
// notes with continuations, sources, and identifiers that need mapping.
const char family[] =
    "0 HEAD\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 TITL Sir\n1 REFN R1\n"
    "1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC London\n1 DEAT\n2 DATE 1970\n"
    "1 FAMS @F1@\n1 FAMS @F2@\n1 NOTE First\n2 CONT second\n2 CONC third\n"
    "1 SOUR @S1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F3@\n"
    "0 @I3@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMC @F1@\n1 BIRT\n2 DATE 1930\n"
    "1 BIRT\n2 DATE 1931\n"
    "0 @i3@ INDI\n1 NAME Twin /Smith/\n1 FAMC @F1@\n"
    "0 @x\"y/..|z@ INDI\n1 NAME Odd /Name/\n1 FAMS @F2@\n"
    "0 @I5@ INDI\n"
    "0 @I6@ INDI\n1 NAME Old /Jones/\n1 FAMS @F3@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n1 CHIL @i3@\n"
    "1 MARR\n2 DATE 1925\n2 PLAC York\n1 NOTE Family note\n"
    "0 @F2@ FAM\n1 HUSB @I1@\n1 WIFE @x\"y/..|z@\n1 CHIL @I5@\n"
    "0 @F3@ FAM\n1 HUSB @I6@\n1 CHIL @I2@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n1 TEXT page 4\n2 CONT more\n"
    "0 @N1@ NOTE A note record\n1 CONT its second line\n"
    "0 TRLR\n";

page_stream sink;

// Text that would include a device, whose reading need not end.
bool refused(const char* text, size_t n) {
  for (const char* word : {"/dev", "/proc", "/sys"}) {
    if (memmem(text, n, word, std::strlen(word)))
      return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quiet_messages();
  // Includes read from a folder of their own, holding one picture file.
  static char folder[] = "/tmp/treeweft-template-fuzz-XXXXXX";
  if (!mkdtemp(folder) || chdir(folder) != 0)
    std::abort();
  std::atexit([] { std::filesystem::remove_all(folder); });
  if (FILE* f = std::fopen("I1.img", "w")) {
    std::fputs("<IMG SRC=\"i1.gif\">\n$@.NAME\n!IF @\n", f);
    std::fclose(f);
  }
  reset_run_state();
  fuzz::read_bytes(reinterpret_cast<const uint8_t*>(family), sizeof family - 1);
  process_records(reader.head.siblings);
  link_records();
  for (size_t i = 0; i < db.all_individuals.size(); ++i)
    db.all_individuals[i]->serial = static_cast<int16_t>(i + 1);
  settings.index_width = 2;
  settings.index_depth = 3;
  index_individuals();
  index_surnames(db.index_root);
  return 0;
}

// The first byte picks the page kind and the chart depth; the rest is the
// template.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0)
    return 0;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (refused(text.data(), text.size()))
    return 0;
  interp = interpreter_state{};
  // Endless loops are common here: a smaller budget ends them sooner.
  interp.least_loop_budget = 10'000;
  settings.pedigree_depth = static_cast<int16_t>(data[0] / 3 % 6);
  settings.indivs_per_file = data[0] & 0x80 ? 0 : 10;
  settings.indivs_per_directory = data[0] & 0x40 ? 0 : 100;
  value root{};
  record_type type = T_INDIV;
  switch (data[0] % 3) {
  case 0:
    settings.individual_template = text.c_str();
    root.indiv = db.all_individuals.front();
    break;
  case 1:
    settings.index_template = text.c_str();
    root.index = db.index_root->children;
    type = T_INDEX;
    interp.doing_index = 1;
    break;
  default:
    settings.surname_template = text.c_str();
    root.index = db.surname_head;
    type = T_INDEX;
    interp.doing_index = 1;
    break;
  }
  interp.template_ = text.c_str();
  interp.template_start = text.c_str();
  interp.root = root;
  interp.root_type = type;
  sink.clear();
  interpret(sink);
  return 0;
}
