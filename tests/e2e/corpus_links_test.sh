#!/usr/bin/env bash
# Generates the site of every corpus file with several page layouts and
# proves with link_check that every link in it resolves.
#   corpus_links_test.sh PROGRAM    (run from the repository root)
# Exits 77 when the corpus is absent.
set -u
prog=$(realpath "$1")
corpus=../shared/corpus
[ -d "$corpus" ] || exit 77
corpus=$(realpath "$corpus")
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# Each layout with the link that a child reference naming no individual
# gets on an individual page (the URL of an empty reference).
layouts=(
  "|../d0000/s0000000.htm#"
  "-d 0|s0000000.htm#"
  "-n 0|../d0000/.htm"
  "-n 1|../d0000/s0000000.htm#"
  "-d 3 -n 2|../d0000/s0000000.htm#"
)

status=0
for ged in "$corpus"/*; do
  for layout in "${layouts[@]}"; do
    options=${layout%%|*}
    missing=${layout#*|}
    site=$tmp/site
    rm -rf "$site"
    mkdir "$site"
    # shellcheck disable=SC2086 # the options are separate words
    (cd "$site" && "$prog" $options "$ged" >/dev/null 2>"$tmp/stderr")
    run_status=$?
    result=""
    allow=(-m "$missing")
    # Without individuals there is no index page for the surname page to
    # link to.
    [ -s "$site/GENDEX.txt" ] || allow+=(-m index.htm)
    name="$(basename "$ged") ${options:-(defaults)}"
    if [ $run_status -ne 0 ] || ! result=$("$check" "${allow[@]}" "$site"); then
      echo "FAIL: $name: status $run_status"
      echo "$result"
      status=1
    else
      echo "$name: ${result##*$'\n'}"
    fi
  done
done
exit $status
