#!/usr/bin/env bash
# Converts every file of the shared GEDCOM corpus with one file per person
# and deep charts (-d 0 -n 0 -p 5) and with GENDEX, deeper charts and the
# narrowest index (-g -p 6 -w 2), each in a fresh folder (corpus_run_test.sh
# covers the default settings). Every run must end with status 0 and no
# sanitizer report; in the sanitizer build this is the corpus check.
#   corpus_options_test.sh PROGRAM   (from the repository root; 77: no corpus)
set -u
prog=$(realpath "$1")
corpus=../shared/corpus
[ -d "$corpus" ] || exit 77
corpus=$(realpath "$corpus")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# convert FILE OPTIONS...: one run; prints what went wrong, if anything.
convert() {
  local f=$1
  shift
  local dir
  dir=$(mktemp -d "$tmp/run.XXXXXX") || exit 1
  (cd "$dir" && "$prog" "$@" "$f" >/dev/null 2>stderr)
  local status=$?
  if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error:' "$dir/stderr"; then
    echo "$(basename "$f") ($*): status $status"
    grep -m 5 -E 'Sanitizer|runtime error:|SUMMARY' "$dir/stderr"
  fi
  rm -rf "$dir"
}
export -f convert
export prog tmp

failures=$(
  for f in "$corpus"/*; do
    printf '%s\0-d 0 -n 0 -p 5\0' "$f"
    printf '%s\0-g -p 6 -w 2\0' "$f"
  done | xargs -0 -n 2 -P 4 bash -c 'convert "$0" $1'
)
[ -z "$failures" ] || { echo "$failures"; exit 1; }
echo "converted $(ls "$corpus" | wc -l) corpus files twice"
