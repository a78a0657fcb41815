// The form at the top of the window: its widgets, what they hold, and the
// preferences that keep their state from one start to the next.
#pragma once

#include <string>

#include "form.h"

class Fl_Check_Button;
class Fl_Choice;
class Fl_Input;
class Fl_Output;
class Fl_Spinner;
class Fl_Widget;

namespace treeweft::windowed {

struct form_panel {
  Fl_Input* inputs = nullptr;  // the GEDCOM files, quoted as on a command line
  Fl_Input* folder = nullptr;
  Fl_Check_Button* modern = nullptr;
  Fl_Choice* privacy = nullptr;  // "everyone shown", then privacy_modes
  Fl_Spinner* generations = nullptr;
  Fl_Check_Button* page_per_person = nullptr;
  Fl_Choice* charset = nullptr;  // "as in the file", then charset_names
  Fl_Check_Button* index_pages = nullptr;
  Fl_Check_Button* gendex = nullptr;
  Fl_Input* templates[3] = {};  // -t, -T, -S
  Fl_Input* arguments = nullptr;
  Fl_Output* command = nullptr;  // the command line the form builds
  std::string offered;           // the option letters the driver lists
  std::string working_directory;
  // Called after every change of the form, with after_change_data.
  void (*after_change)(void*) = nullptr;
  void* after_change_data = nullptr;
};

/// Adds the form's rows to the open group from `y` on, `w` wide, and
/// returns the `y` below them. `offered` holds the driver's option letters;
/// the controls of options it lacks are inactive.
int build_form(form_panel* f, int y, int w, const std::string& offered);

/// What the form holds now. Returns false, with the reason in `err`, when
/// the file list does not split into names.
bool read_form(const form_panel& f, form_choices* choices, std::string* err);

/// Shows the command line the form builds now (or why it builds none).
void show_command_line(form_panel* f);

/// Fills the form from the user's preferences, and stores it there.
void load_form_preferences(form_panel* f);
void save_form_preferences(const form_panel& f);

}  // namespace treeweft::windowed
