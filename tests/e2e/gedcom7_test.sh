#!/usr/bin/env bash
# Version 7 files: the fixtures of tests/e2e/gedcom7 with what each must
# show, then every official test file in ../shared/gedcom7/testfiles (when
# that folder is there): each makes a classic and a modern site with status
# 0 whose links all resolve, no 7.0 keyword or GEDCOM month abbreviation
# reaches the visible text of a modern page, and each shared note that a
# person or family refers to, and each phrase of the date of one of their
# events, is on a page.
#   gedcom7_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C.UTF-8
prog=$(realpath "$1")
fixtures=$(realpath tests/e2e/gedcom7)
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

fail() {
  echo "FAIL: $*"
  status=1
}

# site NAME ARGS...: makes the site $tmp/NAME; fails the test on a status
# other than 0 or a link that names nothing.
site() {
  local dir=$tmp/$1
  shift
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && "$prog" -q "$@" >/dev/null 2>"$dir.stderr")
  local run_status=$?
  if [ $run_status -ne 0 ]; then
    fail "$* ended with status $run_status: $(head -3 "$dir.stderr")"
    return 1
  fi
  local result allow=()
  # Without individuals the classic surname page links to an index page
  # that is not made.
  [ -s "$dir/GENDEX.txt" ] || [ -f "$dir/search.htm" ] || allow=(-m index.htm)
  if ! result=$("$check" "${allow[@]}" "$dir"); then
    fail "$*: links that name nothing:"$'\n'"$result"
  fi
}

# The visible text of the modern pages of site NAME, one page after another:
# scripts, styles and tags removed, the few entities of the pages decoded.
visible_text() {
  find "$tmp/$1" -name '*.htm' -print0 | sort -z | xargs -0 cat |
    sed -e 's/<script[^>]*>.*<\/script>//g' -e 's/<style[^>]*>.*<\/style>//g' \
      -e 's/<[^>]*>/ /g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&amp;/\&/g'
}

# expect_text NAME TEXT...: each text is in the visible text of site NAME.
expect_text() {
  local name=$1
  shift
  visible_text "$name" >"$tmp/$name.text"
  for text in "$@"; do
    grep -qF -- "$text" "$tmp/$name.text" || fail "$name: '$text' is not shown"
  done
}

# refuse_text NAME TEXT...: no text is in the visible text of site NAME.
refuse_text() {
  local name=$1
  shift
  visible_text "$name" >"$tmp/$name.text"
  for text in "$@"; do
    if grep -qF -- "$text" "$tmp/$name.text"; then
      fail "$name: '$text' is shown: $(grep -F -m1 -- "$text" "$tmp/$name.text")"
    fi
  done
}

# Words no reader of a modern page should meet: the keywords of version 7
# and of dates, and the month abbreviations of every calendar. "@@" is no
# such word: "@@@@" is an escaped "@@@".
raw_words='JULIAN|GREGORIAN|HEBREW|FRENCH_R|BCE|ABT|BEF|AFT|BET|CAL|EST|INT|JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC|TSH|CSH|KSL|TVT|SHV|ADR|ADS|NSN|IYR|SVN|TMZ|AAV|ELL|VEND|BRUM|FRIM|NIVO|PLUV|VENT|GERM|FLOR|PRAI|MESS|THER|FRUC|COMP'
refuse_raw_words() {
  visible_text "$1" >"$tmp/$1.text"
  local found
  found=$(grep -owE "$raw_words|@VOID@" "$tmp/$1.text" | sort -u | tr '\n' ' ')
  [ -z "$found" ] || fail "$1: raw words in the visible text: $found"
}

# The fixture of reading: UTF-8 by its version, "@@", @VOID@ and SNOTE.
site reading-m -m "$fixtures/reading.ged"
expect_text reading-m "MÜLLER" "@handle is his name online." "@@@ stays with one less." \
  "Shared between husband and family." "Second line of the shared note." \
  "Unnamed stillborn child"
refuse_text reading-m "@@handle" "VOID" "Family 1" "Parents"
refuse_raw_words reading-m
site reading-c -d 0 "$fixtures/reading.ged"
grep -q '<META CHARSET="utf-8">' "$tmp/reading-c/s0000001.htm" ||
  fail "a classic page of a version 7 file does not declare UTF-8"
grep -qF 'Jörg  MÜLLER' "$tmp/reading-c/s0000001.htm" ||
  fail "the classic page does not capitalise the UTF-8 surname"
grep -qF 'Shared between husband and family.' "$tmp/reading-c/s0000001.htm" ||
  fail "the classic page lacks the shared note"
grep -qi 'VOID' "$tmp/reading-c/s0000001.htm" && fail "the classic page shows a void pointer"

# Dates of version 7 in words, with their phrases, SDATE deciding the
# order of events; life spans keep their qualifiers and take no year of
# another calendar.
site dates-m -m "$fixtures/dates.ged"
expect_text dates-m "5 January 1700 (Julian) (Twelfth Night)" "The Sunday after her birth" \
  "(1700 – between 1750 and 1760)" "1 Tishrei 5460 (Hebrew)" "(– about 1780)" \
  "11 Brumaire 8 (French Republican)" "(– estimated 1850)" "calculated 1800" \
  "100 BC" "15 March 44 BC (Julian)" "(100 BC – 44 BC)" "_MAYAN 4 AHAU 8 CUMKU" \
  "(– before 1600)" "before 1 January 1600" "from 1750 to 1760"
refuse_text dates-m "5460–" "(1850" "(11" "(4"
refuse_raw_words dates-m
order=$(tr -d '\n' <"$(grep -l 'Ada WHITBY' "$tmp"/dates-m/p/*/*.htm)" |
  grep -o '<tr><td>[A-Z][a-z]*</td>' | sed 's/<[^>]*>//g' | tr '\n' ' ')
[ "$order" = "Birth Christening Residence Emigration Death Burial " ] ||
  fail "the events are not in the order of their SDATE and DATE lines: $order"

# The remaining raw forms of older files in words too.
site dates551-m -m "$fixtures/dates551.ged"
expect_text dates551-m "8 March 1870/71" "20 July" "interpreted as 1900 (the year of the flood)" \
  "1 Tishrei 5460 (Hebrew)" "about 3 Nivôse 10 (French Republican)" "32 December 1845" \
  "(1870/71–1900)" "(– before 1845)" "(before 1845 – after 1900)"
refuse_raw_words dates551-m

# Notes in HTML keep the markup they may, plain ones are escaped.
site notes-m -m "$fixtures/notes.ged"
page=$(cat "$tmp"/notes-m/p/*/*.htm)
for markup in '<b>composer</b>' 'Pianist &amp; ' '<a href="https://example.com/clara">her works</a>' \
  '<ul><li>Married Robert</li><li><i>Eight</i> children</li></ul>' 'Leipzig' \
  'Plain text keeps &lt;b&gt;its&lt;/b&gt; signs &amp; says so.'; do
  grep -qF -- "$markup" <<<"$page" || fail "notes: '$markup' is not in the page"
done
for markup in '<script' 'taken' 'onclick' '&amp;amp;' '<table><tr>' '<td>Leipzig'; do
  grep -qF -- "$markup" <<<"$page" && fail "notes: '$markup' is in the page"
done

# A GEDZIP archive is read by its gedcom.ged; a hostile or damaged one ends
# the run with one line and status 1, and nothing is written.
site archive-m -m "$fixtures/archive.gdz"
expect_text archive-m "MÜLLER" "Shared between husband and family."
for case in path:"entry '../../x' leads out of its folder" \
  bomb:"entry 'gedcom.ged' unpacks to 3000000000 bytes, more than 2147483648" \
  lie:"entry 'gedcom.ged' unpacks to more than its 100 bytes" \
  truncated:"it is cut short or no zip archive"; do
  name=hostile-${case%%:*}
  reason=${case#*:}
  mkdir -p "$tmp/$name/deep/work"
  (cd "$tmp/$name/deep/work" && "$prog" -q -m -o site "$fixtures/$name.gdz" >/dev/null 2>../stderr)
  run_status=$?
  expected="$fixtures/$name.gdz: not a readable GEDZIP archive ($reason)"
  [ $run_status -eq 1 ] || fail "$name: status $run_status"
  [ "$(cat "$tmp/$name/deep/stderr")" = "$expected" ] ||
    fail "$name: said '$(cat "$tmp/$name/deep/stderr")'"
  written=$(find "$tmp/$name" -mindepth 1 -not -path "$tmp/$name/deep" \
    -not -path "$tmp/$name/deep/work" -not -path "$tmp/$name/deep/work/site" \
    -not -path "$tmp/$name/deep/stderr")
  [ -z "$written" ] || fail "$name: wrote $written"
done

# Identifiers: an EXID of a known authority is a link, others are not
# shown, a private person's are nowhere; UID names the stable page.
site identifiers-m -m "$fixtures/identifiers.ged"
page=$(cat "$tmp"/identifiers-m/p/*/*.htm)
for markup in '<a href="https://www.familysearch.org/tree/person/LZ9X-ABC">FamilySearch LZ9X-ABC</a>' \
  '<a href="https://www.WikiTree.com/wiki/Stern-12%20%26%20%22co%22">WikiTree Stern-12 &amp; &quot;co&quot;</a>'; do
  grep -qF -- "$markup" <<<"$page" || fail "identifiers: '$markup' is not in the page"
done
grep -rqF -e PRIV-ATE -e example.com -e '>999<' "$tmp/identifiers-m" &&
  fail "identifiers: an EXID of a private person or of no known authority is shown"
[ -f "$tmp/identifiers-m/p/b5/5b0e4a8c-1d1e-4b44-a1fb-3a2f6f0e7c11.htm" ] ||
  fail "identifiers: the UID does not name the page"

# A transliteration is another name of the person, in the search data too.
expect_text identifiers-m "Also known as: Карл ШТЕРН" "(transliteration)"
grep -rqF "Штерн" "$tmp/identifiers-m/search" || grep -rqF "штерн" "$tmp/identifiers-m/search" ||
  fail "identifiers: the transliteration is not in the search data"

# Extension tags that the header's schema declares are known by their URI:
# two tags of one URI count as one in the report of what was not shown.
site extensions-m -m "$fixtures/extensions.ged"
grep -qx 'Not shown: 3 _SKYPE (http://xmlns.com/foaf/0.1/skypeID), 1 _UNDECLARED' \
  "$tmp/extensions-m.stderr" || fail "extensions: $(grep 'Not shown' "$tmp/extensions-m.stderr")"

# A tree with no people: a home page that says so, and the last line is true.
site empty-m -m -o site "$fixtures/empty.ged"
expect_text empty-m "This family tree has no people."
# Windows writes its paths with "\\".
grep -qE 'open .*[/\\]site[/\\]index\.htm in a browser' "$tmp/empty-m.stderr" ||
  fail "the last line of an empty tree's run does not name its home page"
[ -f "$tmp/empty-m/site/index.htm" ] || fail "an empty tree has no home page"

official=../shared/gedcom7/testfiles
if [ ! -d "$official" ]; then
  exit $status
fi
official=$(realpath "$official")
event_tags="ANUL BAPM BARM BASM BIRT BLES BURI CENS CHR CHRA CONF DEAT DIV DIVF ENGA EMIG GRAD
  IMMI MARB MARC MARL MARR MARS NATU ORDN PROB RETI WILL"
for ged in "$official"/*; do
  name=$(basename "$ged")
  site "$name-c" "$ged" || continue
  site "$name-m" -m "$ged" || continue
  refuse_raw_words "$name-m"
  # The shared notes that a person or family refers to, by their first line,
  # on the classic site, where no one is kept private.
  notes=()
  # An archive's shared notes are those of its gedcom.ged.
  data=$ged
  if [ "${ged%.gdz}" != "$ged" ]; then
    data=$tmp/$name.ged
    (cd "$tmp/$name-m" && unzip -p "$ged" gedcom.ged >"$data" 2>/dev/null) || continue
  fi
  while IFS= read -r id; do
    text=$(grep -a -m1 "^0 $id SNOTE " "$data" | sed -e "s/^0 $id SNOTE //" -e 's/^@@/@/' -e 's/\r$//')
    [ -n "$text" ] && notes+=("$text")
  done < <(awk '{ sub(/\r$/, "") } /^0 @[^@]*@ (INDI|FAM)/ { record = 1; next } /^0 / { record = 0 }
                record && /^1 SNOTE @/ { print $3 }' "$data" | sort -u)
  [ ${#notes[@]} -eq 0 ] || expect_text "$name-c" "${notes[@]}"
  # The phrases of the dates of events of people and families, there too.
  phrases=()
  while IFS= read -r text; do
    phrases+=("$text")
  done < <(awk -v events="$event_tags" '
    BEGIN { n = split(events, list, " "); for (i = 1; i <= n; i++) is_event[list[i]] = 1 }
    { sub(/\r$/, "") }
    /^0 / { record = $3 == "INDI" || $3 == "FAM"; next }
    record && /^1 / { event = $2 in is_event; date = 0; next }
    record && /^2 / { date = event && $2 == "DATE"; next }
    record && date && /^3 PHRASE / { sub(/^3 PHRASE /, ""); print }' "$data")
  [ ${#phrases[@]} -eq 0 ] || expect_text "$name-c" "${phrases[@]}"
done
exit $status
