#!/usr/bin/env bash
# Runs the program on every file of the shared GEDCOM corpus, once reading
# only (-i -s: no pages) and once writing the whole site, each in a fresh
# directory. Every run must end with status 0; royal92.ged must report all
# of its lines and records.
#   corpus_test.sh PROGRAM   (from the repository root; exit 77: no corpus)
set -u
prog=$(realpath "$1")
corpus=../shared/corpus
[ -d "$corpus" ] || exit 77
corpus=$(realpath "$corpus")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0
for f in "$corpus"/*; do
  name=$(basename "$f")
  for mode in read site; do
    dir="$tmp/$name.$mode"
    mkdir -p "$dir"
    opts=()
    [ "$mode" = read ] && opts=(-i -s --)
    (cd "$dir" && "$prog" "${opts[@]}" "$f" >/dev/null 2>"$tmp/stderr")
    status=$?
    if [ "$status" -ne 0 ]; then
      echo "$name ($mode): status $status"
      tail -5 "$tmp/stderr"
      failed=1
    fi
    if [ "$name" = royal92.ged ] && [ "$mode" = read ]; then
      expected="Processed 30682 GEDCOM lines, 3010 individuals, 1422 families"
      if [ "$(tail -1 "$tmp/stderr")" != "$expected" ]; then
        echo "royal92.ged: expected '$expected', got '$(tail -1 "$tmp/stderr")'"
        failed=1
      fi
    fi
    rm -rf "$dir"
  done
done
exit $failed
