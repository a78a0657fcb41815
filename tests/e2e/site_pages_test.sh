#!/usr/bin/env bash
# The pages of places, families and sources of the -m site, from a small
# tree: what each shows, that every link resolves, that a place with more
# events than a page holds is split, and that a living child leaves no
# trace of its name, place or year anywhere in the site.
#   site_pages_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
fixture=$(realpath tests/e2e/site_pages/tree.ged)
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
  echo "FAIL: $*"
  status=1
}

# make NAME GEDCOM ARGS...: the site of GEDCOM in $tmp/NAME.
make() {
  local dir=$tmp/$1 ged=$2
  shift 2
  mkdir -p "$dir"
  if ! (cd "$dir" && "$prog" -y 2026 "$@" "$ged" >/dev/null 2>"$tmp/stderr"); then
    echo "conversion of $ged with $* failed:"
    cat "$tmp/stderr"
    exit 1
  fi
}

# has FILE TEXT...: each TEXT is in FILE.
has() {
  local file=$1
  shift
  for text in "$@"; do
    grep -qF -- "$text" "$file" || fail "$(basename "$file") lacks '$text'"
  done
}

make site "$fixture" -m
site=$tmp/site
"$check" "$site" >/dev/null || fail "links: $("$check" "$site")"

# One thread or eight write the same files.
make one "$fixture" -m -j 1
make eight "$fixture" -m -j 8
diff -r "$tmp/one" "$tmp/eight" >/dev/null || fail "-j 1 and -j 8 write different sites"

boston=$(grep -l '<h1>Boston</h1>' "$site"/places/*/*.htm)
[ "$(echo "$boston" | wc -w)" = 1 ] || fail "Boston has pages: $boston"
# The three births in date order, one of them written "Boston , Suffolk".
[ "$(grep -c '<td>Birth</td>' "$boston")" = 3 ] || fail "Boston lists not three births"
grep -o 'January 1800\|March 1802\|>1825<' "$boston" | tr '\n' ' ' |
  grep -qx 'January 1800 March 1802 >1825< ' || fail "Boston's births are not by date"
has "$boston" 'In <a href="../../places/' '>Suffolk, Massachusetts, USA</a>'

massachusetts=$(grep -l '<h1>Massachusetts</h1>' "$site"/places/*/*.htm)
has "$massachusetts" '>Boston</a>' '>Quincy</a>' '>Salem</a>' '<p class="count">5 events</p>'
has "$site/places.htm" '>USA</a> <span class="count">5</span>' \
  '>Sweden</a> <span class="count">1</span>'

# map_dots FILE: the link of each dot of FILE's map that lies inside its
# frame, else "outside LINK"; "not XML" or "no frame" for a broken map.
map_dots() {
  local svg=$tmp/map.svg
  sed -n '/<svg /,/<\/svg>/p' "$1" | sed 's|^<figure class="map">||; s|</figure>$||' >"$svg"
  [ -s "$svg" ] || return 0
  if command -v xmllint >/dev/null && ! xmllint --noout "$svg" 2>/dev/null; then
    echo "not XML"
  fi
  local box
  box=$(grep -o '<rect class="map-frame" x="0" y="0" width="[0-9.]*" height="[0-9.]*"' "$svg" |
    sed 's/.*width="\([0-9.]*\)" height="\([0-9.]*\)"/\1 \2/')
  [ -n "$box" ] || echo "no frame"
  grep -o '<a href="[^"]*"><circle class="map-dot" cx="[-0-9.]*" cy="[-0-9.]*"' "$svg" |
    sed 's/<a href="\([^"]*\)"><circle class="map-dot" cx="\([^"]*\)" cy="\([^"]*\)"/\1 \2 \3/' |
    awk -v w="${box% *}" -v h="${box#* }" \
      '{ print ($2 > 0 && $2 < w && $3 > 0 && $3 < h) ? $1 : "outside " $1 }'
}

# Uppsala's coordinates: one dot on places.htm and on its own page, each
# inside the frame and linked to Uppsala's page, and a link to the spot on
# OpenStreetMap beside it; no script, nothing fetched from elsewhere.
uppsala=$(grep -l '<h1>Uppsala</h1>' "$site"/places/*/*.htm)
osm='<a class="osm" href="https://www.openstreetmap.org/?mlat=59.8586&amp;mlon=17.6389">'
[ "$(map_dots "$site/places.htm")" = "places/${uppsala#"$site"/places/}" ] ||
  fail "places.htm: the dots are not Uppsala's: $(map_dots "$site/places.htm")"
[ "$(map_dots "$uppsala")" = "../../places/${uppsala#"$site"/places/}" ] ||
  fail "Uppsala: the dots are not its own: $(map_dots "$uppsala")"
has "$site/places.htm" "$osm"
has "$uppsala" "$osm" '<p class="coordinates">59.8586, 17.6389 '
grep -l '<figure class="map">' "$site"/places/*/*.htm | grep -qv 'uppsala\|sweden' &&
  fail "a place without coordinates has a map"
grep -l '<script\|src="http' "$site/places.htm" "$uppsala" && fail "the map fetches or runs"

# Bad coordinates give no dot and no link; a place only a private person
# names has no dot either; signs and decimals of every form are read.
located=$tmp/located.ged
cat >"$located" <<'GED'
0 HEAD
0 @I1@ INDI
1 NAME Ann /Far/
1 BIRT
2 DATE 1800
2 PLAC Sydney, Australia
3 MAP
4 LATI S33.8688
4 LONG E151.2093
1 DEAT
2 DATE 1870
2 PLAC Farpole
3 MAP
4 LATI N95.0
4 LONG E10
0 @I2@ INDI
1 NAME Bob /Far/
1 BIRT
2 DATE 1810
2 PLAC Cape Town
3 MAP
4 LATI -33.9
4 LONG 18.42
1 DEAT
2 DATE 1880
2 PLAC Lima
3 MAP
4 LATI 12S
4 LONG W77
0 @I3@ INDI
1 NAME Cy /Far/
1 BIRT
2 DATE 2001
2 PLAC Hidden Cove
3 MAP
4 LATI N10
4 LONG W20
0 TRLR
GED
make located "$located" -m
dots=$(map_dots "$tmp/located/places.htm")
[ "$(echo "$dots" | wc -l)" = 2 ] || fail "not two dots: $dots"
echo "$dots" | grep -qx 'places/../sydney-australia.htm' || fail "Sydney has no dot: $dots"
echo "$dots" | grep -qx 'places/../cape-town.htm' || fail "Cape Town has no dot: $dots"
has "$tmp/located/places.htm" 'mlat=-33.9&amp;mlon=18.42"'
has "$tmp/located/places/$(cd "$tmp/located/places" && ls -- */sydney-australia.htm)" \
  'mlat=-33.8688&amp;mlon=151.2093"'
for bad in farpole lima; do
  page=$tmp/located/places/$(cd "$tmp/located/places" && ls -- */$bad.htm)
  grep -q 'class="map\|class="osm\|class="coordinates' "$page" && fail "$bad has a map or a link"
done
found=$(grep -rlF -e 'Hidden' -e 'mlon=-20' "$tmp/located")
[ -z "$found" ] || fail "the private person's place is in $found"

# Person pages link their places, their family and their sources.
mary=$(grep -l '<h1>Mary DUDLEY</h1>' "$site"/p/*/*.htm)
has "$mary" 'href="../../places/' '>Family page</a>' 'href="../../sources/'

family=$(grep -l '<article class="family">' "$site"/families/*/*.htm)
has "$family" '>John WINTHROP</a>' '>Mary DUDLEY</a>' '>Adam WINTHROP</a>' \
  '<td>Marriage</td><td>1 June 1822</td>' '>Quincy, Norfolk, Massachusetts, USA</a>'

source=$(grep -l '<article class="source">' "$site"/sources/*/*.htm)
has "$source" 'Parish register of Boston' '<dd>First Church</dd>' '<dd>Boston, 1850</dd>' \
  '>John WINTHROP</a>' '<td>p. 17</td>' '>Mary DUDLEY</a>' '<td>p. 42</td>'
has "$site/sources.htm" 'Parish register of Boston' '<span class="count">2</span>'
has "$source" 'href="../../repositories/' '<dd>MS 12</dd>'
repository=$(grep -l '<article class="repository">' "$site"/repositories/*/*.htm)
has "$repository" '<h1>Massachusetts Archives</h1>' '<dd>220 Morrissey Blvd, Boston</dd>' \
  'Parish register of Boston'
has "$site/index.htm" '<a href="places.htm">Places</a>' '<a href="sources.htm">Sources</a>' \
  '<a href="statistics.htm">Statistics</a>'

# -C names the site on the home page and ends every other page's title.
grep -qF '<title>Family tree</title>' "$site/index.htm" || fail "the home page is not Family tree"
make titled "$fixture" -m -C 'Winthrop & Co'
has "$tmp/titled/index.htm" '<title>Winthrop &amp; Co</title>' '<h1>Winthrop &amp; Co</h1>'
has "$tmp/titled/places.htm" '<title>Places · Winthrop &amp; Co</title>'
has "$tmp/titled/statistics.htm" '<title>Statistics · Winthrop &amp; Co</title>'
grep -qF '· Winthrop &amp; Co</title>' "$tmp/titled"/p/*/i1.htm || fail "-C: no title suffix on I1"

# -b: a sitemap of every public page, each page naming its canonical URL.
make mapped "$fixture" -m -b 'https://example.org/tree?x=1&y=2'
mapped=$tmp/mapped
has "$mapped/sitemap.xml" '<loc>https://example.org/tree?x=1&amp;y=2/sitemap-1.xml</loc>'
has "$mapped/places.htm" '<link rel="canonical" href="https://example.org/tree?x=1&amp;y=2/places.htm">'
if command -v xmllint >/dev/null; then
  xmllint --noout "$mapped/sitemap.xml" "$mapped/sitemap-1.xml" || fail "the sitemap is not XML"
fi
listed=$(grep -c '<url><loc>' "$mapped/sitemap-1.xml")
pages=$(cd "$mapped" && find . -name '*.htm' | wc -l)
# Every page but those of the two private people.
[ "$listed" = $((pages - 2)) ] || fail "the sitemap lists $listed of $pages pages"
# The private people's pages, named by a hash of their identifiers.
private=$(cd "$mapped" && ls p/*/*.htm | grep -cE '^p/../[0-9a-f]{16}\.htm$')
[ "$private" = 2 ] || fail "$private pages of private people"
grep -E 'p/../[0-9a-f]{16}\.htm' "$mapped/sitemap-1.xml" && fail "a private page is listed"
[ -f "$site/sitemap.xml" ] && fail "a sitemap without -b"
if (cd "$tmp" && "$prog" -m -b ftp://example.org "$fixture" >/dev/null 2>"$tmp/err"); then
  fail "-b ftp:// is accepted"
fi
grep -qx 'Base URL must start with http:// or https://' "$tmp/err" || fail "-b ftp://: $(cat "$tmp/err")"

# -E writes the templates in force; -U with them unchanged gives the same
# site, and a changed place template changes the place pages alone.
(cd "$tmp" && "$prog" -m -E tpl >/dev/null 2>&1) || fail "-m -E failed"
for kind in individual index surname place family source sources repository statistics; do
  [ -s "$tmp/tpl/$kind.tpl" ] || fail "-E wrote no $kind.tpl"
done
[ -s "$tmp/tpl/labels.txt" ] || fail "-E wrote no page texts"
make used "$fixture" -m -U ../tpl
diff -r "$site" "$tmp/used" >/dev/null || fail "-U with the exported templates changes the site"
sed -i 's|<h1>${@.NAME}</h1>|<h1 class="changed">${@.NAME}</h1>|' "$tmp/tpl/place.tpl"
make changed "$fixture" -m -U ../tpl
changed=$(diff -rq "$site" "$tmp/changed" | grep -vc '/places/')
[ "$changed" = 0 ] || fail "a changed place template changes other pages"
grep -q '<h1 class="changed">Boston</h1>' "$tmp/changed"/places/*/*.htm ||
  fail "a changed place template leaves the place pages as they were"
make classic "$fixture"
(cd "$tmp" && "$prog" -E classic-tpl >/dev/null 2>&1) || fail "-E failed"
[ "$(ls "$tmp/classic-tpl")" = "$(printf 'index.tpl\nindividual.tpl\nsurname.tpl')" ] ||
  fail "the classic site's templates are not three: $(ls "$tmp/classic-tpl")"
make classic-used "$fixture" -U ../classic-tpl
diff -r "$tmp/classic" "$tmp/classic-used" >/dev/null || fail "-U changes the classic site"
for bad in "-U $tmp/missing" "-E /proc/none/tpl"; do
  # shellcheck disable=SC2086 # the option and its folder
  if (cd "$tmp" && "$prog" -m $bad "$fixture" >/dev/null 2>"$tmp/err"); then
    fail "$bad is accepted"
  fi
done
grep -qx "Can't write templates into '/proc/none/tpl'" "$tmp/err" || fail "-E: $(cat "$tmp/err")"

# The figures count the three public people only; the records link them.
has "$site/statistics.htm" '<dt>People</dt><dd>3</dd>' '<dt>Families</dt><dd>1</dd>' \
  '<tr><td>12 January 1800</td><td><a href="p/' '<td>1800–1899</td><td>2</td><td>66</td>' \
  '">WINTHROP</a></td><td>2</td>' '>Mary DUDLEY</a></td><td>67</td>' \
  '>John WINTHROP &amp; Mary DUDLEY</a></td><td>1</td>'

# The living child and its living father: nothing of theirs in any file,
# under every mode that keeps people private (-l name keeps their names).
for mode in living name surname omit; do
  make "$mode" "$fixture" -m -l "$mode"
  hidden=(Nowhereville 2001 Kent 1970)
  [ "$mode" != name ] && hidden+=(Zebulon)
  for text in "${hidden[@]}"; do
    found=$(grep -rlF -- "$text" "$tmp/$mode")
    [ -z "$found" ] || fail "-l $mode: '$text' is in $found"
  done
done

# 1,001 births at one place: two pages, linked both ways, all events shown.
big=$tmp/big.ged
{
  echo "0 HEAD"
  for i in $(seq 1 1001); do
    printf '0 @I%d@ INDI\n1 NAME Person%d /Many/\n1 BIRT\n2 DATE %d\n2 PLAC Bigtown\n' \
      "$i" "$i" $((1000 + i % 800))
  done
  echo "0 TRLR"
} >"$big"
make big "$big" -m
first=$tmp/big/places/$(cd "$tmp/big/places" && ls -- */bigtown.htm)
second=${first%.htm}_2.htm
[ -f "$second" ] || fail "Bigtown has no second page"
[ "$(grep -c '<td>Birth</td>' "$first")" = 1000 ] || fail "Bigtown's first page has not 1000 rows"
[ "$(grep -c '<td>Birth</td>' "$second")" = 1 ] || fail "Bigtown's second page has not 1 row"
has "$first" 'bigtown_2.htm">Next</a>' 'Page 1 of 2'
has "$second" 'bigtown.htm">Previous</a>' 'Page 2 of 2'
"$check" "$tmp/big" >/dev/null || fail "links of the split place: $("$check" "$tmp/big")"
exit $status
