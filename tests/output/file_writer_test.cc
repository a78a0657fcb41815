// The file writer: unchanged files are left alone, anything else under the
// name is replaced whole, and every failure is reported and remembered.
#include "file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "page_stream.h"
#include "platform.h"
#include "settings.h"
#include "support.h"

namespace treeweft::testing {
namespace {

namespace fs = std::filesystem;

// The ways a new file is made: unnamed and linked by its descriptor or
// through /proc, or named from the start (where the system has no unnamed
// files); the writer picks the first the system allows.
enum new_file_method { unnamed_by_descriptor, unnamed_through_proc, temporary_name };
constexpr new_file_method new_file_methods[] = {unnamed_by_descriptor, unnamed_through_proc,
                                                temporary_name};
const char* const method_names[] = {"unnamed, linked by descriptor",
                                    "unnamed, linked through /proc", "temporary name"};

void use_new_file_method(new_file_method method) {
  file_writer.unnamed_files = method != temporary_name;
  file_writer.link_by_descriptor = method == unnamed_by_descriptor;
}

class FileWriter : public ::testing::Test {
 protected:
  void SetUp() override { reset_all(); }
  void TearDown() override {
    settings = settings_state{};
    use_new_file_method(unnamed_by_descriptor);
  }

  scoped_temp_dir dir;
};

// Every name in the working directory, hidden ones (temporaries) included.
std::set<std::string> names_here() {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator("."))
    names.insert(e.path().filename().string());
  return names;
}

// Sets path's modification time (of the link itself, for a link) well into
// the past, so that any rewrite shows.
void age(const char* path) {
  const timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, path, times, AT_SYMLINK_NOFOLLOW);
}

long long mtime_of(const char* path) {
  struct stat st;
  return lstat(path, &st) == 0 ? static_cast<long long>(st.st_mtim.tv_sec) : -1;
}

TEST_F(FileWriter, LeavesEqualBytesAloneAndReplacesAnythingElse) {
  enum prior { nothing, file, link_to_equal, dangling_link, fifo };
  struct {
    const char* about;
    prior kind;
    const char* old_bytes;
    write_result result;
  } const cases[] = {
      {"a new file", nothing, "", write_result::written},
      {"the same bytes", file, "<P>page</P>\n", write_result::unchanged},
      {"one byte more", file, "<P>page</P>\n\n", write_result::written},
      {"one byte less", file, "<P>page</P>", write_result::written},
      {"the last byte differs", file, "<P>page</P>!", write_result::written},
      {"an empty file", file, "", write_result::written},
      {"a link to a file of the same bytes", link_to_equal, "<P>page</P>\n", write_result::written},
      {"a link to nothing", dangling_link, "", write_result::written},
      {"a FIFO, which must not stop the run", fifo, "", write_result::written},
  };
  const std::string page = "<P>page</P>\n";
  for (new_file_method method : new_file_methods) {
    use_new_file_method(method);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.about) + ", " + method_names[method]);
      fs::remove_all("page.htm");
      fs::remove_all("target.htm");
      switch (c.kind) {
      case nothing:
        break;
      case file:
        write_file("page.htm", c.old_bytes);
        break;
      case link_to_equal:
        write_file("target.htm", c.old_bytes);
        age("target.htm");
        fs::create_symlink("target.htm", "page.htm");
        break;
      case dangling_link:
        fs::create_symlink("target.htm", "page.htm");
        break;
      case fifo:
        ASSERT_EQ(mkfifo("page.htm", 0644), 0);
        break;
      }
      age("page.htm");

      EXPECT_EQ(write_output_file("page.htm", page), c.result);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("page.htm")));
      EXPECT_EQ(read_file("page.htm"), page);
      EXPECT_EQ(mtime_of("page.htm") == 1000000000, c.result == write_result::unchanged);
      if (c.kind == link_to_equal) {
        // The link's target is neither written nor touched.
        EXPECT_EQ(read_file("target.htm"), c.old_bytes);
        EXPECT_EQ(mtime_of("target.htm"), 1000000000);
      }
      std::set<std::string> expected{"page.htm"};
      if (c.kind == link_to_equal)
        expected.insert("target.htm");
      EXPECT_EQ(names_here(), expected) << "no temporary file is left";
      EXPECT_FALSE(file_writer.failed);
    }
  }
}

// A file handed over in parts: compared with the file already there while
// it matches, else written; the result is as if handed over whole.
TEST_F(FileWriter, FileInPartsIsComparedThenWritten) {
  const std::string parts[] = {std::string(70000, 'a'), "b", std::string(70000, 'c')};
  const std::string whole = parts[0] + parts[1] + parts[2];
  std::string first_differs = whole;
  first_differs[10] = 'x';
  std::string last_differs = whole;
  last_differs.back() = 'y';
  const struct {
    const char* about;
    std::optional<std::string> old_bytes;
    write_result result;
  } cases[] = {
      {"no file", std::nullopt, write_result::written},
      {"the same bytes", whole, write_result::unchanged},
      {"the first part differs", first_differs, write_result::written},
      {"the last part differs", last_differs, write_result::written},
      {"the old file is longer", whole + "z", write_result::written},
      {"the old file ends in the first part", whole.substr(0, 1000), write_result::written},
      {"the old file ends after the first part", whole.substr(0, parts[0].size() + 1),
       write_result::written},
  };
  for (new_file_method method : new_file_methods) {
    use_new_file_method(method);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.about) + ", " + method_names[method]);
      fs::remove("GENDEX.txt");
      if (c.old_bytes) {
        write_file("GENDEX.txt", *c.old_bytes);
        age("GENDEX.txt");
      }
      output_file f;
      ASSERT_TRUE(open_output_file(f, "GENDEX.txt"));
      write_output_part(f, parts[0]);
      write_output_part(f, parts[1]);
      EXPECT_EQ(close_output_file(f, parts[2]), c.result);
      EXPECT_EQ(read_file("GENDEX.txt"), whole);
      EXPECT_EQ(mtime_of("GENDEX.txt") == 1000000000, c.result == write_result::unchanged);
      EXPECT_EQ(names_here(), std::set<std::string>{"GENDEX.txt"});
      EXPECT_FALSE(file_writer.failed);
    }
  }
}

TEST_F(FileWriter, ReplacementHasNoNameUntilWhole) {
  // Where the system makes files without a name, a page being replaced
  // shows under no name but its own until the new bytes are complete, so a
  // run killed meanwhile leaves nothing behind.
  for (new_file_method method : {unnamed_by_descriptor, unnamed_through_proc}) {
    SCOPED_TRACE(method_names[method]);
    use_new_file_method(method);
    write_file("page.htm", "<P>old</P>\n");
    output_file f;
    ASSERT_TRUE(open_output_file(f, "page.htm"));
    write_output_part(f, "<P>new");
    EXPECT_EQ(names_here(), std::set<std::string>{"page.htm"});
    EXPECT_EQ(read_file("page.htm"), "<P>old</P>\n");
    EXPECT_EQ(close_output_file(f, "</P>\n"), write_result::written);
    EXPECT_EQ(read_file("page.htm"), "<P>new</P>\n");
    EXPECT_EQ(names_here(), std::set<std::string>{"page.htm"});
  }
}

TEST_F(FileWriter, StopSignalRemovesTheTemporaryFile) {
  // Where files must be named from the start, a stop signal in the middle
  // of a replacement removes the temporary file and leaves the old page.
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    write_file("page.htm", "<P>old</P>\n");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      use_new_file_method(temporary_name);
      remove_kept_names_on_stop_signals();
      output_file f;
      open_output_file(f, "page.htm");
      write_output_part(f, "<P>new");
      // The temporary file must be there, or the test shows nothing.
      if (names_here().size() != 2)
        _exit(2);
      raise(signal_number);
      _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(names_here(), std::set<std::string>{"page.htm"});
    EXPECT_EQ(read_file("page.htm"), "<P>old</P>\n");
  }
}

TEST_F(FileWriter, LargePageGoesToItsFileAsItGrows) {
  // A page is held only a few MiB at a time; the rest is in its file.
  output_file f;
  ASSERT_TRUE(open_output_file(f, "page.htm"));
  page_stream out;
  begin_page(out, f);
  const std::string piece(65536, 'x');
  for (size_t i = 0; i < 3 * page_spill_size / piece.size(); ++i) {
    write_bytes(out, piece.data(), piece.size());
    ASSERT_LE(out.size, page_spill_size);
  }
  EXPECT_GT(out.passed, 0u);
  EXPECT_EQ(out.position(), 3 * page_spill_size);
  bool cut = true;
  EXPECT_EQ(close_output_file(f, end_page(out, cut)), write_result::written);
  EXPECT_FALSE(cut);
  EXPECT_EQ(fs::file_size("page.htm"), 3 * page_spill_size);
  EXPECT_EQ(read_file("page.htm").find_first_not_of('x'), std::string::npos);
}

mode_t mode_of(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(FileWriter, NewFileTakesTheUmaskAndAReplacedOneKeepsItsMode) {
  const mode_t old_umask = umask(027);
  for (new_file_method method : new_file_methods) {
    SCOPED_TRACE(method_names[method]);
    use_new_file_method(method);
    fs::remove("page.htm");
    ASSERT_EQ(write_output_file("page.htm", "new"), write_result::written);
    EXPECT_EQ(mode_of("page.htm"), 0640u);
    chmod("page.htm", 0604);
    ASSERT_EQ(write_output_file("page.htm", "newer"), write_result::written);
    EXPECT_EQ(mode_of("page.htm"), 0604u);
  }
  umask(old_umask);
}

TEST_F(FileWriter, NameThatCannotBeMadeIsNotCreatedAndFailsTheRun) {
  fs::create_directory("page.htm");
  write_file("page.htm/inside", "kept");
  write_file("plain", "a file, not a directory");
  const char* const paths[] = {
      "page.htm",         // a directory in the way
      "plain/page.htm",   // a directory part that is a regular file
      "missing/page.htm"  // a directory part that does not exist
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    file_writer.failed = false;
    EXPECT_EQ(write_output_file(path, "bytes"), write_result::not_created);
    EXPECT_TRUE(file_writer.failed);
    EXPECT_EQ(output_status(), 1);
  }
  EXPECT_EQ(read_file("page.htm/inside"), "kept");
  EXPECT_EQ(names_here(), (std::set<std::string>{"page.htm", "plain"}));
}

// Writes GENDEX.txt under a file-size limit, which makes writes past it fail
// with EFBIG: a real failing write, without filling a disk. Exits 0 when the
// failure was seen and the old file stands alone, as before.
[[noreturn]] void write_past_size_limit() {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  bool failed = write_output_file("GENDEX.txt", std::string(10000, 'x')) == write_result::failed;
  bool kept = read_file("GENDEX.txt") == "old contents\n";
  bool clean = names_here() == std::set<std::string>{"GENDEX.txt"};
  std::exit(failed && kept && clean && output_status() == 1 ? 0 : 2);
}

TEST_F(FileWriter, FailedWriteIsReportedAndKeepsTheOldFile) {
  write_file("GENDEX.txt", "old contents\n");
  EXPECT_EXIT(write_past_size_limit(), ::testing::ExitedWithCode(0),
              "^Failed to write GENDEX.txt: File too large\n$");
}

// The same in parts: the write that fails is an early one, reported once on
// closing; a new file that failed leaves nothing under its name.
[[noreturn]] void write_parts_past_size_limit(bool existing) {
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  limit.rlim_cur = limit.rlim_max = 4096;
  setrlimit(RLIMIT_FSIZE, &limit);
  output_file f;
  if (!open_output_file(f, "GENDEX.txt"))
    std::exit(3);
  write_output_part(f, std::string(10000, 'x'));
  write_output_part(f, "more");
  bool failed = close_output_file(f, "last") == write_result::failed;
  bool kept = existing ? read_file("GENDEX.txt") == "old contents\n" : !fs::exists("GENDEX.txt");
  bool clean =
      names_here() == (existing ? std::set<std::string>{"GENDEX.txt"} : std::set<std::string>{});
  std::exit(failed && kept && clean && output_status() == 1 ? 0 : 2);
}

TEST_F(FileWriter, FailedWriteOfAPartIsReportedOnClosing) {
  for (bool existing : {true, false}) {
    SCOPED_TRACE(existing ? "replacing a file" : "a new file");
    if (existing)
      write_file("GENDEX.txt", "old contents\n");
    EXPECT_EXIT(write_parts_past_size_limit(existing), ::testing::ExitedWithCode(0),
                "^Failed to write GENDEX.txt: File too large\n$");
    fs::remove("GENDEX.txt");
  }
}

TEST_F(FileWriter, PathsLieUnderTheOutputRoot) {
  EXPECT_EQ(output_path("d0001/s0000001.htm"), "d0001/s0000001.htm");
  fs::create_directory("site");
  for (const char* root : {"site", "site/"}) {
    SCOPED_TRACE(root);
    settings.output_directory = root;
    EXPECT_EQ(output_path("d0001/s0000001.htm"), "site/d0001/s0000001.htm");
    create_output_directory("d0001");
    EXPECT_EQ(write_output_file("d0001/s0000001.htm", root), write_result::written);
    EXPECT_EQ(read_file("site/d0001/s0000001.htm"), root);
  }
  EXPECT_EQ(names_here(), std::set<std::string>{"site"});
}

// In a folder the run made, a name is taken without a look at it first;
// whatever came to stand under it since is still replaced whole, and once
// the run is over the folder is like any other (equal bytes are kept).
TEST_F(FileWriter, NameInAFolderOfTheRunIsTakenWithoutALook) {
  enum prior { nothing, written_before, file, link_to_file, fifo };
  const struct {
    const char* about;
    prior kind;
  } cases[] = {
      {"a new name", nothing},
      {"a name this run wrote already", written_before},
      {"a file that came to stand there", file},
      {"a link that came to stand there", link_to_file},
      {"a FIFO that came to stand there", fifo},
  };
  const std::string page = "<P>page</P>\n";
  for (new_file_method method : new_file_methods) {
    use_new_file_method(method);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.about) + ", " + method_names[method]);
      reset_all();
      use_new_file_method(method);
      fs::remove_all("made");
      fs::remove_all("target.htm");
      create_output_directory("made");
      switch (c.kind) {
      case nothing:
        break;
      case written_before:
        EXPECT_EQ(write_output_file("made/page.htm", "<P>first</P>\n"), write_result::written);
        break;
      case file:
        write_file("made/page.htm", page);
        break;
      case link_to_file:
        write_file("target.htm", page);
        fs::create_symlink("../target.htm", "made/page.htm");
        break;
      case fifo:
        ASSERT_EQ(mkfifo("made/page.htm", 0644), 0);
        break;
      }
      EXPECT_EQ(write_output_file("made/page.htm", page), write_result::written);
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("made/page.htm")));
      EXPECT_EQ(read_file("made/page.htm"), page);
      if (c.kind == link_to_file) {
        EXPECT_EQ(read_file("target.htm"), page);
      }
      std::set<std::string> names;
      for (const auto& e : fs::directory_iterator("made"))
        names.insert(e.path().filename().string());
      EXPECT_EQ(names, std::set<std::string>{"page.htm"}) << "no temporary file is left";
      EXPECT_FALSE(file_writer.failed);

      // The next run finds the folder there.
      reset_all();
      use_new_file_method(method);
      create_output_directory("made");
      EXPECT_EQ(write_output_file("made/page.htm", page), write_result::unchanged);
    }
  }
}

// A new file is made unnamed in the folder that was checked, held open: a
// link that comes to stand in the folder's place during the run leads no
// file anywhere else. (A temporary name, where the system has no unnamed
// files, is made by its path.)
TEST_F(FileWriter, FolderReplacedByALinkDuringTheRunLeadsNoFileElsewhere) {
  for (new_file_method method : {unnamed_by_descriptor, unnamed_through_proc}) {
    SCOPED_TRACE(method_names[method]);
    reset_all();
    use_new_file_method(method);
    for (const char* name : {"made", "moved", "elsewhere"})
      fs::remove_all(name);
    create_output_directory("made");
    EXPECT_EQ(write_output_file("made/a.htm", "a"), write_result::written);
    fs::rename("made", "moved");
    fs::create_directory("elsewhere");
    fs::create_symlink("elsewhere", "made");
    write_output_file("made/b.htm", "b");
    EXPECT_TRUE(fs::is_empty("elsewhere"));
    EXPECT_EQ(read_file("moved/a.htm"), "a");
  }
}

// Where the process may open few files, only so many folders are held; the
// files of the others are made by their paths, and every file is made.
TEST_F(FileWriter, FoldersBeyondThoseHeldAreReachedByPath) {
  auto open_files = [] {
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
      ++n;
    return n;
  };
  const int open_before = open_files();
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit few = before;
  few.rlim_cur = static_cast<rlim_t>(open_before + 64);  // about 34 folders held
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
  reset_all();
  std::vector<std::string> pages;
  for (int i = 0; i < 100; ++i) {
    const std::string folder = "f" + std::to_string(i);
    create_output_directory(folder);
    pages.push_back(folder + "/page.htm");
  }
  for (const std::string& page : pages)
    EXPECT_EQ(write_output_file(page, page), write_result::written);
  // A second run finds each file there, in a held folder or not.
  reset_all();
  for (const std::string& page : pages) {
    create_output_directory(page.substr(0, page.find('/')));
    EXPECT_EQ(write_output_file(page, page), write_result::unchanged);
  }
  const int held = open_files() - open_before;
  setrlimit(RLIMIT_NOFILE, &before);
  for (const std::string& page : pages)
    EXPECT_EQ(read_file(page), page);
  EXPECT_GT(held, 0);
  EXPECT_LE(held, (open_before + 64) / 2);
  EXPECT_FALSE(file_writer.failed);
  reset_all();  // the held folders are closed
}

TEST_F(FileWriter, FailingStandardOutputFailsTheRun) {
  EXPECT_EXIT(
      {
        if (!std::freopen("/dev/full", "w", stdout))
          std::exit(3);
        std::printf("banner\n");
        finish_standard_output();
        std::exit(output_status() == 1 ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "^Failed to write stdout: No space left on device\n$");
}

}  // namespace
}  // namespace treeweft::testing
