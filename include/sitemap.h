// The sitemap of the modern site (-b URL): every public page's URL under the
// site's base, in sitemap.xml (an index) and the files it names, and a
// canonical link in the head of each page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "template_analysis.h"

namespace treeweft {

/// At most this many URLs in one sitemap file.
constexpr size_t urls_per_sitemap = 50000;

/// `page` with <link rel="canonical" href="BASE PATH"> before its </head>,
/// when -b gave a base, the page is of the modern site and its head is in
/// it; else empty. Notes the page for the sitemap.
std::string with_canonical_link(const std::string& path, std::string_view page);

/// The text of sitemap file `number` (from 1) listing urls, and of the
/// index naming `files` such files, under base.
std::string sitemap_text(const std::vector<std::string>& urls);
std::string sitemap_index_text(const std::string& base, size_t files);

/// The kind of file of the sitemap, as output_kinds() lists it.
struct output_plan;
bool sitemap_wanted();
/// The files of a sitemap of `urls` URLs: the index and at least one.
long sitemap_file_count(long urls);
/// That count for the pages of the run, as known before writing.
long count_sitemap_files();
void sitemap_names(std::vector<name_pattern>& out);
void plan_sitemap(output_plan& plan);

/// Forgets the pages noted, for a new run.
void forget_sitemap();

}  // namespace treeweft
