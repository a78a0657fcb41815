#!/usr/bin/env bash
# The case runner itself: a case whose output differs fails and says why it
# exists; the same case unchanged passes quietly.
#   run_case_test.sh PROGRAM   (from the repository root)
set -u
prog=$1
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cp -R tests/e2e/cases/version "$tmp/case"
echo 'Why this case exists.' >"$tmp/case/about"

if ! out=$(bash tests/e2e/run_case.sh "$prog" "$tmp/case"); then
  echo "an unchanged case failed: $out"
  exit 1
fi
[ -z "$out" ] || { echo "an unchanged case printed: $out"; exit 1; }

echo 'not what the program prints' >>"$tmp/case/expected/stdout"
if out=$(bash tests/e2e/run_case.sh "$prog" "$tmp/case"); then
  echo "a changed case passed"
  exit 1
fi
[ "$(tail -n 1 <<<"$out")" = "This case: Why this case exists." ] || {
  echo "the about line is missing: $out"
  exit 1
}
