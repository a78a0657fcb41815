// The window: an optional form for the command line, the scrolling text of
// the run, and an input line that stands in for standard input.
#include "console_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Text_Buffer.H>
#include <FL/Fl_Text_Display.H>
#include <FL/fl_ask.H>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "child_run.h"
#include "command_line.h"
#include "console_text.h"

namespace treeweft::windowed {
namespace {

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

struct console {
  Fl_Double_Window* window = nullptr;
  Fl_Input* arguments = nullptr;  // the form, shown when started without arguments
  Fl_Input* folder = nullptr;
  Fl_Button* run_button = nullptr;
  log_buffer* text = nullptr;
  Fl_Text_Display* display = nullptr;
  Fl_Group* input_row = nullptr;  // the input line and its buttons
  Fl_Input* input_line = nullptr;
  std::string program_name;  // argv[0], passed on to the child unchanged
  std::string log;           // every byte shown, as received, for "Save output"
  child_run run;
  bool running = false;
  int watched_input = -1;  // the child's input while waiting until it is writable
  int status = 0;          // of the last run
};

void set_title(console* c, const std::string& title) {
  c->window->copy_label(title.c_str());
}

void append_log(console* c, std::string_view bytes) {
  // Follow the output only while its end is in view, so that the user can
  // scroll back during a run.
  int x, y;
  bool at_end = c->display->position_to_xy(c->text->length(), &x, &y) != 0;
  c->log.append(bytes);
  c->text->append_growing(make_displayable(bytes).c_str());
  if (at_end) {
    c->display->insert_position(c->text->length());
    c->display->show_insert_position();
  }
}

// Shows a line of the window's own, apart from the output before it.
void append_note(console* c, const std::string& note) {
  bool line_open = !c->log.empty() && c->log.back() != '\n';
  append_log(c, (line_open ? "\n[" : "[") + note + "]\n");
}

void show_running(console* c, bool running) {
  c->running = running;
  if (c->run_button) {
    if (running)
      c->run_button->deactivate();
    else
      c->run_button->activate();
  }
  if (running) {
    c->input_row->activate();
  } else {
    c->input_row->deactivate();
  }
}

void on_input_writable(int, void* data);

// Waits for the child's input to become writable while `more` input is
// queued. The descriptor may be closed already: it is only a number here.
void watch_input(console* c, bool more) {
  if (c->watched_input >= 0 && !more)
    Fl::remove_fd(c->watched_input, FL_WRITE);
  else if (c->watched_input < 0 && more)
    Fl::add_fd(c->run.input, FL_WRITE, on_input_writable, c);
  c->watched_input = more ? c->run.input : -1;
  if (c->run.input < 0)
    c->input_row->deactivate();
}

void on_input_writable(int, void* data) {
  console* c = static_cast<console*>(data);
  watch_input(c, flush_child_input(&c->run));
}

void finish_run(console* c) {
  std::string end = c->run.signal
                        ? "killed by signal " + std::to_string(c->run.signal) + ", exit status "
                        : "finished, exit status ";
  end += std::to_string(c->run.status);
  c->status = c->run.status;
  watch_input(c, false);
  show_running(c, false);
  append_note(c, end);
  set_title(c, "treeweftw: " + end);
}

void poll_exit(void* data) {
  console* c = static_cast<console*>(data);
  if (reap_child_run(&c->run, false))
    finish_run(c);
  else
    Fl::repeat_timeout(0.05, poll_exit, c);
}

void on_output(int fd, void* data) {
  console* c = static_cast<console*>(data);
  std::string bytes;
  bool more = read_child_output(&c->run, &bytes);
  if (!bytes.empty())
    append_log(c, bytes);
  if (!more) {
    Fl::remove_fd(fd, FL_READ);
    // All output is in; the child is ending or has ended.
    Fl::add_timeout(0.0, poll_exit, c);
  }
}

void start_run(console* c, const std::vector<std::string>& arguments,
               const std::string& directory) {
  child_command command;
  command.program = "/proc/self/exe";
  command.arguments.push_back(c->program_name);
  command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
  command.directory = directory;
  command.environment.push_back(std::string(child_run_variable) + "=1");
  std::string err;
  if (!start_child_run(&c->run, command, &err)) {
    c->status = 1;
    append_note(c, err);
    set_title(c, "treeweftw: not started");
    return;
  }
  show_running(c, true);
  c->input_line->take_focus();  // typing goes to standard input, as in a console
  set_title(c, "treeweftw: running");
  Fl::add_fd(c->run.output, FL_READ, on_output, c);
}

void run_clicked(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  std::vector<std::string> arguments;
  std::string err;
  if (!split_arguments(c->arguments->value(), &arguments, &err)) {
    fl_alert("%s", err.c_str());
    return;
  }
  start_run(c, arguments, c->folder->value());
}

std::string current_directory() {
  char* path = getcwd(nullptr, 0);
  std::string directory = path ? path : ".";
  free(path);
  return directory;
}

// The folder the choosers open in: the run's folder when one is given.
const char* chooser_directory(console* c) {
  return c->folder && *c->folder->value() ? c->folder->value() : nullptr;
}

void choose_files(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  Fl_Native_File_Chooser chooser;
  chooser.title("GEDCOM files");
  chooser.type(Fl_Native_File_Chooser::BROWSE_MULTI_FILE);
  chooser.filter("GEDCOM files\t*.{ged,GED}\nAll files\t*");
  chooser.directory(chooser_directory(c));
  if (chooser.show() != 0)
    return;
  std::string line = c->arguments->value();
  for (int i = 0; i < chooser.count(); ++i) {
    if (!line.empty() && line.back() != ' ')
      line += ' ';
    line += quote_argument(chooser.filename(i));
  }
  c->arguments->value(line.c_str());
}

void choose_folder(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  Fl_Native_File_Chooser chooser;
  chooser.title("Output folder");
  chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  chooser.directory(chooser_directory(c));
  if (chooser.show() == 0)
    c->folder->value(chooser.filename());
}

void send_line(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  std::string line = std::string(c->input_line->value()) + "\n";
  c->input_line->value("");
  append_log(c, line);  // echoed, as a terminal would
  watch_input(c, send_child_input(&c->run, line));
}

void send_end_of_file(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  watch_input(c, end_child_input(&c->run));
}

void save_output(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  Fl_Native_File_Chooser chooser;
  chooser.title("Save output");
  chooser.type(Fl_Native_File_Chooser::BROWSE_SAVE_FILE);
  chooser.options(Fl_Native_File_Chooser::SAVEAS_CONFIRM);
  chooser.directory(chooser_directory(c));
  chooser.preset_file("treeweft.log");
  if (chooser.show() != 0)
    return;
  std::string err;
  if (!write_text_file(chooser.filename(), c->log, &err))
    fl_alert("%s", err.c_str());
}

void copy_selection(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  char* selected = c->text->selection_text();
  if (*selected)
    Fl::copy(selected, static_cast<int>(strlen(selected)), 1);
  free(selected);
}

void select_all(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  c->text->select(0, c->text->length());
}

void close_window(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  // Escape would close an FLTK window by default; a console keeps it open.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape)
    return;
  if (c->running) {
    if (fl_choice("The run has not finished. Stop it and close the window?", "Keep running",
                  "Stop and close", nullptr) != 1)
      return;
    if (c->run.output >= 0)
      Fl::remove_fd(c->run.output);
    Fl::remove_timeout(poll_exit, c);
    stop_child_run(&c->run);
    watch_input(c, false);
    c->status = c->run.status;
  }
  c->window->hide();
}

void build_window(console* c, bool with_form) {
  const int w = 820, h = 560, gap = 5, row = 28, label = 125, button = 130;
  c->window = new Fl_Double_Window(w, h, "treeweftw");
  c->window->callback(close_window, c);

  Fl_Menu_Bar* menu = new Fl_Menu_Bar(0, 0, w, row);
  menu->add("&File/&Save output...", FL_CTRL + 's', save_output, c, FL_MENU_DIVIDER);
  menu->add("&File/&Close", FL_CTRL + 'w', close_window, c);
  menu->add("&Edit/&Copy", FL_CTRL + 'c', copy_selection, c);
  menu->add("&Edit/Select &all", FL_CTRL + 'a', select_all, c);

  // Each row is a group whose input takes up the width the buttons leave.
  int y = row + gap;
  if (with_form) {
    Fl_Group* line = new Fl_Group(0, y, w, row);
    c->arguments = new Fl_Input(label, y, w - label - button - 2 * gap, row, "Arguments:");
    Fl_Button* files = new Fl_Button(w - button - gap, y, button, row, "GEDCOM files...");
    files->callback(choose_files, c);
    line->resizable(c->arguments);
    line->end();
    y += row + gap;
    Fl_Group* folder_row = new Fl_Group(0, y, w, row);
    c->folder = new Fl_Input(label, y, w - label - 2 * button - 3 * gap, row, "Output folder:");
    c->folder->value(current_directory().c_str());
    Fl_Button* folder = new Fl_Button(w - 2 * button - 2 * gap, y, button, row, "Choose...");
    folder->callback(choose_folder, c);
    c->run_button = new Fl_Return_Button(w - button - gap, y, button, row, "Run");
    c->run_button->callback(run_clicked, c);
    folder_row->resizable(c->folder);
    folder_row->end();
    y += row + gap;
  }

  c->text = new log_buffer();
  c->text->canUndo(0);
  c->display = new Fl_Text_Display(gap, y, w - 2 * gap, h - y - row - 2 * gap);
  c->display->buffer(c->text);
  c->display->textfont(FL_COURIER);
  c->display->textsize(13);

  int yi = h - row - gap;
  c->input_row = new Fl_Group(0, yi, w, row);
  c->input_line = new Fl_Input(label, yi, w - label - button - 2 * gap, row, "Standard input:");
  c->input_line->when(FL_WHEN_ENTER_KEY_ALWAYS);
  c->input_line->callback(send_line, c);
  Fl_Button* eof = new Fl_Button(w - button - gap, yi, button, row, "Send &end of file");
  eof->callback(send_end_of_file, c);
  c->input_row->resizable(c->input_line);
  c->input_row->end();
  c->input_row->deactivate();

  c->window->resizable(c->display);
  c->window->size_range(500, 300);
  c->window->end();
}

}  // namespace

int run_console_window(int argc, char** argv) {
  console c;
  c.program_name = argc > 0 ? argv[0] : "treeweftw";
  Fl::scheme("gtk+");
  build_window(&c, argc < 2);
  c.window->show();
  if (argc >= 2)
    start_run(&c, std::vector<std::string>(argv + 1, argv + argc), "");
  Fl::run();
  delete c.window;  // before the buffer its display still points to
  delete c.text;
  return c.status;
}

}  // namespace treeweft::windowed
