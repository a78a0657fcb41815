// The map of the place pages: coordinates read from MAP lines and drawn as
// dots over a graticule in one inline SVG, with no script and nothing
// fetched, so it works from file:// and in print.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "html_text.h"
#include "labels.h"
#include "site_pages.h"

namespace treeweft {

namespace {

// The drawing's width in its own units; the height follows the area shown.
constexpr double map_width = 720;

struct map_area {
  double west = -180, east = 180, south = -90, north = 90;
};

void collect_located(const site_place* p, std::vector<const site_place*>& out) {
  for (; p; p = p->next_sibling) {
    if (p->located)
      out.push_back(p);
    collect_located(p->first_child, out);
  }
}

// Widens [low, high] about its middle to at least `span`, kept in [min, max].
void widen(double& low, double& high, double span, double min, double max) {
  span = std::min(span, max - min);
  if (high - low >= span)
    return;
  const double middle = (low + high) / 2;
  low = std::clamp(middle - span / 2, min, max - span);
  high = low + span;
}

// The whole world for places.htm; around the dots elsewhere, with a margin,
// no narrower than a few degrees and between twice as wide as high and
// square.
map_area area_of(const site_place& p, const std::vector<const site_place*>& dots) {
  map_area a;
  if (!p.parent)
    return a;
  a = {dots.front()->longitude, dots.front()->longitude, dots.front()->latitude,
       dots.front()->latitude};
  for (const site_place* d : dots) {
    a.west = std::min(a.west, d->longitude);
    a.east = std::max(a.east, d->longitude);
    a.south = std::min(a.south, d->latitude);
    a.north = std::max(a.north, d->latitude);
  }
  double wide = std::max(4.0, (a.east - a.west) * 1.4);
  double high = std::max(2.0, (a.north - a.south) * 1.4);
  wide = std::max(wide, high);
  high = std::max(high, wide / 2);
  widen(a.west, a.east, wide, -180, 180);
  widen(a.south, a.north, high, -90, 90);
  return a;
}

// The largest of the usual steps that still draws a few lines.
double grid_step(double span) {
  for (double step : {30.0, 10.0, 5.0, 2.0, 1.0, 0.5, 0.2, 0.1}) {
    if (span / step >= 4)
      return step;
  }
  return 0.1;
}

std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

}  // namespace

bool read_coordinate(const char* text, bool latitude, double& degrees) {
  if (!text)
    return false;
  const char* s = text;
  while (*s == ' ')
    ++s;
  double sign = 1;
  const char positive = latitude ? 'N' : 'E', negative = latitude ? 'S' : 'W';
  const char letter = static_cast<char>(*s & ~0x20);
  if (letter == positive || letter == negative) {
    sign = letter == negative ? -1 : 1;
    ++s;
  } else if (*s == '-' || *s == '+') {
    sign = *s == '-' ? -1 : 1;
    ++s;
  }
  double value = 0;
  int digits = 0;
  for (; *s >= '0' && *s <= '9'; ++s, ++digits) {
    if (digits >= 3)
      return false;
    value = value * 10 + (*s - '0');
  }
  if (*s == '.') {
    double scale = 0.1;
    for (++s; *s >= '0' && *s <= '9'; ++s, ++digits, scale /= 10)
      value += (*s - '0') * scale;
  }
  while (*s == ' ')
    ++s;
  if (digits == 0 || *s || value > (latitude ? 90 : 180))
    return false;
  degrees = sign * value;
  return true;
}

std::string coordinate_text(double degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", degrees);
  std::string out = text;
  while (out.back() == '0')
    out.pop_back();
  if (out.back() == '.')
    out.pop_back();
  return out == "-0" ? "0" : out;
}

std::string openstreetmap_url(const site_place& p) {
  if (!p.located)
    return "";
  return "https://www.openstreetmap.org/?mlat=" + coordinate_text(p.latitude) +
         "&mlon=" + coordinate_text(p.longitude);
}

std::string place_map(const site_place& p) {
  std::vector<const site_place*> dots;
  if (p.located)
    dots.push_back(&p);
  collect_located(p.first_child, dots);
  if (dots.empty())
    return "";
  const map_area a = area_of(p, dots);
  const double scale = map_width / (a.east - a.west);
  const double height = (a.north - a.south) * scale;
  auto x_of = [&](double longitude) { return number((longitude - a.west) * scale); };
  auto y_of = [&](double latitude) { return number((a.north - latitude) * scale); };

  std::string svg =
      "<figure class=\"map\"><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
      number(map_width) + " " + number(height) + "\" role=\"img\" aria-label=\"" +
      html_escaped(std::string(translated("Map of the places"))) + "\">\n";
  svg += "<rect class=\"map-frame\" x=\"0\" y=\"0\" width=\"" + number(map_width) + "\" height=\"" +
         number(height) + "\"/>\n<path class=\"map-grid\" d=\"";
  const double step = grid_step(a.east - a.west);
  for (double lon = std::ceil(a.west / step) * step; lon <= a.east; lon += step)
    svg += "M" + x_of(lon) + " 0V" + number(height);
  for (double lat = std::ceil(a.south / step) * step; lat <= a.north; lat += step)
    svg += "M0 " + y_of(lat) + "H" + number(map_width);
  svg += "\"/>\n";
  // The busiest places first, so that smaller dots lie on top.
  std::stable_sort(dots.begin(), dots.end(),
                   [](const site_place* l, const site_place* r) { return l->count > r->count; });
  for (const site_place* d : dots) {
    const double radius =
        std::min(14.0, 4 + 2 * std::log2(static_cast<double>(std::max(1L, d->count))));
    svg += "<a href=\"" + html_escaped(url_on_page(d->pages.front().file)) +
           "\"><circle class=\"map-dot\" cx=\"" + x_of(d->longitude) + "\" cy=\"" +
           y_of(d->latitude) + "\" r=\"" + number(radius) + "\"><title>" +
           html_escaped(d->full_name) + " (" + std::to_string(d->count) +
           ")</title></circle></a>\n";
  }
  svg += "</svg></figure>";
  return svg;
}

}  // namespace treeweft
