// -E DIR writes the templates of the chosen site, one file per kind of page
// (and the modern site's page texts), into DIR; -U DIR takes every such file
// found there instead of the built-in template of its kind.
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "builtin_templates.h"
#include "driver.h"
#include "labels.h"
#include "platform.h"
#include "settings.h"

namespace treeweft {

namespace {

// The page texts of the modern site, beside its templates.
constexpr const char* labels_file = "labels.txt";

struct template_kind {
  const char* file;
  const char** text;  // the template in force
};

// The kinds of the site the settings ask for: the classic three, and with
// -m the modern site's own pages too.
std::vector<template_kind> kinds_in_force() {
  std::vector<template_kind> kinds = {{"individual.tpl", &settings.individual_template},
                                      {"index.tpl", &settings.index_template},
                                      {"surname.tpl", &settings.surname_template}};
  if (settings.modern) {
    kinds.insert(kinds.end(), {{"place.tpl", &site_templates.place},
                               {"family.tpl", &site_templates.family},
                               {"source.tpl", &site_templates.source},
                               {"sources.tpl", &site_templates.sources},
                               {"repository.tpl", &site_templates.repository},
                               {"statistics.tpl", &site_templates.statistics}});
  }
  return kinds;
}

std::string in_folder(const char* folder, const char* file) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/')
    path += '/';
  return path + file;
}

[[noreturn]] void cannot(const char* message, const char* folder) {
  fprintf(stderr, message, folder);
  finish(1);
}

}  // namespace

void use_template_folder() {
  const char* folder = settings.template_folder;
  if (!folder)
    return;
  std::vector<std::string> names;
  if (status_of(folder).kind != file_kind::directory || !list_folder(folder, names))
    cannot("Can't read templates from '%s'\n", folder);
  const site_template_texts builtin;
  for (const template_kind& k : kinds_in_force()) {
    const std::string path = in_folder(folder, k.file);
    if (status_of(path).kind != file_kind::regular)
      continue;
    // -t, -T and -S win for their kinds.
    const bool given = k.text == &settings.individual_template ||
                               k.text == &settings.index_template ||
                               k.text == &settings.surname_template
                           ? *k.text != nullptr
                           : false;
    if (given)
      continue;
    if (const char* text = load_template(path.c_str()))
      *k.text = text;
    else
      cannot("Can't read templates from '%s'\n", folder);
  }
  const std::string labels = in_folder(folder, labels_file);
  if (settings.modern && status_of(labels).kind == file_kind::regular) {
    std::string err;
    if (!read_labels(labels.c_str(), labels_language(), &err))
      cannot("Can't read templates from '%s'\n", folder);
  }
}

void export_templates() {
  const char* folder = settings.export_folder;
  const int made = make_folder(folder);
  if (made != 0 && !(made == EEXIST && status_of(folder).kind == file_kind::directory))
    cannot("Can't write templates into '%s'\n", folder);
  bool ok = true;
  auto write = [&](const char* file, auto fill) {
    FILE* f = open_stream(in_folder(folder, file).c_str(), "wb");
    if (!f) {
      ok = false;
      return;
    }
    fill(f);
    ok = fclose(f) == 0 && ok;
  };
  for (const template_kind& k : kinds_in_force()) {
    write(k.file, [&](FILE* f) {
      if (*k.text && fputs(*k.text, f) == EOF)
        ok = false;
    });
  }
  if (settings.modern)
    write(labels_file, [](FILE* f) { write_labels(f); });
  if (!ok)
    cannot("Can't write templates into '%s'\n", folder);
  finish(0);
}

}  // namespace treeweft
