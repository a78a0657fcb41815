// An input read in shares by several threads gives what one thread reading
// it whole gives: the same reports in the same order with the same line
// numbers, and the same records, linked to the same targets.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database.h"
#include "driver.h"
#include "gedcom.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

std::string text_of(const char* text) {
  return text ? text : "-";
}

std::string name_of(const individual_record* r) {
  if (!r)
    return "-";
  return text_of(r->xref) + "/" + (r->personal_name ? r->personal_name->name : "");
}

void dump_notes(std::string& out, const note_structure* note) {
  for (; note; note = note->next) {
    out += "  note " + text_of(note->text);
    for (const continuation* c = note->cont; c; c = c->next)
      out += " | " + text_of(c->text);
    out += '\n';
  }
}

void dump_events(std::string& out, const event_structure* e) {
  for (; e; e = e->next) {
    out += "  event " + text_of(e->tag ? e->tag->name : nullptr) + " " + text_of(e->date) + " " +
           (e->place ? text_of(e->place->name) : "-") + '\n';
  }
}

void dump_families(std::string& out, const char* what, const struct xref* x) {
  for (; x; x = x->next) {
    const family_record* f = x->pointer.family;
    out += std::string("  ") + what + " " + (f ? text_of(f->xref) : "-") + '\n';
  }
}

void dump_people(std::string& out, const char* what, const struct xref* x) {
  for (; x; x = x->next)
    out += std::string("  ") + what + " " + name_of(x->pointer.individual) + '\n';
}

// What the records say, once linked: every list in input order, each
// reference by the identifier and name of the record it reached.
std::string dump_database() {
  std::string out = "lines " + std::to_string(reader.gedcom_lines) + " records " +
                    std::to_string(reader.records_read) + " counts " +
                    std::to_string(db.total_individuals) + " " + std::to_string(db.total_families) +
                    " " + std::to_string(db.total_sources) + " " + std::to_string(db.total_notes) +
                    '\n';
  for (const individual_record* r : db.all_individuals) {
    out += "individual " + name_of(r) + " " + (r->sex ? std::string(1, r->sex) : "-") + '\n';
    dump_events(out, r->events);
    dump_notes(out, r->notes);
    dump_families(out, "fams", r->fams);
    dump_families(out, "famc", r->famc);
  }
  for (const family_record* f : db.all_families) {
    out += "family " + text_of(f->xref) + '\n';
    dump_people(out, "husband", f->husband);
    dump_people(out, "wife", f->wife);
    dump_people(out, "child", f->children);
    dump_events(out, f->events);
  }
  for (const source_record* s : db.all_sources) {
    out += "source " + text_of(s->xref) + " " + text_of(s->full_title) + '\n';
    for (const continuation* c = s->cont; c; c = c->next)
      out += "  line " + text_of(c->text) + '\n';
  }
  for (const repository_record* r : db.all_repositories)
    out += "repository " + text_of(r->xref) + " " + text_of(r->name) + '\n';
  for (const media_object* m : db.all_media)
    out += "object " + text_of(m->xref) + " " + text_of(m->title) + '\n';
  for (const media_link* link : db.all_media_links)
    out += "object line " + text_of(link->id) + " " +
           (link->object ? text_of(link->object->title) : "-") + '\n';
  return out;
}

bool modern_site = false;  // read under -m

struct reading {
  std::string reports;  // all of standard error
  std::string records;  // dump_database
  size_t shares = 0;    // the share states made: 0 when read whole
};

// Reads the inputs as the driver does, with `threads` threads and shares of
// at least `least` bytes, then links the records.
reading read_inputs(const std::vector<std::string>& inputs, int threads, size_t least) {
  reset_all();
  settings.threads = threads;
  settings.modern = modern_site;
  reader.least_share_bytes = least;
  static const char* const names[] = {"one.ged", "two.ged", "three.ged"};
  ::testing::internal::CaptureStderr();
  for (size_t i = 0; i < inputs.size() && i < 3; ++i) {
    FILE* f = stream_of(inputs[i]);
    if (!f)
      break;
    read_input(f, names[i]);
    fclose(f);
  }
  end_of_input();
  print_held_messages();
  link_references(threads);
  if (modern_site)
    link_media();
  fflush(stderr);
  reading r;
  r.reports = ::testing::internal::GetCapturedStderr();
  r.records = dump_database();
  r.shares = db.share_states.size();
  return r;
}

// Every share count from 2 to 16 on inputs of a few hundred bytes cuts them
// at nearly every record.
void expect_same_in_shares(const std::vector<std::string>& inputs, bool shared,
                           std::vector<int> thread_counts = {}) {
  if (thread_counts.empty()) {
    for (int threads = 2; threads <= 16; ++threads)
      thread_counts.push_back(threads);
  }
  const reading whole = read_inputs(inputs, 1, 1);
  EXPECT_EQ(whole.shares, 0u);
  for (int threads : thread_counts) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const reading in_shares = read_inputs(inputs, threads, 1);
    EXPECT_EQ(in_shares.reports, whole.reports);
    EXPECT_EQ(in_shares.records, whole.records);
    if (shared) {
      EXPECT_GT(in_shares.shares, 1u);
    }
  }
}

// Records of every kind, with what may go wrong on the way: rejected
// level-0 lines (which start no record, so no share may start there),
// continued notes, a malformed line and a rise of levels late in the
// input, an individual whose line has a leading blank, and identifiers
// repeated further on, also by a record of another kind.
const std::string records_text =
    "0 HEAD\n1 CHAR ASCII\n"
    "0 @I1@ INDI\n1 NAME Ann /Bell/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n2 PLAC York\n"
    "1 FAMS @F1@\n1 NOTE first part\n2 CONC , joined\n2 CONT second line\n"
    "0 @I2@ INDI\n1 NAME Bob /Bell/\n1 FAMS @F1@\n"
    "0 \n1 NOTE after a line without a tag\n"
    "0 @X\n1 NOTE after an identifier without its end\n"
    "0 @I9@\n1 NOTE after an identifier without a tag\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I1@\n1 CHIL @I3@\n1 MARR\n2 DATE 1925\n"
    "0 @I3@ INDI\n1 NAME Cy /Bell/\n1 FAMC @F1@\n1 NOTE @N1@\n"
    "1\n"
    "1 DEAT\n3 DATE 1990\n"
    " 0 @I4@ INDI\n1 NAME Dee /Bell/\n"
    "0 @I1@ INDI\n1 NAME Ann /Later/\n"
    "0 @F1@ INDI\n1 NAME Not /Family/\n"
    "0 @N1@ NOTE shared\n1 CONT note line\n0 @N1@ NOTE again\n"
    "0 @S1@ SOUR\n1 TITL Registers\n2 CONC  of York\n1 AUTH A. Clerk\n"
    "0 TRLR\n";

std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += end;
    else
      out += c;
  }
  return out;
}

std::string utf16(const std::string& ascii, bool big_endian) {
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : ascii) {
    out += big_endian ? '\0' : c;
    out += big_endian ? c : '\0';
  }
  return out;
}

using ReadInShares = database_test;

TEST_F(ReadInShares, GivesWhatReadingWholeGives) {
  const std::string no_final_end = records_text.substr(0, records_text.size() - 1);
  struct {
    const char* about;
    std::string text;
    bool shared;  // whether there is a line feed before a record to cut at
  } const cases[] = {
      {"LF", records_text, true},
      {"CR LF", with_line_ends(records_text, "\r\n"), true},
      {"CR alone", with_line_ends(records_text, "\r"), false},
      {"LF CR", with_line_ends(records_text, "\n\r"), false},
      {"no line end after the last line", no_final_end, true},
      {"end above level 0", records_text + "0 @I8@ INDI\n1 BIRT\n2 DATE 1900", true},
      {"UTF-16LE", utf16(records_text, false), true},
      {"UTF-16BE", utf16(records_text, true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    expect_same_in_shares({c.text}, c.shared);
  }
}

// What only the modern site reads: repositories and multimedia objects,
// whose records and lines join from every share.
TEST_F(ReadInShares, ModernRecordsGiveWhatReadingWholeGives) {
  modern_site = true;
  std::string text = "0 HEAD\n";
  for (int i = 0; i < 12; ++i) {
    const std::string n = std::to_string(i);
    text += "0 @M" + n + "@ OBJE\n1 FILE p" + n + ".jpg\n1 TITL Picture " + n + "\n";
    text += "0 @I" + n + "@ INDI\n1 NAME A" + n + " /B/\n1 OBJE @M" + std::to_string(11 - i) +
            "@\n1 OBJE\n2 FILE in" + n + ".jpg\n2 TITL In place " + n + "\n";
    text += "0 @R" + n + "@ REPO\n1 NAME Archive " + n + "\n";
  }
  expect_same_in_shares({text + "0 TRLR\n"}, true);
  modern_site = false;
}

TEST_F(ReadInShares, LaterInputsGoOnFromTheRecordLeftOpen) {
  // The second input's first lines replace the sub-lines of the first
  // input's last record; a third without a record at all leaves it open.
  expect_same_in_shares({records_text + "0 @I7@ INDI\n1 NAME Eve /Open/\n",
                         "1 NAME Eve /Replaced/\n2 NOTE x\n" + records_text, "1 SEX F\n"},
                        true);
  expect_same_in_shares({"1 SEX M\n", records_text}, true);
}

TEST_F(ReadInShares, ReportsTheRepeatedIdentifiersInInputOrder) {
  std::string text = "0 HEAD\n";
  for (int i = 0; i < 40; ++i)
    text += "0 @I" + std::to_string(i % 7) + "@ INDI\n1 NAME P" + std::to_string(i) + " /Q/\n";
  text += "0 @F1@ FAM\n1 HUSB @I3@\n0 TRLR\n";
  expect_same_in_shares({text}, true);
  const reading r = read_inputs({text}, 8, 1);
  EXPECT_NE(r.reports.find("Multiply defined cross-reference ID: I3\n"), std::string::npos);
  EXPECT_NE(r.records.find("husband I3/P3 "), std::string::npos);
}

// Enough identifiers for several threads to enter them, into a table full
// enough that some runs of slots pass from one thread's range into the
// next; a thousand are repeats, some far apart, some by a record of
// another kind.
TEST_F(ReadInShares, EntersManyIdentifiersAsOneThreadWould) {
  std::string text = "0 HEAD\n";
  for (int i = 0; i < 24000; ++i) {
    const std::string id = std::to_string(i * 7919 % 23000);
    text += i % 5 == 0 ? "0 @I" + id + "@ FAM\n1 HUSB @I" + std::to_string(i) + "@\n"
                       : "0 @I" + id + "@ INDI\n1 NAME N" + std::to_string(i) + " /Q/\n" +
                             "1 FAMS @I" + std::to_string(i / 2) + "@\n";
  }
  text += "0 TRLR\n";
  expect_same_in_shares({text}, true, {3, 8, 15});
}

// A line too long ends the run after the reports of the lines before it,
// wherever the shares are cut.
TEST_F(ReadInShares, TooLongALineEndsTheRunAfterTheReportsBeforeIt) {
  std::string text = "0 HEAD\n1\n";
  for (int i = 0; i < 10; ++i)
    text += "0 @I" + std::to_string(i) + "@ INDI\n1 NAME A /B/\n";
  text += "3 X\n0 NOTE " + std::string(100, 'x') + "\n0 TRLR\n";
  for (int threads : {1, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_EXIT(
        {
          settings.threads = threads;
          reader.least_share_bytes = 1;
          reader.line_limit = 60;
          FILE* f = stream_of(text);
          read_input(f, "long.ged");
          std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "^long\\.ged: 2: Malformed GEDCOM line ignored\n"
        "long\\.ged: 23: Level number increased by more than one\n"
        "long\\.ged: 24: Line longer than 60 bytes -- reading stopped\n$");
  }
}

// Each file of the corpus, cut into shares of a few kilobytes.
TEST_F(ReadInShares, CorpusFilesGiveWhatReadingWholeGives) {
  const std::filesystem::path dir = "../shared/corpus";
  if (!std::filesystem::is_directory(dir))
    GTEST_SKIP() << "no corpus";
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    const std::string text = read_file(entry.path().string());
    const reading whole = read_inputs({text}, 1, 4096);
    const reading in_shares = read_inputs({text}, 8, 4096);
    EXPECT_EQ(in_shares.reports, whole.reports);
    EXPECT_EQ(in_shares.records, whole.records);
  }
}

}  // namespace
}  // namespace treeweft::testing
