#!/usr/bin/env bash
# Converts a family with omitted (living) people under -l omit in several
# page layouts and in the modern site, and proves that no page links to an
# omitted person: link_check finds every link resolved, and no HREF is
# empty but the chart's field of an unknown ancestor (underscores only).
#   omitted_links_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
fixture=$(realpath tests/e2e/cases/privacy-omit-plain-names/input/family.ged)
check=$(realpath tests/e2e/link_check)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0

layouts=("" "-d 0" "-n 0" "-d 0 -n 0" "-d 3 -n 2" "-k" "-m")
for options in "${layouts[@]}"; do
  name=${options:-(defaults)}
  site=$tmp/site
  rm -rf "$site"
  mkdir "$site"
  # shellcheck disable=SC2086 # the options are separate words
  if ! (cd "$site" && "$prog" -y 2000 -l omit -p 2 $options "$fixture" >/dev/null 2>"$tmp/stderr"); then
    echo "FAIL: $name: the conversion failed:"
    cat "$tmp/stderr"
    status=1
    continue
  fi
  if ! result=$("$check" "$site"); then
    echo "FAIL: $name: link_check:"
    echo "$result"
    status=1
  fi
  # Every empty link, with the text it shows up to the next tag.
  empty=$(cd "$site" && grep -rnoiE 'href=""[^>]*>[^<]*' . | grep -vE '>_*$')
  if [ -n "$empty" ]; then
    echo "FAIL: $name: empty links:"
    echo "$empty"
    status=1
  fi
  if ! grep -rqF Living "$site"; then
    echo "FAIL: $name: no page names the omitted people"
    status=1
  fi
  [ $status -eq 0 ] && echo "$name: ${result##*$'\n'}"
done
exit $status
