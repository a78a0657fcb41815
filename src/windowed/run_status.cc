// Progress reports of the child and the titles of the window.
#include "run_status.h"

#include <cstdio>

namespace treeweft::windowed {
namespace {

const char dash[] = " \u2013 ";

std::string with_subject(std::string title, const std::string& subject) {
  if (!subject.empty())
    title += dash + subject;
  return title;
}

// Accepts two numbers with nothing after them, by counting conversions: "3 10" makes two, "3"
// makes one, and "3 10x" makes three because %c takes the x. `*p` changes only on success.
bool parse_report(std::string_view line, run_progress* p) {
  long finished = 0, to_write = 0;
  char end = 0;
  std::string text(line);
  if (sscanf(text.c_str(), "%ld %ld%c", &finished, &to_write, &end) != 2)
    return false;
  *p = {finished, to_write};
  return true;
}

}  // namespace

std::string format_progress_report(run_progress p) {
  return std::to_string(p.finished) + " " + std::to_string(p.to_write) + "\n";
}

bool take_progress_reports(std::string* pending, run_progress* latest) {
  bool taken = false;
  std::string::size_type start = 0, end;
  while ((end = pending->find('\n', start)) != std::string::npos) {
    // The call stands before `||` so that it runs for later lines too; the other way round,
    // `latest` would stop at the first good report.
    taken = parse_report(std::string_view(*pending).substr(start, end - start), latest) || taken;
    start = end + 1;
  }
  // Leaves a report that has arrived only in part, such as "12 4", for a later call to complete.
  pending->erase(0, start);
  return taken;
}

int percent_done(run_progress p) {
  if (p.to_write <= 0 || p.finished <= 0)
    return 0;
  if (p.finished >= p.to_write)
    return 100;
  // Rounds down, so 2 of 3 gives 66, and 100 comes only from the test above.
  return static_cast<int>(p.finished * 100 / p.to_write);
}

std::string run_subject(const std::vector<std::string>& arguments) {
  if (arguments.empty())
    return "standard input";
  const std::string& last = arguments.back();
  if (last.empty() || last[0] == '-')
    return "standard input";
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name stays.
  return last.substr(last.rfind('/') + 1);
}

std::string running_title(run_progress p, const std::string& subject) {
  return with_subject("treeweftw" + std::string(dash) + std::to_string(percent_done(p)) + "%",
                      subject);
}

std::string ended_title(int status, bool stopped, const std::string& subject) {
  std::string end = stopped       ? "stopped"
                    : status == 0 ? "done (exit status 0)"
                                  : "failed (exit status " + std::to_string(status) + ")";
  return with_subject("treeweftw" + std::string(dash) + end, subject);
}

}  // namespace treeweft::windowed
