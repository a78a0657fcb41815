// The log view and the whole log behind it.
#include "console_log.h"

#include <FL/Fl.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "console_text.h"

namespace treeweft::windowed {

// Fl_Text_Buffer makes room for an insertion with a gap of fixed size, so a
// log appended chunk by chunk would be copied whole at every append; this
// one widens the gap with its length, so that an append costs its own size.
class log_buffer : public Fl_Text_Buffer {
 public:
  void append_growing(const char* text) {
    mPreferredGapSize = std::max(mPreferredGapSize, length() / 2);
    append(text);
  }
};

console_log::console_log() : text_(new log_buffer()) {
  text_->canUndo(0);
}

console_log::~console_log() {
  Fl::remove_timeout(flush_later, this);
  delete text_;  // the window, and the display with it, is deleted first
}

Fl_Widget* console_log::build(int x, int y, int w, int h) {
  display_ = new Fl_Text_Display(x, y, w, h);
  display_->buffer(text_);
  display_->textfont(FL_COURIER);
  display_->textsize(13);
  return display_;
}

void console_log::add(std::string_view bytes) {
  if (pending_.empty() && !bytes.empty())
    Fl::add_timeout(0.05, flush_later, this);
  bytes_.append(bytes);
  pending_.append(bytes);
}

void console_log::add_note(const std::string& note) {
  bool line_open = !bytes_.empty() && bytes_.back() != '\n';
  add((line_open ? "\n[" : "[") + note + "]\n");
  flush_view();
}

void console_log::flush_later(void* data) {
  static_cast<console_log*>(data)->flush_view();
}

void console_log::flush_view() {
  Fl::remove_timeout(flush_later, this);
  if (pending_.empty())
    return;
  // Follow the output only while its end is in view, so that the user can
  // scroll back during a run.
  int x, y;
  bool at_end = display_ && display_->position_to_xy(text_->length(), &x, &y) != 0;
  std::string shown = make_displayable(pending_);
  pending_.clear();
  view_lines_ += std::count(shown.begin(), shown.end(), '\n');
  text_->append_growing(shown.c_str());
  trim_view();
  if (at_end) {
    display_->insert_position(text_->length());
    display_->show_insert_position();
  }
}

// Drops the first lines once the view holds a fifth more than it keeps,
// so that dropping happens seldom and costs little per line.
void console_log::trim_view() {
  if (view_lines_ <= log_view_lines + log_view_lines / 5)
    return;
  long drop = view_lines_ - log_view_lines;
  int end = text_->skip_lines(header_length_, static_cast<int>(drop));
  hidden_lines_ += drop;
  std::string header = "[" + std::to_string(hidden_lines_) +
                       " earlier lines are not shown here; File > Save output saves them all]\n";
  text_->replace(0, end, header.c_str());
  header_length_ = static_cast<int>(header.size());
  view_lines_ = log_view_lines;
}

bool console_log::save(const std::string& path, std::string* err) const {
  return write_text_file(path, bytes_, err);
}

void console_log::copy_selection() {
  char* selected = text_->selection_text();
  if (*selected)
    Fl::copy(selected, static_cast<int>(strlen(selected)), 1);
  free(selected);
}

void console_log::select_all() {
  flush_view();
  text_->select(0, text_->length());
}

std::string console_log::shown() {
  flush_view();
  char* text = text_->text();
  std::string copy = text;
  free(text);
  return copy;
}

}  // namespace treeweft::windowed
