#!/usr/bin/env bash
# The person index of the modern site on a small family: the order of the
# surnames and the initials of the bar in English, Swedish and Danish, the
# two clicks from home to a person, private people only as a count where
# the surname has public bearers too, the page of people without a
# surname, the split of a long surname at 1,000 people, and no id twice
# on any page.
#   modern_index_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
# shellcheck source=site_checks.sh
source "$(dirname "$0")/site_checks.sh"
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# person ID GIVEN SURNAME BIRTH DEATH: one INDI record; "-" for no date.
person() {
  printf '0 @%s@ INDI\n1 NAME %s\n' "$1" "$2${3:+ /$3/}"
  [ "$4" != - ] && printf '1 BIRT\n2 DATE %s\n' "$4"
  [ "$5" != - ] && printf '1 DEAT\n2 DATE %s\n' "$5"
  return 0
}
{
  printf '0 HEAD\n1 CHAR UTF-8\n'
  person I1 Zed Zorn 1800 1870
  person I2 Ann Abel - 1900
  person I3 Bo Åberg - 1900
  person I4 Cy Ärlig - 1900
  person I5 Di Bowes-Lyon - 1900
  person I6 Ed Bowes - 1900
  person I7 Fy Brandon - 1900
  person I8 Gus Brand - 1900
  person I9 Hal Éluard - 1900
  person I10 Ib Öhman - 1900
  person I11 Jo Østergaard - 1900
  person I12 Kim "" - 1900
  person I13 Lee Zorn 2000 -
  person I14 Max Hidden 2001 -
  printf '0 TRLR\n'
} >"$tmp/family.ged"

# site DIR ARGS...: the modern site of the family in $tmp/DIR.
site() {
  local dir=$tmp/$1
  shift
  if ! "$prog" -q -m -y 2020 -o "$dir" "$@" "$tmp/family.ged" >/dev/null 2>"$tmp/stderr"; then
    fail "the run with $* failed:"
    cat "$tmp/stderr"
  fi
}

# The surname pages that surnames.htm links to, in its order.
surname_order() {
  grep -o '<p class="surname"><a href="surnames/[^"]*' "$1/surnames.htm" |
    sed 's|.*surnames/||; s|\.htm$||' | tr '\n' ' '
}
# The labels of the home page's bar.
bar() {
  sed -n '/<nav class="letters">/,/<\/nav>/p' "$1/index.htm" | grep -o '>[^<]*</a>' |
    sed 's|^>||; s|</a>$||' | tr '\n' ' '
}

a=abel o=_c3_85berg ae=_c3_84rlig e=_c3_89luard oe=_c3_96hman oo=_c3_98stergaard
b="bowes bowes_2dlyon brand brandon"
site en -I en
site sv -I sv
site da -I da
expect_en="$a $o $ae $b $e $oe $oo zorn _none "
expect_sv="$a $b $e zorn $o $ae $oe $oo _none "
expect_da="$a $b $e zorn $ae $oe $oo $o _none "
for lang in en sv da; do
  want=expect_$lang
  got=$(surname_order "$tmp/$lang")
  [ "$got" = "${!want}" ] || fail "$lang order: got '$got', expected '${!want}'"
done
[ "$(bar "$tmp/en")" = "A B E O Z (no surname) " ] || fail "en bar: $(bar "$tmp/en")"
[ "$(bar "$tmp/sv")" = "A B E Z Å Ä Ö (utan efternamn) " ] || fail "sv bar: $(bar "$tmp/sv")"
[ "$(bar "$tmp/da")" = "A B E Z Æ Ø Å (uden efternavn) " ] || fail "da bar: $(bar "$tmp/da")"

# Two clicks: home, the initial's page, the surname's page with its people.
en=$tmp/en
grep -q '<a href="initials/z.htm">Z</a>' "$en/index.htm" || fail "home does not link Z"
grep -q '<a href="../surnames/zorn.htm">ZORN</a> <span class="count">1</span>' \
  "$en/initials/z.htm" || fail "the Z page does not list ZORN with its count"
grep -q '>Zed ZORN</a> <span class="life">(1800–1870)</span></li>' "$en/surnames/zorn.htm" ||
  fail "the ZORN page does not list Zed with his life span"
# Lee Zorn is private: counted, not named; Max Hidden's surname has no
# public bearer: neither listed nor counted anywhere.
grep -q '<p class="living">and 1 living person</p>' "$en/surnames/zorn.htm" ||
  fail "the ZORN page does not count its living person"
grep -rq 'Lee\|HIDDEN\|hidden' "$en/initials" "$en/surnames" "$en/surnames.htm" "$en/index.htm" &&
  fail "a private person shows in the index"
grep -q '>Kim</a>' "$en/surnames/_none.htm" || fail "Kim is not on the page without a surname"
grep -rq 'Living to\|Living</a>' "$en"/*.htm "$en/initials" "$en/surnames" &&
  fail "an index page shows a private person's placeholder"

# Under -s only the chosen have pages: the others are named, not linked.
"$prog" -q -m -y 2020 -o "$tmp/chosen" -s I6 -- "$tmp/family.ged" >/dev/null 2>&1
grep -q '^<li><a href="../p/[^"]*">Ed BOWES</a>' "$tmp/chosen/surnames/bowes.htm" ||
  fail "-s: the chosen person is not linked"
grep -q '^<li>Di BOWES-LYON <span' "$tmp/chosen/surnames/bowes_2dlyon.htm" ||
  fail "-s: a person without a page is linked"

# A surname of 1,001 people gets two pages that link to each other.
{
  printf '0 HEAD\n1 CHAR UTF-8\n'
  for i in $(seq 1 1001); do person "S$i" "P$i" Smith - 1900; done
  printf '0 TRLR\n'
} >"$tmp/many.ged"
"$prog" -q -m -o "$tmp/many" "$tmp/many.ged" >/dev/null 2>&1 || fail "the run of many failed"
[ "$(grep -c '^<li>' "$tmp/many/surnames/smith.htm")" = 1000 ] || fail "the first page is not 1,000"
[ "$(grep -c '^<li>' "$tmp/many/surnames/smith.2.htm")" = 1 ] || fail "the second page is not 1"
grep -q 'href="../surnames/smith.2.htm">Next</a>' "$tmp/many/surnames/smith.htm" ||
  fail "the first page does not link the second"
grep -q 'href="../surnames/smith.htm">Previous</a>' "$tmp/many/surnames/smith.2.htm" ||
  fail "the second page does not link the first"

# No id twice on a page.
repeated=$(repeated_ids "$tmp/en" "$tmp/sv")
[ -z "$repeated" ] || fail "ids repeated on a page: $repeated"

"$prog" -m -I xx "$tmp/family.ged" >/dev/null 2>"$tmp/stderr"
[ $? = 1 ] || fail "-I xx does not end with status 1"
printf "Unknown language 'xx'\nLanguages: en de fr nl es it pt sv da nb fi pl cs\n" |
  cmp -s - "$tmp/stderr" || fail "-I xx says: $(cat "$tmp/stderr")"
exit $status
