// The log of the window: every byte the run writes, kept whole for saving,
// and the view of its last lines.
#pragma once

#include <string>
#include <string_view>

class Fl_Text_Display;
class Fl_Widget;

namespace treeweft::windowed {

class log_buffer;

/// The number of lines the view keeps of a long log; a million "Creating"
/// lines would slow every append and scroll of the view.
inline constexpr int log_view_lines = 10000;

class console_log {
 public:
  console_log();
  console_log(const console_log&) = delete;
  console_log& operator=(const console_log&) = delete;
  ~console_log();

  /// Makes the view in the open group; returns it. Without it the log is
  /// kept all the same.
  Fl_Widget* build(int x, int y, int w, int h);

  /// Appends bytes as the run wrote them. The view takes them in at most
  /// twenty times a second, so that a fast run is not slowed by redrawing.
  void add(std::string_view bytes);
  /// Shows a line of the window's own, apart from the output before it.
  void add_note(const std::string& note);

  /// Writes the whole log, lines the view no longer shows included.
  bool save(const std::string& path, std::string* err) const;
  void copy_selection();
  void select_all();

  /// The text the view shows.
  std::string shown();

 private:
  static void flush_later(void* data);
  void flush_view();
  void trim_view();

  std::string bytes_;    // every byte, as received
  std::string pending_;  // bytes not in the view yet
  log_buffer* text_ = nullptr;
  Fl_Text_Display* display_ = nullptr;
  long view_lines_ = 0;    // complete lines of output in the view
  long hidden_lines_ = 0;  // lines dropped from its start
  int header_length_ = 0;  // the note in their place
};

}  // namespace treeweft::windowed
