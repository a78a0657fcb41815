#!/usr/bin/env bash
# The descendants, the timeline and the relationship to a home person on
# the modern pages, on a family of four generations (Albert, his son
# Cuthbert, grandsons Edvin and Johan, great-grandson Gustav, and Hilda, a
# great-granddaughter presumed living), a file whose man is his own
# grandfather, a cousin marriage and a family of 600 children.
#   family_views_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
fixture=$(realpath tests/e2e/family_views/four_generations.ged)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

fail() {
  echo "$1"
  status=1
}

# site NAME FILE ARGS...: converts FILE into $tmp/NAME with -m and ARGS.
site() {
  local dir=$tmp/$1 file=$2
  shift 2
  mkdir "$dir" || exit 1
  if ! (cd "$dir" && timeout 60 "$prog" -q -y 2000 -m "$@" "$file" >/dev/null 2>"$tmp/stderr"); then
    echo "conversion of $file with $* failed:"
    cat "$tmp/stderr"
    exit 1
  fi
}

# section FILE CLASS: the section of that class on a page.
section() {
  sed -n "/<section class=\"$2\">/,/<\/section>/p" "$1"
}

# page SITE XREF: the page of the person.
page() {
  echo "$tmp/$1/p/"*"/$(echo "$2" | tr 'A-Z' 'a-z').htm"
}

# has TEXT WHAT: fails unless the text read from standard input holds TEXT.
has() {
  grep -qF -- "$1" || fail "$2: '$1' missing"
}
lacks() {
  ! grep -qF -- "$1" || fail "$2: '$1' present"
}

site default "$fixture"
site two "$fixture" -D 2
site none "$fixture" -D 0

albert=$(page default I1)
section "$albert" descendants | has 'Gustav BERG</a> <span class="life">(1880–1950)' "default depth"
section "$albert" descendants | has 'Family with <a href="../../p/c3/i5.htm">Dora LUND</a> <span class="married">Marriage 1849' "spouse and marriage year"
section "$(page two I1)" descendants | has 'Edvin BERG' "-D 2"
section "$(page two I1)" descendants | lacks 'Gustav' "-D 2"
grep -qF 'class="descendants"' "$(page none I1)" && fail "-D 0 writes a section"
# -m draws four generations of ancestors unless -p says otherwise.
grep -qF 'Albert BERG' "$(page default I8)" || fail "four generations of ancestors"
site p2 "$fixture" -p 2
grep -qF 'Albert BERG' "$(page p2 I8)" && fail "-p 2 is overridden by -m"

# The timeline: Albert's own facts among those of his wife and children,
# by date, his age where both dates tell it, the undated at the end in the
# order of the file; Edvin's shows nothing from before his birth or after
# his death.
timeline() {
  sed -n '/<table class="timeline">/,/<\/table>/p' "$1" | tr -d '\n'
}
timeline "$albert" | has '<tr><td>1 March 1800</td><td>Birth</td></tr><tr><td>1802</td><td>Birth of wife <a href="../../p/42/i2.htm">Beata</a></td></tr><tr><td>1824</td><td>Marriage</td></tr><tr><td>10 June 1825</td><td>Birth of son <a href="../../p/f5/i3.htm">Cuthbert</a><span class="age"> — age 25</span></td></tr>' "timeline order and age"
timeline "$albert" | has '<tr><td>1870</td><td>Death</td></tr></tbody><tbody class="undated"><tr><th colspan="2">Undated</th></tr><tr><td></td><td>Religion: Lutheran</td></tr><tr><td></td><td>Occupation: Farmer</td></tr></tbody>' "undated group"
edvin=$(page default I6)
timeline "$edvin" | has 'Death of father <a href="../../p/f5/i3.htm">Cuthbert</a>' "a parent's death"
timeline "$edvin" | lacks 'Birth of father' "before the life"
timeline "$edvin" | lacks 'Death of son' "after the life"
hilda=$(grep -rlF '<h1>Living' "$tmp/default/p")
[[ -n $hilda ]] || fail "no page of the living Hilda"
for f in $hilda; do
  grep -qE 'class="(timeline|descendants)"' "$f" && fail "the living Hilda has a timeline or descendants"
done

# The relationship to the home person, the great-grandson Gustav: his
# forebears by their generations, the unrelated Ivar with no line, and his
# ancestors by Ahnentafel number.
site home "$fixture" -a I8
relation() {
  grep -h 'class="relationship"' "$(page home "$1")"
}
relation I1 | has 'Relationship to Gustav BERG: great-grandfather' "-a: Albert"
relation I3 | has 'Relationship to Gustav BERG: grandfather' "-a: Cuthbert"
relation I4 | has 'great-aunt' "-a: Clara"
relation I12 | has 'first cousin' "-a: Karin"
[[ -z $(relation I10) ]] || fail "-a: the unrelated Ivar has a line"
[[ -z $(relation I8) ]] || fail "-a: the home person has a line"
tr -d '\n' <"$tmp/home/ancestors.htm" |
  has '<li value="4"><a href="p/f5/i3.htm">Cuthbert BERG</a> <span class="life">(1825–1890)</span></li><li value="5"><a href="p/c3/i5.htm">Dora LUND</a> <span class="life">(1827–1895)</span></li><li value="8">' "ancestors.htm"
# ancestors.htm is linked from the home page and the home person's page
# with -a, from no page without it, and not at all for a private home.
has '<a href="statistics.htm">Statistics</a> <a href="ancestors.htm">Ancestors of Gustav BERG</a></nav>' \
  "home page link" <"$tmp/home/index.htm"
has '<p class="ancestors"><a href="../../ancestors.htm">Ancestors of Gustav BERG</a></p>' \
  "home person's link" <"$(page home I8)"
[[ -z $(grep -rlF 'ancestors.htm' "$tmp/home/p" | grep -vxF "$(page home I8)") ]] ||
  fail "-a: ancestors.htm linked from another person's page"
grep -rqF 'ancestors.htm' "$tmp/default" && fail "without -a: a link to ancestors.htm"
# In-laws, seen from Cuthbert: his wife, and his son's wife.
site inlaws "$fixture" -a I3
grep -qF 'Relationship to Cuthbert BERG: wife</p>' "$(page inlaws I5)" || fail "-a: own wife"
grep -qF 'Relationship to Cuthbert BERG: wife of son Edvin BERG</p>' "$(page inlaws I7)" ||
  fail "-a: a son's wife"
mkdir "$tmp/unknown"
if (cd "$tmp/unknown" && "$prog" -q -m -a I99 "$fixture" >/dev/null 2>"$tmp/stderr"); then
  fail "-a I99: status 0"
fi
grep -qx "Home person 'I99' not found" "$tmp/stderr" || fail "-a I99: no message"
[[ -z $(ls "$tmp/unknown") ]] || fail "-a I99 wrote files"
# A living home person gives no line anywhere and is not named.
site private_home "$fixture" -a I9
grep -rqF 'class="relationship"' "$tmp/private_home" && fail "-a of a living person gives lines"
grep -qF 'Hilda' "$tmp/private_home/ancestors.htm" && fail "ancestors.htm names the living Hilda"
grep -rqF 'href="ancestors.htm"' "$tmp/private_home" && fail "a private home person's ancestors linked"
# The relations in the language of the site: Swedish by the line
# (Dora is the father's mother, Clara the father's father's sister),
# German with its own words, in-laws too.
site home_sv "$fixture" -a I8 -I sv
relation_sv() {
  grep -h 'class="relationship"' "$(page home_sv "$1")"
}
relation_sv I1 | has 'Släktskap med Gustav BERG: farfars far' "-I sv: Albert"
relation_sv I5 | has ': farmor</p>' "-I sv: Dora"
relation_sv I4 | has ': farfars syster</p>' "-I sv: Clara"
relation_sv I11 | has ': farbror</p>' "-I sv: Johan"
site inlaws_de "$fixture" -a I3 -I de
grep -qF 'Verwandtschaft mit Cuthbert BERG: Ehefrau von Edvin BERG (Sohn)</p>' "$(page inlaws_de I7)" ||
  fail "-I de: a son's wife"
grep -qF 'Verwandtschaft mit Cuthbert BERG: Enkelin</p>' "$(page inlaws_de I12)" ||
  fail "-I de: a granddaughter"
# The same links in another language, with the page's own words.
site home_de "$fixture" -a I8 -I de
has '<a href="ancestors.htm">Vorfahren von Gustav BERG</a>' "-I de home page link" <"$tmp/home_de/index.htm"

# Hilda is presumed living: nothing of hers anywhere.
for dir in default home; do
  for text in Hilda 1985; do
    grep -rqF -- "$text" "$tmp/$dir" && fail "the living Hilda shows in $dir: '$text'"
  done
done

# Children of one family with only their mother named are sisters, not
# half-sisters; a child of her other family is a half-brother.
cat >"$tmp/siblings.ged" <<'GED'
0 @M@ INDI
1 NAME Maja /ROS/
1 SEX F
1 DEAT
2 DATE 1900
1 FAMS @F1@
1 FAMS @F2@
0 @A@ INDI
1 NAME Alma /ROS/
1 SEX F
1 DEAT
2 DATE 1950
1 FAMC @F1@
0 @B@ INDI
1 NAME Berit /ROS/
1 SEX F
1 DEAT
2 DATE 1950
1 FAMC @F1@
0 @C@ INDI
1 NAME Carl /ROS/
1 SEX M
1 DEAT
2 DATE 1950
1 FAMC @F2@
0 @F1@ FAM
1 WIFE @M@
1 CHIL @A@
1 CHIL @B@
0 @F2@ FAM
1 WIFE @M@
1 CHIL @C@
GED
site siblings "$tmp/siblings.ged" -a A
grep -qF 'Relationship to Alma ROS: sister</p>' "$(page siblings B)" || fail "-a: a sister of one family"
grep -qF 'Relationship to Alma ROS: half-brother</p>' "$(page siblings C)" ||
  fail "-a: a brother of another family"

# The man who is his own grandfather: the run ends, and he is met again.
cat >"$tmp/loop.ged" <<'GED'
0 @A@ INDI
1 NAME Adam /LOOP/
1 BIRT
2 DATE 1800
1 DEAT
2 DATE 1860
1 FAMS @F1@
1 FAMC @F2@
0 @B@ INDI
1 NAME Bert /LOOP/
1 BIRT
2 DATE 1801
1 DEAT
2 DATE 1861
1 FAMS @F2@
1 FAMC @F1@
0 @F1@ FAM
1 HUSB @A@
1 CHIL @B@
0 @F2@ FAM
1 HUSB @B@
1 CHIL @A@
GED
site loop "$tmp/loop.ged" -D 20
section "$(page loop A)" descendants | has 'Adam LOOP</a> (see above)' "own grandfather"

# A cousin marriage: Zoe descends from Ann twice and is written once.
cat >"$tmp/cousins.ged" <<'GED'
0 @A@ INDI
1 NAME Ann /ROOT/
1 DEAT Y
1 FAMS @F0@
0 @S@ INDI
1 NAME Sven /ROOT/
1 DEAT Y
1 FAMC @F0@
1 FAMS @F1@
0 @D@ INDI
1 NAME Disa /ROOT/
1 DEAT Y
1 FAMC @F0@
1 FAMS @F2@
0 @X@ INDI
1 NAME Xerxes /ROOT/
1 DEAT Y
1 FAMC @F1@
1 FAMS @F3@
0 @Y@ INDI
1 NAME Ylva /ROOT/
1 DEAT Y
1 FAMC @F2@
1 FAMS @F3@
0 @Z@ INDI
1 NAME Zoe /ROOT/
1 DEAT Y
1 FAMC @F3@
0 @F0@ FAM
1 WIFE @A@
1 CHIL @S@
1 CHIL @D@
0 @F1@ FAM
1 HUSB @S@
1 CHIL @X@
0 @F2@ FAM
1 WIFE @D@
1 CHIL @Y@
0 @F3@ FAM
1 HUSB @X@
1 WIFE @Y@
1 CHIL @Z@
GED
site cousins "$tmp/cousins.ged"
[[ $(section "$(page cousins A)" descendants | grep -c 'Zoe ROOT</a>') == 2 ]] ||
  fail "cousin marriage: Zoe not met twice"
section "$(page cousins A)" descendants | has 'Zoe ROOT</a> (see above)' "cousin marriage"

# 600 children: 500 are named, the rest counted.
{
  echo "0 @P@ INDI"
  echo "1 NAME Pa /MANY/"
  echo "1 DEAT Y"
  echo "1 FAMS @F@"
  for i in $(seq 1 600); do
    printf '0 @C%d@ INDI\n1 NAME Child%d /MANY/\n1 DEAT Y\n1 FAMC @F@\n' "$i" "$i"
  done
  echo "0 @F@ FAM"
  echo "1 HUSB @P@"
  for i in $(seq 1 600); do echo "1 CHIL @C$i@"; done
} >"$tmp/many.ged"
site many "$tmp/many.ged"
section "$(page many P)" descendants | has '<p class="more">and 100 more</p>' "cap"
section "$(page many P)" descendants | lacks 'Child501<' "cap"
[[ $(section "$(page many P)" descendants | grep -c '<li><a') == 500 ]] || fail "cap: not 500 named"

exit $status
