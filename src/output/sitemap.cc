// The sitemap of the modern site: the pages noted as they are published,
// less those of private people, listed under the base of -b.
#include "sitemap.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "console.h"
#include "file_writer.h"
#include "html_text.h"
#include "output.h"
#include "output_kinds.h"
#include "privacy.h"
#include "progress.h"
#include "settings.h"

namespace treeweft {

namespace {

// Page paths are collected while pages are made and turned into sitemaps at the end.
// with_canonical_link adds the link to a page and notes its path here; write_sitemaps, the one
// batch of plan_sitemap, copies the paths, drops private people's pages and writes the index and
// its numbered parts. It has to run after the pages, as a path noted after the copy is left out.
// The list is shared under its lock and outlives a run, so forget_sitemap must empty it before the
// next.
struct sitemap_state {
  std::mutex lock;
  std::vector<std::string> pages;  // site paths, in no order
};

sitemap_state& noted() {
  static sitemap_state state;
  return state;
}

// The size test comes first, as the subtraction would wrap round for a text shorter than end.
bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// & < > " ' as XML writes them.
std::string xml_escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\'')
      out += "&apos;";
    else if (const char* entity = html_entity(c))
      out += entity;
    else
      out += c;
  }
  return out;
}

void write_sitemap_file(const std::string& path, const std::string& text) {
  print_creating(path);
  if (write_output_file(path, text) == write_result::not_created)
    console_printf("Failed to create file %s\n", path.c_str());
}

void write_sitemaps() {
  std::vector<std::string> pages;
  {
    sitemap_state& state = noted();
    std::lock_guard<std::mutex> hold(state.lock);
    pages = state.pages;
  }
  // A private person's page, under any mode, is never listed.
  std::unordered_set<std::string> private_pages;
  for (const individual_record* r : db.all_individuals) {
    // Pages are matched below by exact text, so individual_file has to give the path just as
    // with_canonical_link noted it.
    if (is_private(r) && r->serial)
      private_pages.insert(individual_file(r));
  }
  // Sorting makes the files independent of the order the pages came in, and unique, which drops
  // only neighbours, needs it.
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  std::vector<std::string> urls;
  for (const std::string& p : pages) {
    if (!private_pages.count(p))
      urls.push_back(settings.base_url + p);
  }
  // The index itself is taken off the count. With no pages at all there is still one part, so
  // files is at least 1.
  const size_t files = static_cast<size_t>(sitemap_file_count(static_cast<long>(urls.size())) - 1);
  // The count before writing went by every file of the run.
  progress.files_to_write += static_cast<long>(files + 1) - count_sitemap_files();
  write_sitemap_file("sitemap.xml", sitemap_index_text(settings.base_url, files));
  for (size_t k = 0; k < files; ++k) {
    const size_t first = k * urls_per_sitemap;
    const size_t end = std::min(urls.size(), first + urls_per_sitemap);
    std::vector<std::string> part(urls.begin() + static_cast<long>(std::min(first, urls.size())),
                                  urls.begin() + static_cast<long>(end));
    write_sitemap_file("sitemap-" + std::to_string(k + 1) + ".xml", sitemap_text(part));
  }
}

}  // namespace

// Returns the page with the link put in before the end of its head, or an empty string when no
// link is added; the path is then not noted either and stays out of the sitemap.
std::string with_canonical_link(const std::string& path, std::string_view page) {
  if (!settings.base_url || !settings.modern || !ends_with(path, ".htm"))
    return {};
  // The head is at the start of a page; a page without one is left alone.
  const size_t head_end = page.substr(0, 8192).find("</head>");
  if (head_end == std::string_view::npos)
    return {};
  {
    sitemap_state& state = noted();
    std::lock_guard<std::mutex> hold(state.lock);
    state.pages.push_back(path);
  }
  std::string out;
  out.reserve(page.size() + path.size() + 64);
  out.append(page.substr(0, head_end));
  // Nothing puts a slash between base and path, so the base has to end in one.
  out += "<link rel=\"canonical\" href=\"" + html_escaped(settings.base_url + path) + "\">\n";
  out.append(page.substr(head_end));
  return out;
}

std::string sitemap_text(const std::vector<std::string>& urls) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (const std::string& url : urls)
    out += "<url><loc>" + xml_escaped(url) + "</loc></url>\n";
  return out + "</urlset>\n";
}

// The names must match those write_sitemaps gives the parts, which count from 1.
std::string sitemap_index_text(const std::string& base, size_t files) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<sitemapindex xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (size_t k = 1; k <= files; ++k)
    out += "<sitemap><loc>" + xml_escaped(base + "sitemap-" + std::to_string(k) + ".xml") +
           "</loc></sitemap>\n";
  return out + "</sitemapindex>\n";
}

// Counts the index too. The division rounds up: urls_per_sitemap pages give 1 + 1 = 2 files, one
// page more gives 3, and no pages still give 2.
long sitemap_file_count(long urls) {
  const long per_file = static_cast<long>(urls_per_sitemap);
  return 1 + std::max(1L, (urls + per_file - 1) / per_file);
}

bool sitemap_wanted() {
  return settings.modern && settings.base_url;
}

void sitemap_names(std::vector<name_pattern>& out) {
  out.push_back(literal_name("sitemap.xml"));
  out.push_back(joined_names(literal_name("sitemap-", name_token::digits), literal_name(".xml")));
}

void plan_sitemap(output_plan& plan) {
  one_batch(plan, page_batch::top_folder, [](page_stream&) { write_sitemaps(); });
}

void forget_sitemap() {
  sitemap_state& state = noted();
  std::lock_guard<std::mutex> hold(state.lock);
  state.pages.clear();
}

}  // namespace treeweft
