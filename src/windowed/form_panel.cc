// The form's widgets and preferences.
#include "form_panel.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Check_Button.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/Fl_Output.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Spinner.H>

#include <filesystem>
#include <vector>

#include "command_line.h"

namespace treeweft::windowed {
namespace {

// Pixels. With w = 800, input_row gives the input 800 - 130 - 5 - (130 + 5) = 530, so it ends at
// 660, and the button runs from 665 to 795, one gap short of the edge.
const int gap = 5, row = 28, label = 130, button = 130;

void changed(Fl_Widget*, void* data) {
  show_command_line(static_cast<form_panel*>(data));
}

// The folder the choosers open in: the output folder when one is given.
const char* chooser_directory(const form_panel& f) {
  return *f.folder->value() ? f.folder->value() : nullptr;
}

void choose_inputs(Fl_Widget*, void* data) {
  form_panel* f = static_cast<form_panel*>(data);
  Fl_Native_File_Chooser chooser;
  chooser.title("GEDCOM files");
  chooser.type(Fl_Native_File_Chooser::BROWSE_MULTI_FILE);
  chooser.filter("GEDCOM files\t*.{ged,GED}\nAll files\t*");
  chooser.directory(chooser_directory(*f));
  if (chooser.show() != 0)
    return;
  std::string line;
  // Quoted name by name, since read_form splits this text again: a path with a space in it must
  // come back as one file.
  for (int i = 0; i < chooser.count(); ++i)
    line += (i ? " " : "") + quote_argument(chooser.filename(i));
  // Setting a value from code does not run the widget's callback, hence the explicit
  // show_command_line below.
  f->inputs->value(line.c_str());
  // New files get their site beside them again, not over the last one.
  f->folder->value("");
  show_command_line(f);
}

void choose_folder(Fl_Widget*, void* data) {
  form_panel* f = static_cast<form_panel*>(data);
  Fl_Native_File_Chooser chooser;
  chooser.title("Output folder");
  chooser.type(Fl_Native_File_Chooser::BROWSE_DIRECTORY);
  chooser.directory(chooser_directory(*f));
  if (chooser.show() == 0)
    f->folder->value(chooser.filename());
  show_command_line(f);
}

// The chooser button of a template file; its data is the file's input,
// whose own data is the form.
void choose_template(Fl_Widget*, void* data) {
  Fl_Input* input = static_cast<Fl_Input*>(data);
  // Relies on build_form having given the input callback(changed, f). With other data on that
  // input, this cast would yield something that is no form_panel.
  form_panel* f = static_cast<form_panel*>(input->user_data());
  Fl_Native_File_Chooser chooser;
  chooser.title("Template file");
  chooser.type(Fl_Native_File_Chooser::BROWSE_FILE);
  chooser.directory(chooser_directory(*f));
  if (chooser.show() == 0)
    input->value(chooser.filename());
  show_command_line(f);
}

// A row of a label, an input taking up the width and a button after it.
Fl_Input* input_row(form_panel* f, int y, int w, const char* text, const char* button_text,
                    Fl_Callback* choose) {
  // A new Fl_Group becomes the current group, and widgets made from here on are its children until
  // end(). Without the end() below, the next row would land inside this one.
  Fl_Group* line = new Fl_Group(0, y, w, row);
  int width = w - label - gap - (button_text ? button + gap : 0);
  Fl_Input* input = new Fl_Input(label, y, width, row, text);
  input->when(FL_WHEN_CHANGED);
  input->callback(changed, f);
  if (button_text) {
    Fl_Button* b = new Fl_Button(w - button - gap, y, button, row, button_text);
    b->callback(choose, f);
  }
  line->resizable(input);
  line->end();
  return input;
}

Fl_Check_Button* check(form_panel* f, int x, int y, int width, const char* text, bool on) {
  Fl_Check_Button* b = new Fl_Check_Button(x, y, width, row, text);
  b->value(on);
  b->callback(changed, f);
  return b;
}

// A row whose widgets keep their sizes, with room on the right to grow.
Fl_Group* fixed_row(int y, int w) {
  // Returned still open, so that the caller's next widgets fall into it; a matching end_fixed_row
  // has to close it.
  Fl_Group* line = new Fl_Group(0, y, w, row);
  return line;
}

void end_fixed_row(Fl_Group* line, int w, int used) {
  // An empty group from `used` to the right edge takes up the change in width. With w = 900 and
  // used = 820 it starts 80 wide. It is ended at once because it too became the current group.
  Fl_Widget* room = new Fl_Group(used, line->y(), w - used, row);
  static_cast<Fl_Group*>(room)->end();
  line->resizable(room);
  line->end();
}

void offer(Fl_Widget* w, bool offered) {
  // Deactivating stops input but leaves the value in place, and read_form still reads it.
  if (!offered) {
    w->deactivate();
    w->tooltip("This build of treeweft has no option for this.");
  }
}

}  // namespace

// The callbacks keep `f`, so it must stay at this address as long as the widgets live. Nothing
// here calls show_command_line: the command field stays blank until load_form_preferences or a
// first change fills it.
int build_form(form_panel* f, int y, int w, const std::string& offered) {
  f->offered = offered;
  f->working_directory = std::filesystem::current_path().string();

  f->inputs = input_row(f, y, w, "&GEDCOM files:", "Choose files...", choose_inputs);
  y += row + gap;
  f->folder = input_row(f, y, w, "&Output folder:", "Choose folder...", choose_folder);
  y += row + gap;

  Fl_Group* line = fixed_row(y, w);
  f->modern = check(f, label, y, 120, "&Modern site", true);
  offer(f->modern, offers(f->offered, 'm'));
  f->privacy = new Fl_Choice(label + 190, y, 150, row, "Pri&vacy:");
  // Entry 0 stands for no mode, which moves privacy_modes[0] to position 1, the start value.
  // read_form subtracts the one again.
  f->privacy->add("everyone shown");
  for (const char* mode : privacy_modes)
    f->privacy->add(mode);
  f->privacy->value(1);
  f->privacy->callback(changed, f);
  offer(f->privacy, offers(f->offered, 'l'));
  f->generations = new Fl_Spinner(label + 440, y, 55, row, "Generations:");
  f->generations->range(0, 15);
  f->generations->step(1);
  f->generations->value(2);
  f->generations->callback(changed, f);
  f->generations->tooltip("Generations in the ancestor chart of each person");
  f->page_per_person = check(f, label + 510, y, 180, "One page per per&son", false);
  end_fixed_row(line, w, label + 690);
  y += row + gap;

  line = fixed_row(y, w);
  f->charset = new Fl_Choice(label, y, 150, row, "&Character set:");
  f->charset->add("as in the file");
  for (const char* name : charset_names)
    f->charset->add(name);
  f->charset->value(0);
  f->charset->callback(changed, f);
  offer(f->charset, offers(f->offered, 'e'));
  f->index_pages = check(f, label + 170, y, 120, "&Index pages", true);
  f->gendex = check(f, label + 300, y, 120, "GEN&DEX.txt", true);
  f->gendex->tooltip("Written with the index pages; without them, -g asks for it");
  end_fixed_row(line, w, label + 420);
  y += row + gap;

  // Three template files side by side, each with its chooser; they share
  // out the width beside the heading.
  line = new Fl_Group(0, y, w, row);
  Fl_Box* heading = new Fl_Box(0, y, label, row, "Templates:");
  heading->align(FL_ALIGN_RIGHT | FL_ALIGN_INSIDE);
  Fl_Group* parts = new Fl_Group(label, y, w - label, row);
  const char* names[] = {"&Person", "Inde&x", "S&urnames"};
  // With w = 900 a part is (900 - 130 - 5) / 3 = 255. The first input runs from 205 to 345, its
  // button from 350 to 380, and the next part starts at 385.
  int part = (w - label - gap) / 3;
  for (int i = 0; i < 3; ++i) {
    int x = label + i * part;
    f->templates[i] = new Fl_Input(x + 75, y, part - 75 - 30 - 2 * gap, row, names[i]);
    f->templates[i]->when(FL_WHEN_CHANGED);
    f->templates[i]->callback(changed, f);
    Fl_Button* b = new Fl_Button(x + part - 30 - gap, y, 30, row, "...");
    b->callback(choose_template, f->templates[i]);
  }
  parts->end();
  line->resizable(parts);
  line->end();
  y += row + gap;

  f->arguments = input_row(f, y, w, "&Arguments:", nullptr, nullptr);
  f->arguments->tooltip("Any other options, as on the command line");
  y += row + gap;
  Fl_Group* command_line = new Fl_Group(0, y, w, row);
  f->command = new Fl_Output(label, y, w - label - gap, row, "Command line:");
  f->command->tooltip("What the console program would be given to do the same");
  command_line->resizable(f->command);
  command_line->end();
  return y + row + gap;
}

bool read_form(const form_panel& f, form_choices* c, std::string* err) {
  *c = form_choices{};
  // Undoes the quoting of choose_inputs, and comes first because it is the one step that can fail;
  // the other fields are then still at their defaults.
  if (!split_arguments(f.inputs->value(), &c->inputs, err))
    return false;
  c->output_folder = f.folder->value();
  c->modern = f.modern->value();
  // Position 2 gives privacy_modes[1]; position 0, and FLTK's -1 for no selection, give an empty
  // string. The charset below works the same way.
  c->privacy = f.privacy->value() > 0 ? privacy_modes[f.privacy->value() - 1] : "";
  c->generations = static_cast<int>(f.generations->value());
  c->page_per_person = f.page_per_person->value();
  c->charset = f.charset->value() > 0 ? charset_names[f.charset->value() - 1] : "";
  c->index_pages = f.index_pages->value();
  c->gendex = f.gendex->value();
  c->individual_template = f.templates[0]->value();
  c->index_template = f.templates[1]->value();
  c->surname_template = f.templates[2]->value();
  c->other_arguments = f.arguments->value();
  return true;
}

// Brings the gendex box in line first, then turns the widgets into choices and the choices into a
// plan, and shows either that plan or the error of the step that failed. The hook runs last, when
// the form is up to date.
void show_command_line(form_panel* f) {
  // GENDEX.txt is always written with the index pages.
  if (f->index_pages->value()) {
    // Overwrites what the user had set: once index pages are switched off again, the box is free
    // but still checked.
    f->gendex->value(1);
    f->gendex->deactivate();
  } else {
    f->gendex->activate();
  }
  form_choices choices;
  run_plan plan;
  std::string err;
  if (read_form(*f, &choices, &err) &&
      plan_run(choices, f->offered, f->working_directory, &plan, &err))
    f->command->value(command_line_text(plan).c_str());
  else
    f->command->value(err.c_str());
  if (f->after_change)
    f->after_change(f->after_change_data);
}

void load_form_preferences(form_panel* f) {
  Fl_Preferences p(Fl_Preferences::USER, "treeweft", "treeweftw");
  auto text = [&](const char* key, Fl_Input* input) {
    // FLTK allocates the text here, also when the key is missing and it copies the default, so the
    // lambda must free it. The input keeps a copy of its own.
    char* value = nullptr;
    p.get(key, value, input->value());
    input->value(value);
    free(value);
  };
  auto number = [&](const char* key, int fallback) {
    int value = fallback;
    p.get(key, value, fallback);
    return value;
  };
  text("inputs", f->inputs);
  text("folder", f->folder);
  text("individual_template", f->templates[0]);
  text("index_template", f->templates[1]);
  text("surname_template", f->templates[2]);
  text("arguments", f->arguments);
  f->modern->value(number("modern", f->modern->value()) != 0);
  int privacy = number("privacy", f->privacy->value());
  // size() counts the menu's closing entry too: with four entries it is 5, and 0 to 3 pass. A
  // stored position outside the menu leaves the one build_form chose.
  if (privacy >= 0 && privacy < f->privacy->size() - 1)
    f->privacy->value(privacy);
  int generations = number("generations", 2);
  // Out of range goes back to 2, not to the nearest bound: 16 becomes 2, 0 stays.
  f->generations->value(generations >= 0 && generations <= 15 ? generations : 2);
  f->page_per_person->value(number("page_per_person", 0) != 0);
  int charset = number("charset", 0);
  if (charset >= 0 && charset < f->charset->size() - 1)
    f->charset->value(charset);
  f->index_pages->value(number("index_pages", 1) != 0);
  f->gendex->value(number("gendex", 1) != 0);
  show_command_line(f);
}

// The menus are stored by position, not by name, so a new order of privacy_modes or charset_names
// would make an old preference pick another entry. The keys must match those in
// load_form_preferences.
void save_form_preferences(const form_panel& f) {
  Fl_Preferences p(Fl_Preferences::USER, "treeweft", "treeweftw");
  p.set("inputs", f.inputs->value());
  p.set("folder", f.folder->value());
  p.set("individual_template", f.templates[0]->value());
  p.set("index_template", f.templates[1]->value());
  p.set("surname_template", f.templates[2]->value());
  p.set("arguments", f.arguments->value());
  p.set("modern", f.modern->value());
  p.set("privacy", f.privacy->value());
  p.set("generations", static_cast<int>(f.generations->value()));
  p.set("page_per_person", f.page_per_person->value());
  p.set("charset", f.charset->value());
  p.set("index_pages", f.index_pages->value());
  p.set("gendex", f.gendex->value());
  p.flush();
}

}  // namespace treeweft::windowed
