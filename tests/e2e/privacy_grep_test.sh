#!/usr/bin/env bash
# Converts a family with two living people under each -l mode, on the
# classic and the modern site, and searches every file written for what
# must not be published: their birth years, the place and year of their
# marriage, the note, the title and the source of one of them, and (where
# the mode hides names) their given names. The same texts must be found
# without -l, so the search itself is known to work.
#   privacy_grep_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
fixture=$(realpath tests/e2e/cases/privacy-mode-name/input/family.ged)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
facts=(1951 1953 1975 Hull mill Dr 'Parish register')
names=(Peter Anna)

# run NAME ARGS...: converts the fixture in $tmp/NAME with the arguments.
run() {
  local dir=$tmp/$1
  shift
  mkdir "$dir" && cd "$dir" || exit 1
  if ! "$prog" -y 2000 "$@" "$fixture" >/dev/null 2>"$tmp/stderr"; then
    echo "conversion with $* failed:"
    cat "$tmp/stderr"
    exit 1
  fi
  cd - >/dev/null || exit 1
}

run public -p 3
for text in "${facts[@]}" "${names[@]}"; do
  if ! grep -rqF -- "$text" "$tmp/public"; then
    echo "without -l: '$text' is not in the site"
    status=1
  fi
done

# Each mode on the classic site, on the modern one (its search data
# included) and with one page per person under an index of range labels.
variants=("" "-m" "-w 2 -n 0 -k -x")
for mode in name surname living omit; do
  for v in "${!variants[@]}"; do
    # shellcheck disable=SC2086 # the variant is several arguments
    run "$mode$v" -p 3 -l "$mode" ${variants[$v]}
    hidden=("${facts[@]}")
    [ "$mode" != name ] && hidden+=("${names[@]}")
    for text in "${hidden[@]}"; do
      if grep -rlF -- "$text" "$tmp/$mode$v"; then
        echo "-l $mode ${variants[$v]}: '$text' is published in the files above"
        status=1
      fi
    done
  done
done
exit $status
