// Pedigree charts: an individual's ancestors as a preformatted block, the
// father's side above and the mother's below, joined by vertical bars.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "html_text.h"
#include "interpret.h"
#include "output.h"
#include "page_stream.h"
#include "person_cache.h"
#include "privacy.h"
#include "settings.h"
#include "utf8.h"

namespace treeweft {
namespace {

struct parents {
  individual_record* father = nullptr;
  individual_record* mother = nullptr;
};

// From the person cache when it holds rt: a chart asks for the parents of
// every ancestor, twice, and the cache has them without the walk through
// the family.
parents find_parents(const individual_record* rt) {
  if (const person_entry* e = person_cache_entry(rt))
    return {e->father, e->mother};
  return {father_of(rt), mother_of(rt)};
}

// Writes n copies of c; nothing when n is 0 or less.
void write_repeated(page_stream& out, char c, long long n) {
  char run[64];
  std::memset(run, c, sizeof run);
  while (n > 0) {
    size_t k = static_cast<size_t>(std::min<long long>(n, sizeof run));
    write_bytes(out, run, k);
    n -= static_cast<long long>(k);
  }
}

bool parity_bit(uint16_t parities, int k) {
  return (parities >> k) & 1u;
}

}  // namespace

void output_pedigree(page_stream& out, individual_record* rt, int depth) {
  if (!rt || depth < 0)
    return;
  std::vector<int> widths(static_cast<size_t>(depth) + 1, 2);
  compute_pedigree_widths(rt, depth, widths);
  write_string(out, "<HR>\n<PRE>\n");
  output_pedigree_info(out, rt, depth, widths, 0, 0);
  write_string(out, "</PRE>\n<HR>\n");
}

void compute_pedigree_widths(const individual_record* rt, int depth, std::span<int> widths) {
  if (!rt)
    return;
  if (rt->personal_name) {
    // Clamped so that a name of billions of characters cannot overflow.
    size_t n = std::min<size_t>(displayed_name(rt, nullptr), INT_MAX - 2);
    widths[0] = std::max(widths[0], static_cast<int>(n) + 2);
  }
  if (depth == 0)
    return;
  parents p = find_parents(rt);
  if (p.father)
    compute_pedigree_widths(p.father, depth - 1, widths.subspan(1));
  if (p.mother)
    compute_pedigree_widths(p.mother, depth - 1, widths.subspan(1));
}

void output_pedigree_info(page_stream& out, individual_record* rt, int maxdepth,
                          std::span<const int> widths, int curdepth, uint16_t parities) {
  if (curdepth > maxdepth)
    return;
  parents p = find_parents(rt);
  if (curdepth == 0) {
    output_pedigree_info(out, p.father, maxdepth, widths, 1, parities);
    write_string(out, "|\n|--");
    output_pedigree_name(out, rt, 0, "");
    write_string(out, "\n|\n");
    output_pedigree_info(out, p.mother, maxdepth, widths, 1, static_cast<uint16_t>(parities | 1u));
    return;
  }
  output_pedigree_info(out, p.father, maxdepth, widths, curdepth + 1, parities);
  pedigree_indent(out, widths, curdepth, parities);
  output_pedigree_name(out, rt, widths[curdepth], "_");
  // The bar that leads up to this person's own parents.
  if (curdepth < maxdepth)
    write_char(out, '|');
  write_char(out, '\n');
  output_pedigree_info(out, p.mother, maxdepth, widths, curdepth + 1,
                       static_cast<uint16_t>(parities | (1u << curdepth)));
}

void output_pedigree_name(page_stream& out, individual_record* indiv, int width, const char* hdr) {
  // An omitted individual has no page: its field is plain text. An absent
  // one's field links nowhere.
  const bool linked = links_to_page(indiv);
  if (linked) {
    const std::string url = indiv ? individual_url(indiv, interp.doing_index != 0) : "";
    write_string(out, "<A HREF=\"");
    write_bytes(out, url.data(), url.size());
    write_string(out, "\">");
  }
  write_string(out, hdr);
  long long left = static_cast<long long>(width) - static_cast<long long>(std::strlen(hdr));
  left -= static_cast<long long>(displayed_name(indiv, &out));
  write_repeated(out, '_', left);
  if (linked)
    write_string(out, "</A>");
}

void pedigree_indent(page_stream& out, std::span<const int> widths, int curdepth,
                     uint16_t parities) {
  for (int i = 1; i < curdepth; ++i) {
    write_char(out, parity_bit(parities, i - 1) != parity_bit(parities, i) ? '|' : ' ');
    write_repeated(out, ' ', widths[i]);
  }
  write_char(out, parity_bit(parities, curdepth - 1) ? '|' : ' ');
}

}  // namespace treeweft
