// The ancestor chart of the modern pages: nested boxes, the person at the
// left and each generation of parents in the column to its right, drawn
// with HTML and the stylesheet alone.
#include <string>

#include "html_text.h"
#include "interpret.h"
#include "modern.h"
#include "output.h"
#include "page_stream.h"
#include "parsed_text.h"

namespace treeweft {

namespace {

void write_box(std::string& out, individual_record* r, bool self) {
  if (!r) {
    out += "<div class=\"box empty\"></div>\n";
    return;
  }
  out += self ? "<div class=\"box self\">" : "<div class=\"box\">";
  std::string name = html_escaped(shown_name(r));
  std::string url = individual_url(r, interp.doing_index != 0);
  if (url.empty()) {
    out += name;
  } else {
    out += "<a href=\"" + html_escaped(url) + "\">" + name + "</a>";
  }
  std::string span = person_life_span(r);
  if (!span.empty())
    out += " <span class=\"life\">" + html_escaped(span) + "</span>";
  out += "</div>\n";
}

void write_person(std::string& out, individual_record* r, int generation, int depth) {
  out += "<div class=\"anc\">\n";
  write_box(out, r, generation == 0);
  if (generation < depth) {
    out += "<div class=\"parents\">\n";
    write_person(out, father_of(r), generation + 1, depth);
    write_person(out, mother_of(r), generation + 1, depth);
    out += "</div>\n";
  }
  out += "</div>\n";
}

}  // namespace

void output_ancestor_chart(page_stream& page, individual_record* r, int depth) {
  std::string out = "<div class=\"chart\">\n";
  write_person(out, r, 0, depth);
  out += "</div>\n";
  write_bytes(page, out.data(), out.size());
}

}  // namespace treeweft
