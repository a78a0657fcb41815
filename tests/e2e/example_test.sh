#!/usr/bin/env bash
# The README's demo: the example family converts cleanly, with every line
# and record counted and a GENDEX line for each of its ten people.
#   example_test.sh PROGRAM   (from the repository root)
set -u
prog=$(realpath "$1")
example=$(realpath examples/family.ged)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
"$prog" "$example" >/dev/null 2>stderr
status=$?
failed=0
if [ "$status" -ne 0 ]; then
  echo "status $status"
  failed=1
fi
expected="Processed 122 GEDCOM lines, 10 individuals, 3 families, 1 sources"
if [ "$(head -1 stderr)" != "$expected" ]; then
  echo "expected '$expected', got '$(head -1 stderr)'"
  failed=1
fi
if grep -v '^Creating ' stderr | tail -n +2 | grep -q .; then
  echo "unexpected messages:"
  grep -v '^Creating ' stderr | tail -n +2
  failed=1
fi
if [ "$(wc -l <GENDEX.txt 2>/dev/null)" != 10 ]; then
  echo "GENDEX.txt should list 10 people"
  failed=1
fi
exit $failed
