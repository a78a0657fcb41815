#!/usr/bin/env bash
# Converts royal92.ged with the default settings and checks GENDEX.txt: one
# line per individual, in name order, and every URL names a page that exists
# and holds the anchor.
#   gendex_corpus_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
corpus=../shared/corpus/royal92.ged
[ -f "$corpus" ] || exit 77
corpus=$(realpath "$corpus")
prog=$(realpath "$1")
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/site" && cd "$tmp/site" || exit 1

if ! "$prog" "$corpus" >"$tmp/stdout" 2>"$tmp/stderr"; then
  echo "conversion failed:"
  cat "$tmp/stderr"
  exit 1
fi
status=0

individuals=$(grep -c '^0 @[^@]*@ INDI' "$corpus")
lines=$(wc -l <GENDEX.txt)
if [ "$individuals" -ne 3010 ] || [ "$lines" -ne "$individuals" ]; then
  echo "GENDEX.txt has $lines lines for $individuals individuals (3010 expected)"
  status=1
fi
distinct=$(cut -d'|' -f1 GENDEX.txt | sort -u | wc -l)
if [ "$distinct" -ne "$lines" ]; then
  echo "GENDEX.txt lists $distinct distinct URLs in $lines lines"
  status=1
fi

# Name order: the longer of two surnames where one begins the other comes
# first, every surname before the empty one, then the stored names (the
# field with its slashes back to blanks) in byte order. The corpus is plain
# ASCII and every individual has a NAME line.
awk -F'|' '
  function in_order(s1, n1, s2, n2) {
    if (s1 != s2) {
      if (s2 == "") return 1
      if (s1 == "") return 0
      if (index(s1, s2) == 1) return 1
      if (index(s2, s1) == 1) return 0
      return (s1 "") < (s2 "")
    }
    return (n1 "") <= (n2 "")
  }
  {
    name = $3
    gsub("/", " ", name)
    if (NR > 1 && !in_order(surname, stored, $2, name)) {
      print "out of name order at line " NR ":\n  " line "\n  " $0
      bad = 1
    }
    surname = $2; stored = name; line = $0
  }
  END { exit bad }
' GENDEX.txt || status=1

# Every URL of GENDEX.txt names a page of the site and an anchor in it (the
# link check covers the pages' own links too).
if ! result=$("$check" -m "../d0000/s0000000.htm#" .); then
  echo "$result"
  status=1
fi
exit $status
