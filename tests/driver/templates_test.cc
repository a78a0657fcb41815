/*
 * Checks how template text is loaded and how it is adapted. The loading cases work in a temporary
 * folder, hand a relative name to load_template and compare the returned text or, where null is
 * expected, the exact message on stderr. The other cases need no files and compare the strings
 * built for a folder layout and for links to private persons.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "driver.h"
#include "output.h"
#include "support.h"

namespace treeweft {
namespace {

using treeweft::testing::scoped_temp_dir;
using treeweft::testing::write_file;

TEST(LoadTemplate, KeepsEveryByteButTheCrOfCrLf) {
  scoped_temp_dir dir;
  // Covers a CR before LF (dropped), two CRs before a letter (both kept), CR CR LF (one CR kept)
  // and a CR as the last byte (kept).
  const char file[] = "<P>\r\n\xff\x01 x\r\ry\r\r\n\0after NUL\r\n\r";
  const char text_loaded[] = "<P>\n\xff\x01 x\r\ry\r\n\0after NUL\n\r";
  // The explicit length keeps the text after the embedded NUL and leaves out only the literal's
  // own terminator.
  const std::string bytes(file, sizeof file - 1);
  const std::string loaded(text_loaded, sizeof text_loaded - 1);
  write_file("page.tpl", bytes);
  const char* text = load_template("page.tpl");
  ASSERT_NE(text, nullptr);
  // Compares one byte more than the expected text, to prove that a terminator follows it.
  EXPECT_EQ(std::string(text, loaded.size() + 1), loaded + '\0');
}

TEST(LoadTemplate, EmptyFileGivesEmptyText) {
  scoped_temp_dir dir;
  write_file("empty.tpl", "");
  const char* text = load_template("empty.tpl");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "");
}

TEST(LoadTemplate, ReportsAFileThatCannotBeOpened) {
  scoped_temp_dir dir;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_template("missing.tpl"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Can't open template file 'missing.tpl'\n");
}

TEST(LoadTemplate, RefusesATemplateTooLongToHold) {
  // A sparse file: 2 GiB long, no storage.
  scoped_temp_dir dir;
  write_file("huge.tpl", "");
  // 2ull << 30 is 2147483648, one more than a signed 32-bit integer can hold.
  std::filesystem::resize_file("huge.tpl", 2ull << 30);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(load_template("huge.tpl"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Can't allocate memory for template string\n");
}

TEST(JoinIndividualTemplate, PicksTheIndexLinkForTheLayout) {
  const std::string flat = join_individual_template(false);
  EXPECT_EQ(flat.size(), 2302u);
  EXPECT_NE(flat.find("\n!PEDIGREE @\n<A HREF=\"index.htm\">INDEX</A>\n<P>\n!IF @.NOTE\n"),
            std::string::npos);
  const std::string nested = join_individual_template(true);
  // One less than the flat text: "../" adds 3 characters and the absent "<P>" line takes away 4.
  EXPECT_EQ(nested.size(), 2301u);
  EXPECT_NE(nested.find("\n!PEDIGREE @\n<A HREF=\"../index.htm\">INDEX</A>\n!IF @.NOTE\n"),
            std::string::npos);
  EXPECT_EQ(nested.substr(0, 7), "<HTML>\n");
  EXPECT_EQ(nested.substr(nested.size() - 16), "</BODY>\n</HTML>\n");
}

// The path before .& in the link, such as @.FATHER, also forms the condition @.FATHER.PRIVATE. The
// line then appears twice, first with the bare name and after !ELSE with its link, and both copies
// end in a newline even if the input had none.
TEST(PlainLinksToPrivate, MakesEachPersonLinkConditional) {
  struct example {
    const char* text;
    const char* becomes;
  };
  const example examples[] = {
      {"<EM>Father:</EM> <A HREF=\"${@.FATHER.&}\">${@.FATHER.NAME}</A><BR>\n",
       "!IF @.FATHER.PRIVATE\n"
       "<EM>Father:</EM> ${@.FATHER.NAME}<BR>\n"
       "!ELSE\n"
       "<EM>Father:</EM> <A HREF=\"${@.FATHER.&}\">${@.FATHER.NAME}</A><BR>\n"
       "!ENDIF\n"},
      // Lower-case tags, another field shown, no newline at the end.
      {"<li><a href=\"${@.SIBLINGS[i].INDIV.&}\">${@.SIBLINGS[i].INDIV.FULLNAME}</a>",
       "!IF @.SIBLINGS[i].INDIV.PRIVATE\n"
       "<li>${@.SIBLINGS[i].INDIV.FULLNAME}\n"
       "!ELSE\n"
       "<li><a href=\"${@.SIBLINGS[i].INDIV.&}\">${@.SIBLINGS[i].INDIV.FULLNAME}</a>\n"
       "!ENDIF\n"},
      // Only lines with a link to a person change.
      {"<A HREF=\"index.htm\">INDEX</A>\n<P>\n", "<A HREF=\"index.htm\">INDEX</A>\n<P>\n"},
      {"<A HREF=\"${@.&}\">\n${@.FIRST.NAME}\n</A>\n",
       "<A HREF=\"${@.&}\">\n${@.FIRST.NAME}\n</A>\n"},
      {"<A HREF=\"${@.FATHER.&}\">${@.MOTHER.NAME}</A>\n",
       "<A HREF=\"${@.FATHER.&}\">${@.MOTHER.NAME}</A>\n"},
      {"<A HREF=\"${@.PARENT.&}#${@.FIRST.XREF}\">${@.FIRST.SURNAME}</A>\n",
       "<A HREF=\"${@.PARENT.&}#${@.FIRST.XREF}\">${@.FIRST.SURNAME}</A>\n"},
      {"", ""},
  };
  for (const example& e : examples)
    EXPECT_EQ(with_plain_links_to_private(e.text), e.becomes) << e.text;
}

}  // namespace
}  // namespace treeweft
