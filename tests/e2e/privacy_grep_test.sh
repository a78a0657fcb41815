#!/usr/bin/env bash
# Converts a family with two living people under each -l mode, on the
# classic and the modern site, and searches every file written for what
# must not be published: their birth years, the place and year of their
# marriage, the note, the title, the source, the occupation, the second name
# and a citation page of one of them, and (where the mode hides names) their
# given names. The same texts must be found without -l, so the search itself
# is known to work.
#   privacy_grep_test.sh PROGRAM   (run from the repository root)
set -u
export LC_ALL=C
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
status=0
# The family, with an occupation, a second name and a citation page for
# Peter, which only the modern site shows.
fixture=$tmp/family.ged
awk '{ print }
  /^1 NAME Peter/ { peter = 1 }
  peter && /^1 TITL/ { print "1 OCCU Millwright"; print "1 NAME Pedro /Smithson/" }
  peter && /^1 SOUR/ { print "2 PAGE entry 77"; peter = 0 }' \
  tests/e2e/cases/privacy-mode-name/input/family.ged >"$fixture"
facts=(1951 1953 1975 Hull mill Dr 'Parish register')
modern_facts=(Millwright 'entry 77' Pedro SMITHSON)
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
run public-m -p 3 -A 1 -m  # everyone of age 1 or more is presumed dead
for text in "${facts[@]}"; do
  if ! grep -rqF -- "$text" "$tmp/public"; then
    echo "without -l: '$text' is not in the site"
    status=1
  fi
done
for text in "${modern_facts[@]}" "${names[@]}"; do
  if ! grep -rqF -- "$text" "$tmp/public-m"; then
    echo "without -l: '$text' is not in the modern site"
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
    hidden=("${facts[@]}" Millwright 'entry 77')
    [ "$mode" != name ] && hidden+=("${names[@]}")
    # The second name is one of Peter's other names on the modern site, and
    # his name on the classic one (the last NAME), its given name hidden as
    # the others are.
    if [ "$v" = 1 ]; then
      hidden+=(Pedro SMITHSON)
    elif [ "$mode" != name ]; then
      hidden+=(Pedro)
    fi
    for text in "${hidden[@]}"; do
      if grep -rlF -- "$text" "$tmp/$mode$v"; then
        echo "-l $mode ${variants[$v]}: '$text' is published in the files above"
        status=1
      fi
    done
  done
done
exit $status
