// From the form's choices to the arguments of a run.
#include "form.h"

#include <filesystem>

#include "command_line.h"

namespace treeweft::windowed {
namespace {

// An empty name stays empty, so that callers can still tell that nothing was chosen. Other names
// must not depend on the current folder, since plan_run may have the child start in the output
// folder.
std::string absolute_name(const std::string& name, const std::string& working_directory) {
  if (name.empty() || name[0] == '/')
    return name;
  // Works on the text alone, so the file need not exist: "../a.ged" in "/home/u" gives
  // "/home/a.ged".
  return (std::filesystem::path(working_directory) / name).lexically_normal().string();
}

}  // namespace

site_kind site_kind_in(const std::string& folder) {
  // With an error argument the tests below return false instead of throwing, so a missing or
  // unreadable folder counts as holding no site.
  std::error_code error;
  // Tested before index.htm, so a folder with both files counts as modern.
  if (std::filesystem::is_regular_file(folder + "/search/search.js", error))
    return site_kind::modern;
  if (std::filesystem::is_regular_file(folder + "/index.htm", error))
    return site_kind::classic;
  return site_kind::none;
}

bool offers(std::string_view offered, char letter) {
  return offered.find(letter) != std::string_view::npos;
}

std::string default_output_folder(std::string_view input) {
  std::string_view::size_type slash = input.rfind('/');
  std::string_view::size_type name_start = slash == std::string_view::npos ? 0 : slash + 1;
  // The last dot may belong to a folder: in "/x/a.b/royal" it lies before the name, and the result
  // is "/x/a.b/royal-site".
  std::string_view::size_type dot = input.rfind('.');
  // A leading dot starts a hidden name, not an extension.
  if (dot != std::string_view::npos && dot > name_start)
    return std::string(input.substr(0, dot));
  return std::string(input) + "-site";
}

std::string offered_option_letters(std::string_view help_text) {
  std::string letters;
  for (std::string_view::size_type at = 0; at < help_text.size();) {
    std::string_view::size_type end = help_text.find('\n', at);
    // Without a final line feed `end` is npos, and substr cuts the length to what is left.
    std::string_view line = help_text.substr(at, end - at);
    // The letter must stand alone: " -o folder" gives 'o', while " -help" gives nothing.
    if (line.size() >= 3 && line.substr(0, 2) == " -" && line[2] != ' ' &&
        (line.size() == 3 || line[3] == ' ' || line[3] == '\t'))
      letters += line[2];
    at = end == std::string_view::npos ? help_text.size() : end + 1;
  }
  return letters;
}

bool plan_run(const form_choices& choices, std::string_view offered,
              const std::string& working_directory, run_plan* plan, std::string* err) {
  *plan = run_plan{};
  std::vector<std::string> others;
  // Split before anything is added, so that a failure leaves the plan empty.
  if (!split_arguments(choices.other_arguments, &others, err))
    return false;
  std::vector<std::string>& a = plan->arguments;
  auto add_file = [&](const char* option, const std::string& name) {
    if (!name.empty() && offers(offered, option[1])) {
      a.push_back(option);
      a.push_back(absolute_name(name, working_directory));
    }
  };

  plan->output_folder = absolute_name(choices.output_folder, working_directory);
  // With neither folder nor input the name stays empty, which the window takes as the working
  // directory.
  if (plan->output_folder.empty() && !choices.inputs.empty())
    plan->output_folder =
        default_output_folder(absolute_name(choices.inputs[0], working_directory));
  if (!plan->output_folder.empty() && offers(offered, 'o'))
    a.insert(a.end(), {"-o", plan->output_folder});
  else
    plan->directory = plan->output_folder;

  if (choices.modern && offers(offered, 'm'))
    a.push_back("-m");
  // The modern site keeps living people private already.
  bool implied = choices.modern && choices.privacy == "living" && offers(offered, 'm');
  // Living privacy is left out only if -m really went in; when -m is not offered, "-l living" is
  // still passed.
  if (!choices.privacy.empty() && !implied && offers(offered, 'l'))
    a.insert(a.end(), {"-l", choices.privacy});
  if (choices.generations != 2)
    a.insert(a.end(), {"-p", std::to_string(choices.generations)});
  if (choices.page_per_person)
    a.insert(a.end(), {"-n", "0"});
  if (!choices.charset.empty() && offers(offered, 'e'))
    a.insert(a.end(), {"-e", choices.charset});
  // GENDEX.txt comes with the index pages; without them -g still asks for it.
  if (!choices.index_pages)
    a.push_back("-i");
  if (!choices.index_pages && choices.gendex)
    a.push_back("-g");
  add_file("-t", choices.individual_template);
  add_file("-T", choices.index_template);
  add_file("-S", choices.surname_template);
  // The user's own arguments follow the form's options and precede the input files.
  a.insert(a.end(), others.begin(), others.end());

  // Absolute, so that no name reads as an option.
  for (const std::string& input : choices.inputs)
    a.push_back(absolute_name(input, working_directory));
  return true;
}

// This text is only for reading; the run itself takes the unquoted plan.arguments.
std::string command_line_text(const run_plan& plan) {
  std::string text;
  if (!plan.directory.empty())
    text = "cd " + quote_argument(plan.directory) + " && ";
  text += "treeweft";
  for (const std::string& argument : plan.arguments)
    text += " " + quote_argument(argument);
  return text;
}

}  // namespace treeweft::windowed
