// What the window says about a run: its progress, as the child reports it,
// and the window title during and after it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace treeweft::windowed {

/// Names the environment variable that tells the child on which descriptor
/// to report its progress.
inline constexpr const char* progress_variable = "TREEWEFTW_PROGRESS_FD";

/// The counters of a run: files finished out of files to write (0 until the
/// run knows).
struct run_progress {
  long finished = 0;
  long to_write = 0;
};

/// One report as the child writes it: "FINISHED TO_WRITE\n".
std::string format_progress_report(run_progress p);

/// Takes from the front of `pending` every complete report and leaves what
/// is left of an incomplete one; `*latest` gets the last complete report.
/// Returns false when no complete report was there.
bool take_progress_reports(std::string* pending, run_progress* latest);

/// The share done, 0 to 100; 0 while the number to write is not known.
int percent_done(run_progress p);

/// What a run started from the command line works on, for the title: the
/// name (without folders) of the last argument, the usual place of the
/// GEDCOM file, or "standard input" when that is an option or missing.
std::string run_subject(const std::vector<std::string>& arguments);

/// "treeweftw – 37% – royal92.ged" (the dashes are U+2013).
std::string running_title(run_progress p, const std::string& subject);

/// "treeweftw – done (exit status 0) – royal92.ged", "... – failed (exit
/// status 1) – ...", or "... – stopped – ..." after a stop.
std::string ended_title(int status, bool stopped, const std::string& subject);

}  // namespace treeweft::windowed
