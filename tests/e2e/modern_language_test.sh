#!/usr/bin/env bash
# The modern site in other languages: the lang attribute, headings, event
# names and dates in each language's words and order, the search page and
# the surname pages; English stays the default.
#   modern_language_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
# shellcheck source=site_checks.sh
source "$(dirname "$0")/site_checks.sh"
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

printf '%s\n' '0 HEAD' '1 CHAR UTF-8' '0 @I1@ INDI' '1 NAME Anna /Weber/' '1 BIRT' \
  '2 DATE 24 MAY 1819' '1 DEAT' '2 DATE ABT 1880' '0 @I2@ INDI' '1 NAME Karl /Weber/' '1 BIRT' \
  '2 DATE BET 1850 AND 1855' '1 DEAT' '2 DATE AFT 3 FEB 1901' '1 FAMC @F1@' '0 @F1@ FAM' \
  '1 WIFE @I1@' '1 CHIL @I2@' '0 TRLR' >"$tmp/weber.ged"

# expect LANG TEXT...: each text is in the site of LANG (a page of Anna, of
# Karl, the surname page, the search page or its script).
expect() {
  local lang=$1 dir=$tmp/$1 text
  shift
  for text in "$@"; do
    grep -rqF -- "$text" "$dir/p" "$dir/surnames" "$dir/search.htm" "$dir/search/search.js" ||
      fail "$lang: no '$text'"
  done
}
for lang in en de fr sv pl; do
  "$prog" -q -m -I "$lang" -y 2020 -o "$tmp/$lang" "$tmp/weber.ged" >/dev/null 2>&1 ||
    fail "$lang: the run failed"
  grep -q "<html lang=\"$lang\">" "$tmp/$lang/p"/*/i1.htm || fail "$lang: no lang=\"$lang\""
done
expect en '<h2>Events</h2>' '<td>Birth</td><td>24 May 1819</td>' '(1819 – about 1880)' \
  '<td>after 3 February 1901</td>' 'placeholder="Search names"' '>2 people</p>'
expect de '<h2>Ereignisse</h2>' '<td>Geburt</td><td>24. Mai 1819</td>' '(1819 – um 1880)' \
  '<td>nach 3. Februar 1901</td>' '<td>zwischen 1850 und 1855</td>' '<h2>Eltern</h2>' \
  'placeholder="Namen suchen"' '>2 Personen</p>' 'more: "Mehr zeigen"'
expect fr '<h2>Événements</h2>' '<td>Naissance</td><td>24 mai 1819</td>' '(1819 – vers 1880)' \
  '<td>après 3 février 1901</td>' '<td>entre 1850 et 1855</td>' '>Accueil</a>' \
  'more: "Afficher plus"'
expect sv '<td>Födelse</td><td>24 maj 1819</td>' '<td>efter 3 februari 1901</td>' \
  '<h2>Föräldrar</h2>'
expect pl '<td>Urodzenie</td><td>24 maja 1819</td>' '<td>po 3 lutego 1901</td>'
# No English heading or label is left on the German person pages.
grep -lE '>(Events|Event|Date|Place|Parents|Ancestors|Home|Search)<' "$tmp/de/p"/*/*.htm &&
  fail "de: English texts on these pages"

# A private person's placeholder name is the language's, unless -N gives one.
printf '%s\n' '0 HEAD' '0 @I1@ INDI' '1 NAME Kid /Smith/' '1 BIRT' '2 DATE 2001' '0 TRLR' \
  >"$tmp/living.ged"
for run in "de:Lebende Person" "fr:Personne vivante" "en:Living"; do
  "$prog" -q -m -I "${run%%:*}" -o "$tmp/living-${run%%:*}" "$tmp/living.ged" >/dev/null 2>&1
  grep -rq "<h1>${run#*:}</h1>" "$tmp/living-${run%%:*}/p" || fail "${run%%:*}: not '${run#*:}'"
done
"$prog" -q -m -I de -N Anonym -o "$tmp/living-n" "$tmp/living.ged" >/dev/null 2>&1
grep -rq '<h1>Anonym</h1>' "$tmp/living-n/p" || fail "de: -N does not win"

# -m without -I takes the language of the locale when it is built in.
LC_ALL=de_DE.UTF-8 "$prog" -q -m -y 2020 -o "$tmp/locale" "$tmp/weber.ged" >/dev/null 2>&1
grep -q '<html lang="de">' "$tmp/locale/index.htm" || fail "LC_ALL=de_DE.UTF-8 does not give de"
LC_ALL=ja_JP.UTF-8 "$prog" -q -m -y 2020 -o "$tmp/other" "$tmp/weber.ged" >/dev/null 2>&1
grep -q '<html lang="en">' "$tmp/other/index.htm" || fail "LC_ALL=ja_JP.UTF-8 does not give en"
exit $status
