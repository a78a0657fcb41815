// The window: the form for the command line (when started without
// arguments), the progress of the run with Stop and Open site, the log of
// what the run writes, and an input line that stands in for standard input.
#include "console_window.h"

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Progress.H>
#include <FL/Fl_Return_Button.H>
#include <FL/fl_ask.H>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "browser.h"
#include "child_run.h"
#include "console_log.h"
#include "form.h"
#include "form_panel.h"
#include "run_status.h"

namespace treeweft::windowed {
namespace {

struct console {
  Fl_Double_Window* window = nullptr;
  form_panel form;  // widgets null when started with arguments
  Fl_Button* run_button = nullptr;
  Fl_Button* stop_button = nullptr;
  Fl_Button* open_button = nullptr;
  Fl_Menu_Bar* menu = nullptr;
  int run_item = -1;  // the menu's Run, greyed with the button
  Fl_Progress* bar = nullptr;
  console_log log;
  Fl_Group* input_row = nullptr;  // the input line and its buttons
  Fl_Input* input_line = nullptr;
  std::string program_name;  // argv[0], passed on to the child unchanged
  child_run run;
  bool running = false;
  bool stopped = false;
  bool reads_stdin = false;   // the run reads standard input: the input line is for it
  int watched_input = -1;     // the child's input while waiting until it is writable
  int status = 0;             // of the last run
  std::string subject;        // what the run works on, for the title
  std::string output_folder;  // where its site goes
  std::string reports;        // progress reports not complete yet
  run_progress progress;
  std::string title;
};

void set_title(console* c, const std::string& title) {
  if (title == c->title)
    return;
  c->title = title;
  c->window->copy_label(title.c_str());
}

void show_progress(console* c) {
  const run_progress& p = c->progress;
  c->bar->maximum(p.to_write > 0 ? static_cast<float>(p.to_write) : 1.0f);
  c->bar->value(static_cast<float>(p.to_write > 0 ? std::min(p.finished, p.to_write) : 0));
  std::string text =
      p.to_write > 0 ? std::to_string(p.finished) + " of " + std::to_string(p.to_write) + " files"
                     : "";
  c->bar->copy_label(text.c_str());
  if (c->running)
    set_title(c, running_title(p, c->subject));
}

std::string home_page(const console* c) {
  return c->output_folder + "/index.htm";
}

bool has_home_page(const console* c) {
  struct stat s;
  return stat(home_page(c).c_str(), &s) == 0 && S_ISREG(s.st_mode);
}

// The form's run, planned; false when the form does not make one.
bool plan_form_run(const console* c, form_choices* choices, run_plan* plan, std::string* err) {
  return read_form(c->form, choices, err) &&
         plan_run(*choices, c->form.offered, c->form.working_directory, plan, err);
}

// The folder a run of the form writes into.
std::string planned_folder(const console* c, const run_plan& plan) {
  return plan.output_folder.empty() ? c->form.working_directory : plan.output_folder;
}

// Run waits for a GEDCOM file (standard input has a menu item of its
// own); Open site is there whenever the folder holds a site.
void update_controls(console* c) {
  if (c->form.inputs && !c->running) {
    form_choices choices;
    run_plan plan;
    std::string err;
    const bool planned = plan_form_run(c, &choices, &plan, &err);
    const bool can_run = planned && !choices.inputs.empty();
    can_run ? c->run_button->activate() : c->run_button->deactivate();
    c->menu->mode(c->run_item, can_run ? 0 : FL_MENU_INACTIVE);
    if (planned)
      c->output_folder = planned_folder(c, plan);
  } else if (c->run_button) {
    c->run_button->deactivate();
    c->menu->mode(c->run_item, FL_MENU_INACTIVE);
  }
  !c->running&& has_home_page(c) ? c->open_button->activate() : c->open_button->deactivate();
}

void on_form_change(void* data) {
  update_controls(static_cast<console*>(data));
}

void show_running(console* c, bool running) {
  c->running = running;
  running ? c->stop_button->activate() : c->stop_button->deactivate();
  update_controls(c);
  running && c->reads_stdin ? c->input_row->activate() : c->input_row->deactivate();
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

// Reads the reports there are; stops watching the pipe at its end.
void read_reports(console* c) {
  int fd = c->run.reports;
  if (fd < 0)
    return;
  bool more = read_child_reports(&c->run, &c->reports);
  if (take_progress_reports(&c->reports, &c->progress))
    show_progress(c);
  if (!more)
    Fl::remove_fd(fd, FL_READ);
}

void on_reports(int, void* data) {
  read_reports(static_cast<console*>(data));
}

void finish_run(console* c) {
  read_reports(c);  // the last count, written as the child ended
  if (c->run.reports >= 0) {
    Fl::remove_fd(c->run.reports, FL_READ);
    stop_child_run(&c->run);  // closes the pipe a stray process kept open
  }
  std::string end = c->run.signal
                        ? "killed by signal " + std::to_string(c->run.signal) + ", exit status "
                        : "finished, exit status ";
  end += std::to_string(c->run.status);
  c->status = c->run.status;
  watch_input(c, false);
  show_running(c, false);
  show_progress(c);
  c->log.add_note(c->stopped ? "stopped" : end);
  set_title(c, ended_title(c->run.status, c->stopped, c->subject));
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
    c->log.add(bytes);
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
  command.environment.push_back(std::string(progress_variable) + "=3");
  command.report_pipe = true;
  c->stopped = false;
  c->progress = {};
  c->reports.clear();
  std::string err;
  if (!start_child_run(&c->run, command, &err)) {
    c->status = 1;
    c->log.add_note(err);
    set_title(c, "treeweftw \u2013 not started");
    return;
  }
  show_running(c, true);
  show_progress(c);
  if (c->reads_stdin)
    c->input_line->take_focus();  // typing goes to standard input, as in a console
  Fl::add_fd(c->run.output, FL_READ, on_output, c);
  Fl::add_fd(c->run.reports, FL_READ, on_reports, c);
}

// Ends the run at once; what it wrote so far stays.
void stop_run(console* c) {
  if (!c->running)
    return;
  if (c->run.output >= 0)
    Fl::remove_fd(c->run.output);
  if (c->run.reports >= 0)
    Fl::remove_fd(c->run.reports);
  Fl::remove_timeout(poll_exit, c);
  stop_child_run(&c->run);
  c->stopped = true;
  finish_run(c);
}

const char* kind_name(site_kind kind) {
  return kind == site_kind::modern ? "modern" : "classic";
}

// A folder holds one kind of site: before writing the other kind into it,
// the user decides, and with consent -r takes away the files of the last
// -r run there that this one does not write again.
bool agree_to_kind_of_site(const console* c, const form_choices& choices, run_plan* plan) {
  const site_kind found = site_kind_in(planned_folder(c, *plan));
  const bool modern = choices.modern && offers(c->form.offered, 'm');
  const site_kind wanted = modern ? site_kind::modern : site_kind::classic;
  if (found == site_kind::none || found == wanted)
    return true;
  const std::string folder = planned_folder(c, *plan);
  if (fl_choice("The folder %s holds a %s site. Writing the %s site there would mix the two.",
                "Cancel", "Write it, removing the old files (-r)", nullptr, folder.c_str(),
                kind_name(found), kind_name(wanted)) != 1)
    return false;
  if (offers(c->form.offered, 'r'))
    plan->arguments.insert(plan->arguments.begin(), "-r");
  return true;
}

void run_form(console* c, bool from_stdin) {
  if (c->running || !c->form.inputs)
    return;
  form_choices choices;
  run_plan plan;
  std::string err;
  if (!read_form(c->form, &choices, &err)) {
    fl_alert("%s", err.c_str());
    return;
  }
  // Run waits for a file; standard input is asked for by its own item.
  if (choices.inputs.empty() && !from_stdin)
    return;
  if (from_stdin)
    choices.inputs.clear();
  if (!plan_run(choices, c->form.offered, c->form.working_directory, &plan, &err)) {
    fl_alert("%s", err.c_str());
    return;
  }
  if (!agree_to_kind_of_site(c, choices, &plan))
    return;
  save_form_preferences(c->form);
  std::error_code error;
  if (!plan.output_folder.empty())
    std::filesystem::create_directories(plan.output_folder, error);
  if (error) {
    fl_alert("Can't make the folder '%s': %s", plan.output_folder.c_str(), error.message().c_str());
    return;
  }
  c->output_folder = plan.output_folder.empty() ? c->form.working_directory : plan.output_folder;
  c->subject = choices.inputs.empty()
                   ? "standard input"
                   : std::filesystem::path(choices.inputs[0]).filename().string();
  c->reads_stdin = choices.inputs.empty();
  c->log.add_note(command_line_text(plan));
  start_run(c, plan.arguments, plan.directory);
}

void run_clicked(Fl_Widget*, void* data) {
  run_form(static_cast<console*>(data), false);
}

void run_on_stdin_clicked(Fl_Widget*, void* data) {
  run_form(static_cast<console*>(data), true);
}

void stop_clicked(Fl_Widget*, void* data) {
  stop_run(static_cast<console*>(data));
}

void open_site(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  if (c->running || !has_home_page(c))
    return;
  std::string err;
  if (!open_in_browser(home_page(c), &err))
    fl_alert("%s", err.c_str());
}

void send_line(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  std::string line = std::string(c->input_line->value()) + "\n";
  c->input_line->value("");
  c->log.add(line);  // echoed, as a terminal would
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
  if (!c->output_folder.empty())
    chooser.directory(c->output_folder.c_str());
  chooser.preset_file("treeweft.log");
  if (chooser.show() != 0)
    return;
  std::string err;
  if (!c->log.save(chooser.filename(), &err))
    fl_alert("%s", err.c_str());
}

void copy_selection(Fl_Widget*, void* data) {
  static_cast<console*>(data)->log.copy_selection();
}

void select_all(Fl_Widget*, void* data) {
  static_cast<console*>(data)->log.select_all();
}

void close_window(Fl_Widget*, void* data) {
  console* c = static_cast<console*>(data);
  // Escape would close an FLTK window by default; here it stops a run.
  if (Fl::event() == FL_SHORTCUT && Fl::event_key() == FL_Escape) {
    stop_run(c);
    return;
  }
  if (c->running) {
    if (fl_choice("The run has not finished. Stop it and close the window?", "Keep running",
                  "Stop and close", nullptr) != 1)
      return;
    stop_run(c);
  }
  if (c->form.inputs)
    save_form_preferences(c->form);
  c->window->hide();
}

// The option letters the driver lists in its help, from a run of -H.
std::string offered_options(const std::string& program_name) {
  child_command command = {
      "/proc/self/exe", {program_name, "-H"}, "", {std::string(child_run_variable) + "=1"}};
  child_run run;
  std::string err, help;
  if (!start_child_run(&run, command, &err))
    return "";
  end_child_input(&run);
  for (int i = 0; i < 500 && read_child_output(&run, &help); ++i)
    poll(nullptr, 0, 10);
  stop_child_run(&run);
  return offered_option_letters(help);
}

void build_window(console* c, bool with_form) {
  const int w = 860, h = with_form ? 720 : 560, gap = 5, row = 28, button = 110;
  c->window = new Fl_Double_Window(w, h, "treeweftw");
  c->window->callback(close_window, c);

  Fl_Menu_Bar* menu = c->menu = new Fl_Menu_Bar(0, 0, w, row);
  menu->add("&File/&Save output...", FL_CTRL + 's', save_output, c, FL_MENU_DIVIDER);
  menu->add("&File/&Close", FL_CTRL + 'w', close_window, c);
  menu->add("&Edit/&Copy", FL_CTRL + 'c', copy_selection, c);
  menu->add("&Edit/Select &all", FL_CTRL + 'a', select_all, c);
  if (with_form) {
    c->run_item = menu->add("&Run/&Run", FL_CTRL + 'r', run_clicked, c);
    menu->add("&Run/Run on standard &input", FL_CTRL + FL_SHIFT + 'r', run_on_stdin_clicked, c);
  }
  menu->add("&Run/&Stop", FL_Escape, stop_clicked, c);
  menu->add("&Run/&Open site", FL_CTRL + 'o', open_site, c);

  int y = row + gap;
  if (with_form) {
    std::string offered = offered_options(c->program_name);
    // Should the help not come, offer everything: a refused option says so.
    y = build_form(&c->form, y, w, offered.empty() ? "HvgiscdfStTnpwlemo" : offered);
  }

  // Buttons keep their size; the progress bar takes up the rest of the row.
  Fl_Group* actions = new Fl_Group(0, y, w, row);
  int x = gap;
  if (with_form) {
    c->run_button = new Fl_Return_Button(x, y, button, row, "Run");
    c->run_button->callback(run_clicked, c);
    x += button + gap;
  }
  c->stop_button = new Fl_Button(x, y, button, row, "Stop");
  c->stop_button->callback(stop_clicked, c);
  c->stop_button->deactivate();
  x += button + gap;
  c->open_button = new Fl_Button(x, y, button, row, "Open site");
  c->open_button->callback(open_site, c);
  c->open_button->deactivate();
  x += button + gap;
  c->bar = new Fl_Progress(x, y, w - x - gap, row);
  c->bar->selection_color(fl_rgb_color(140, 175, 235));  // light, under a dark label
  actions->resizable(c->bar);
  actions->end();
  y += row + gap;

  Fl_Widget* display = c->log.build(gap, y, w - 2 * gap, h - y - row - 2 * gap);

  int yi = h - row - gap, label = 130, eof_width = 130;
  c->input_row = new Fl_Group(0, yi, w, row);
  c->input_line = new Fl_Input(label, yi, w - label - eof_width - 2 * gap, row, "Standard input:");
  c->input_line->when(FL_WHEN_ENTER_KEY_ALWAYS);
  c->input_line->callback(send_line, c);
  Fl_Button* eof = new Fl_Button(w - eof_width - gap, yi, eof_width, row, "Send &end of file");
  eof->callback(send_end_of_file, c);
  c->input_row->resizable(c->input_line);
  c->input_row->end();
  c->input_row->deactivate();

  if (with_form) {
    c->form.after_change = on_form_change;
    c->form.after_change_data = c;
    load_form_preferences(&c->form);
  }
  c->window->resizable(display);
  // The form's rows keep their widgets' sizes: it needs all of its width.
  c->window->size_range(with_form ? w : 500, with_form ? 560 : 300);
  c->window->end();
}

// Where a run started from the command line writes: its -o folder, else
// the working directory.
std::string output_folder_of(const std::vector<std::string>& arguments) {
  std::string folder = std::filesystem::current_path().string();
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--")
      break;
    if (arguments[i] == "-o" && i + 1 < arguments.size())
      folder = std::filesystem::absolute(arguments[i + 1]).string();
  }
  return folder;
}

}  // namespace

int run_console_window(int argc, char** argv) {
  console c;
  c.program_name = argc > 0 ? argv[0] : "treeweftw";
  Fl::scheme("gtk+");
  build_window(&c, argc < 2);
  c.window->show();
  if (argc >= 2) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    c.subject = run_subject(arguments);
    c.reads_stdin = c.subject == "standard input";
    c.output_folder = output_folder_of(arguments);
    start_run(&c, arguments, "");
  } else {
    set_title(&c, "treeweftw");
  }
  Fl::run();
  delete c.window;  // before the buffer its display still points to
  return c.status;
}

}  // namespace treeweft::windowed
