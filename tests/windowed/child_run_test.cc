/*
 * Runs small programs through start_child_run and checks what comes back: output, reports, exit
 * status and signal. Here collect does the window's work, sending input and reading output as poll
 * allows, then reaping the child once its output has ended. Several tests also check that the
 * run's descriptors are -1 after the end or after a failed start.
 */
#include "child_run.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>

#include <string>

#include "support.h"

namespace treeweft::windowed {
namespace {

child_command shell(const std::string& script) {
  // The argument list includes argv[0], so "sh" comes before "-c".
  return {"/bin/sh", {"sh", "-c", script}, "", {}};
}

// Feeds `input` to the child and then end of file, collects everything it
// writes until its output ends, and waits for its exit: what the window does
// through the toolkit, done with poll.
std::string collect(child_run* run, const std::string& input = "") {
  std::string output;
  bool more_input = send_child_input(run, input);
  // The call stands on the left of || so that it runs even when input is still queued; the other
  // way round it would be skipped and the child might never see end of file.
  more_input = end_child_input(run) || more_input;
  bool more_output = true;
  while (more_output) {
    // A negative descriptor makes poll pass over the entry, so an empty queue does not wake the
    // loop again and again.
    pollfd fds[2] = {{run->output, POLLIN, 0}, {more_input ? run->input : -1, POLLOUT, 0}};
    EXPECT_GT(poll(fds, 2, 10000), 0) << "child stalled";
    // Any event counts, not just POLLIN, because end of file can show up as POLLHUP alone.
    if (fds[0].revents)
      more_output = read_child_output(run, &output);
    if (fds[1].revents)
      more_input = flush_child_input(run);
  }
  // Output can end a little before the process does, so this call waits.
  EXPECT_TRUE(reap_child_run(run, true));
  return output;
}

TEST(ChildRun, BothStreamsArriveInOrderWithTheExitStatus) {
  // Well past one pipe's capacity, so that the reader must keep up.
  std::string expected;
  for (int i = 0; i < 4000; ++i)
    expected += "out " + std::to_string(i) + "\nerr " + std::to_string(i) + "\n";
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run,
                              shell("i=0; while [ $i -lt 4000 ]; do echo \"out $i\"; "
                                    "echo \"err $i\" >&2; i=$((i+1)); done; exit 3"),
                              &err))
      << err;
  // The exact interleaving holds only if both streams share one pipe; with two, the order between
  // them would be lost.
  EXPECT_EQ(collect(&run), expected);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.output, -1);
  EXPECT_EQ(run.input, -1);
}

TEST(ChildRun, InputReachesTheChildAndEndOfFileEndsIt) {
  // More than a pipe holds, so most of it waits in the queue for `cat`.
  std::string input;
  for (int i = 0; i < 30000; ++i)
    input += "0 @I" + std::to_string(i) + "@ INDI\n";
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run, {"/bin/cat", {"cat"}, "", {}}, &err)) << err;
  // This is 468,890 bytes each way, so reading and writing must alternate: if all input were
  // written first, cat would block on its full output and stop reading.
  EXPECT_EQ(collect(&run, input), input);
  EXPECT_EQ(run.status, 0);
}

TEST(ChildRun, RunsInTheGivenDirectoryWithTheAddedEnvironment) {
  testing::scoped_temp_dir dir;
  // The temporary directory may lie behind a symbolic link, while pwd in the child prints the
  // resolved path.
  char* real = realpath(dir.path().c_str(), nullptr);
  std::string expected = std::string(real) + "\n1\nnew value\n";
  free(real);
  // An old value in the parent makes the count of 1 meaningful: the variable must be replaced, not
  // listed twice.
  setenv("TREEWEFTW_TEST_VALUE", "old value", 1);
  child_command command =
      shell("pwd; env | grep -c '^TREEWEFTW_TEST_VALUE='; echo \"$TREEWEFTW_TEST_VALUE\"");
  command.directory = dir.path();
  command.environment = {"TREEWEFTW_TEST_VALUE=new value"};
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run, command, &err)) << err;
  EXPECT_EQ(collect(&run), expected);
  unsetenv("TREEWEFTW_TEST_VALUE");
}

TEST(ChildRun, StartFailuresAreReported) {
  struct {
    child_command command;
    const char* err;
  } const cases[] = {
      {{"/nonexistent/program", {"program"}, "", {}},
       "Can't start '/nonexistent/program': No such file or directory"},
      {{"/bin/sh", {"sh", "-c", "true"}, "/nonexistent/folder", {}},
       "Can't enter the folder '/nonexistent/folder': No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    child_run run;
    std::string err;
    EXPECT_FALSE(start_child_run(&run, c.command, &err));
    EXPECT_EQ(err, c.err);
    EXPECT_EQ(run.output, -1);
    EXPECT_EQ(run.input, -1);
  }
}

TEST(ChildRun, InputToAChildThatStoppedReadingIsDropped) {
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run, shell("exec 0<&-; echo closed"), &err)) << err;
  std::string output;
  // Waiting for the output to end ensures that the shell has closed its input before anything is
  // sent.
  while (read_child_output(&run, &output))
    poll(nullptr, 0, 10);
  EXPECT_EQ(output, "closed\n");
  // Writing to the closed pipe would end this process but for SIGPIPE
  // being ignored.
  EXPECT_FALSE(send_child_input(&run, std::string(1 << 20, 'x')));
  EXPECT_EQ(run.input, -1);
  EXPECT_TRUE(run.pending_input.empty());
  EXPECT_TRUE(reap_child_run(&run, true));
  EXPECT_EQ(run.status, 0);
}

TEST(ChildRun, ReportsComeOnTheirOwnPipe) {
  child_command command = shell("echo report >&3; echo output; echo more reports >&3");
  command.report_pipe = true;
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run, command, &err)) << err;
  EXPECT_EQ(collect(&run), "output\n");
  std::string reports;
  // The reports can wait until after collect because their 20 bytes fit in the pipe and do not
  // block the child.
  while (read_child_reports(&run, &reports))
    poll(nullptr, 0, 10);
  EXPECT_EQ(reports, "report\nmore reports\n");
  EXPECT_EQ(run.reports, -1);
  EXPECT_EQ(run.status, 0);
}

// Whether process `pid` has ended: gone, or a zombie no one has reaped yet.
bool has_ended(const std::string& pid) {
  std::string stat = testing::read_file("/proc/" + pid + "/stat");
  // The program name stands in parentheses and may itself contain one, so the last ")" is sought;
  // in "42 (sleep) Z" the state is two characters after it.
  std::string::size_type paren = stat.rfind(')');
  return stat.empty() || (paren != std::string::npos && stat.substr(paren + 2, 1) == "Z");
}

TEST(ChildRun, StopKillsTheChildAndWhatItStarted) {
  child_run run;
  std::string err;
  // The shell prints the background sleep's process number, then waits, so both are alive when the
  // run is stopped.
  ASSERT_TRUE(start_child_run(&run, shell("sleep 60 & echo $!; wait"), &err)) << err;
  std::string output;
  while (output.find('\n') == std::string::npos && read_child_output(&run, &output))
    poll(nullptr, 0, 10);
  std::string grandchild = output.substr(0, output.find('\n'));
  ASSERT_FALSE(has_ended(grandchild));
  stop_child_run(&run);
  EXPECT_EQ(run.signal, 9);
  // The grandchild is not this process's to reap, so its end is polled for, up to about two
  // seconds.
  for (int i = 0; i < 200 && !has_ended(grandchild); ++i)
    poll(nullptr, 0, 10);
  EXPECT_TRUE(has_ended(grandchild));
}

TEST(ChildRun, StopKillsTheChild) {
  child_run run;
  std::string err;
  ASSERT_TRUE(start_child_run(&run, shell("exec sleep 60"), &err)) << err;
  EXPECT_FALSE(reap_child_run(&run, false));
  stop_child_run(&run);
  EXPECT_EQ(run.signal, 9);
  // 137 is 128 + 9, the way a shell reports death by signal 9.
  EXPECT_EQ(run.status, 137);
}

}  // namespace
}  // namespace treeweft::windowed
