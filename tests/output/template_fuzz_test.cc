// Random templates over the small database: whatever a template holds, the
// interpreter must stay inside its text and its stacks (run under the
// sanitizers to make that visible).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "template_fixture.h"

namespace treeweft::testing {
namespace {

// Pieces rich in what the interpreter treats specially. No piece holds
// "WHILE" or a bare "END": a loop of random text need not end, so loops
// are only made by loop() below.
const char* const pieces[] = {
    "$",
    "@",
    "{",
    "}",
    "[",
    "]",
    ".",
    "!",
    "&",
    "\n",
    " ",
    "\t",
    "0",
    "1",
    "9",
    "i",
    "j",
    "k",
    "XREF",
    "NAME",
    "SURNAME",
    "TITLE",
    "ISMALE",
    "ISFEMALE",
    "REFN",
    "RFN",
    "AFN",
    "FAMC",
    "FAMS",
    "FATHER",
    "MOTHER",
    "NOTE",
    "SOURCE",
    "EVENT",
    "BIRTH",
    "DEATH",
    "NEXT",
    "HUSBAND",
    "WIFE",
    "CHILDREN",
    "TAG",
    "DATE",
    "PLACE",
    "TEXT",
    "CONT",
    "INDIV",
    "FAMILY",
    "FIRST",
    "LAST",
    "PARENT",
    "PREV",
    "\n!IF ",
    "\n!ELSE\n",
    "\n!ENDIF\n",
    "\n!RESET i\n",
    "\n!INCREMENT i\n",
    "\n!RESET ",
    "\n!INCREMENT ",
    "\n!NEXT\n",
    "\n!PEDIGREE ",
    "\n!INCLUDE ",
    "\n!INCLUDE @.inc\n",
    "@@",
    "${@.",
    "[i]",
    "\xe9",
    "\x01",
};

// Loop conditions that turn false as their counter grows, whatever the body
// does to the root.
const char* const conditions[] = {"@.EVENT", "@.FAMS", "@.NOTE.CONT", "@", "@.CHILDREN"};

bool contains(const std::string& text, const char* word) {
  return text.find(word) != std::string::npos;
}

// True when text can hold no WHILE or END control line. In a loop's body
// ELSE and ENDIF are kept out too: they could lower `skipping` inside a
// false loop, which would then run its body and come back for ever.
bool fits(const std::string& text, bool in_loop) {
  if (contains(text, "WHILE"))
    return false;
  if (in_loop)
    return !contains(text, "END") && !contains(text, "ELSE");
  for (size_t at = text.find("END"); at != std::string::npos; at = text.find("END", at + 1)) {
    if (text.compare(at, 5, "ENDIF") != 0)
      return false;
  }
  return true;
}

class generator {
 public:
  explicit generator(uint32_t seed) : rng_(seed) {}

  std::string text(int pieces_count, bool in_loop) {
    std::string t;
    do {
      t.clear();
      for (int i = 0; i < pieces_count; ++i) {
        if (pick(8) == 0) {
          // Any byte but NUL, and no "z", which the loop counters use.
          auto c = static_cast<char>(1 + pick(255));
          t += c == 'z' ? 'y' : c;
        } else {
          t += pieces[pick(sizeof pieces / sizeof pieces[0])];
        }
      }
    } while (!fits(t, in_loop));
    return t;
  }

  // A counted loop whose body is random text, perhaps with a loop inside.
  std::string loop(int depth) {
    std::string counter = depth == 0 ? "zza" : "zzb";
    std::string body = text(static_cast<int>(pick(20)), true);
    if (depth == 0 && pick(3) == 0)
      body += loop(1) + text(static_cast<int>(pick(10)), true);
    return "\n!RESET " + counter + "\n!WHILE " + conditions[pick(5)] + "[" + counter + "]\n" +
           body + "\n!INCREMENT " + counter + "\n!END\n";
  }

  std::string template_text() {
    std::string t;
    for (int n = static_cast<int>(pick(5)); n >= 0; --n) {
      t += text(static_cast<int>(pick(30)), false);
      if (pick(2) == 0)
        t += loop(0);
    }
    return t;
  }

  uint32_t pick(uint32_t n) { return rng_() % n; }

 private:
  std::mt19937 rng_;  // its sequence is fixed by the standard
};

void check_registers() {
  EXPECT_GE(interp.skipping, 0);
  EXPECT_GE(interp.if_stack_top, 0);
  EXPECT_LE(interp.if_stack_top, stack_size);
  EXPECT_GE(interp.while_stack_top, 0);
  EXPECT_LE(interp.while_stack_top, stack_size);
  EXPECT_EQ(interp.subscript_depth, 0);
}

TEST(TemplateFuzz, RandomTemplatesRunClean) {
  scoped_temp_dir dir;
  write_file("I1.inc", "included $@ text\n!IF\n");
  write_file("@", "at");
  generator g(20240611);
  for (int n = 0; n < 3000; ++n) {
    reset_all();
    family_fixture f;
    std::string text = g.template_text();
    SCOPED_TRACE(::testing::Message()
                 << "template " << n << ": " << ::testing::PrintToString(text));
    // Two pages of one kind, then a page of another with the same text, so
    // that open entries and values carry over.
    run_individual(text.c_str(), f.john);
    check_registers();
    run_individual(text.c_str(), f.tom);
    check_registers();
    run_index(text.c_str(), f.first_leaf);
    check_registers();
    if (::testing::Test::HasFailure())
      break;
  }
}

}  // namespace
}  // namespace treeweft::testing
