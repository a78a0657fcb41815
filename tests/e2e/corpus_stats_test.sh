#!/usr/bin/env bash
# Runs the program on every file of the shared corpus with no page to write
# (-i, and -s with no identifier), so that only reading, building and
# linking run. Each run must end with status 0, without a sanitizer report,
# and print its statistics line; for two files the counts in that line are
# checked against counts made here with grep.
#   corpus_stats_test.sh PROGRAM     (run from the repository root)
set -u
prog=$(realpath "$1")
corpus=../shared/corpus
[ -d "$corpus" ] || exit 77
shopt -s nullglob
files=("$corpus"/*)
[ ${#files[@]} -gt 0 ] || exit 77

tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

# Lines, and level-0 records of each tag, as the reader sees them: CR LF,
# CR and LF all end a line.
count_lines() { sed 's/\r$//' "$1" | tr '\r' '\n' | awk 'END { print NR }'; }
count_records() {
  sed 's/\r$//' "$1" | tr '\r' '\n' | grep -caE "^ *0 +(@[^@]*@ *)?$2( |\$)"
}
expected_statistics() {
  local line="Processed $(count_lines "$1") GEDCOM lines" n tag word
  for tag in INDI:individuals FAM:families EVEN:events SOUR:sources NOTE:notes; do
    word=${tag#*:}
    n=$(count_records "$1" "${tag%%:*}")
    [ "$n" -ne 0 ] && line+=", $n $word"
  done
  echo "$line"
}

for f in "${files[@]}"; do
  name=$(basename "$f")
  input=$(realpath "$f")
  rm -rf "$tmp/work" && mkdir "$tmp/work"
  (cd "$tmp/work" && "$prog" -i -s -- "$input" >/dev/null 2>"$tmp/err")
  rc=$?
  if [ $rc -ne 0 ]; then
    echo "$name: exit status $rc"
    status=1
  fi
  if grep -qE 'Sanitizer|runtime error' "$tmp/err"; then
    echo "$name: sanitizer report:"
    cat "$tmp/err"
    status=1
  fi
  if ! grep -qE '^Processed [0-9]+ GEDCOM lines' "$tmp/err"; then
    echo "$name: no statistics line"
    status=1
  fi
  if [ -n "$(ls -A "$tmp/work")" ]; then
    echo "$name: wrote files although no page was asked for"
    status=1
  fi
  case "$name" in
  royal92.ged | TGC55CLF.ged)
    want=$(expected_statistics "$f")
    got=$(grep -E '^Processed ' "$tmp/err")
    if [ "$got" != "$want" ]; then
      echo "$name: statistics"
      echo "  expected: $want"
      echo "  actual:   $got"
      status=1
    fi
    ;;
  esac
done
exit $status
