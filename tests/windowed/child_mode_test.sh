#!/usr/bin/env bash
# The child that treeweftw's window starts writes standard output and
# standard error into one pipe; both must come out in the order written, and
# otherwise exactly as the console program writes them.
#   child_mode_test.sh TREEWEFTW TREEWEFT   (from the repository root)
set -u
windowed=$(realpath "$1")
console=$(realpath "$2")
fixture=$(realpath tests/windowed/family.ged)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

# check NAME ARGUMENT...: the same run by both programs in fresh folders.
check() {
  local name=$1
  shift
  mkdir -p "$tmp/$name/console" "$tmp/$name/child" "$tmp/$name/in"
  cp "$fixture" "$tmp/$name/in/"
  (cd "$tmp/$name/console" && "$console" "$@" >../stdout 2>../stderr </dev/null)
  echo $? >"$tmp/$name/console.status"
  (cd "$tmp/$name/child" &&
    TREEWEFTW_CHILD_RUN=1 "$windowed" "$@" >../both 2>&1 </dev/null)
  echo $? >"$tmp/$name/child.status"
  cat "$tmp/$name/stdout" "$tmp/$name/stderr" >"$tmp/$name/expected"
  if ! diff "$tmp/$name/expected" "$tmp/$name/both" ||
    ! diff "$tmp/$name/console.status" "$tmp/$name/child.status" ||
    ! diff -r "$tmp/$name/console" "$tmp/$name/child"; then
    echo "$name: the child's run differs from the console program's"
    fail=1
  fi
  if [ "$(head -1 "$tmp/$name/both")" != "treeweft translator, version 2.3a (July 14 1995)" ]; then
    echo "$name: the banner does not come first"
    fail=1
  fi
}

check family ../in/family.ged
grep -q '^Processed 23 GEDCOM lines' "$tmp/family/both" ||
  { echo "family: no statistics line"; fail=1; }
check refused -p 16 ../in/family.ged
[ "$(tail -1 "$tmp/refused/both")" = "Pedigree chart depth must be between 0 and 15" ] ||
  { echo "refused: the refusal is not last"; fail=1; }
exit $fail
