#!/usr/bin/env bash
# Identifiers built to break page names, links and markup: case twins, path
# pieces, quotes, "|", 8-bit bytes and very long ones. Under every layout the
# run succeeds, writes every page inside its folder, every link and GENDEX
# URL meets its anchor, and no identifier ends an attribute or adds a field.
#   hostile_names_test.sh PROGRAM   (from the repository root)
set -u
prog=$(realpath "$1")
check=$(realpath "$(dirname "$0")/link_check")
. "$(dirname "$0")/hostile_lib.sh"

ids=(I1 i1 'x" onmouseover="alert(1)' 'a|b' ../up /abs .. '%41' "$(printf 'caf\xe9\xff')"
  "'q'" "$(head -c 10000 /dev/zero | tr '\0' L)" "$(head -c 90 /dev/zero | tr '\0' '\351')")
# Each identifier is a person, child of the family of the first two, so
# that pages link to each other; each one's name says which it is.
make_input() {
  local i=0 id
  for id in "${ids[@]}"; do
    printf '0 @%s@ INDI\n1 NAME Person%d /Hostile/\n' "$id" "$i"
    [ "$i" -ge 2 ] && printf '1 FAMC @F1@\n'
    i=$((i + 1))
  done
  printf '0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @i1@\n'
  for id in "${ids[@]:2}"; do printf '1 CHIL @%s@\n' "$id"; done
}

for layout in "-n 0" "-d 0 -n 0" "" "-n 1 -d 3"; do
  new_case "layout ${layout:-default}"
  make_input >"$in/hostile.ged"
  # The twins' pictures: each page must include its own.
  if [ "$layout" = "-d 0 -n 0" ]; then
    echo "upper picture" >"$work/~491.img"
    echo "lower picture" >"$work/i1.img"
  fi
  # shellcheck disable=SC2086 # the layout is separate words
  run_case 0 120 $layout ../in/hostile.ged
  if ! result=$("$check" -m "${layout:+../d0000/.htm}" "$work"); then
    fail "links that do not resolve:"
    echo "$result" | cut -c 1-300
  fi
  grep -rlF 'onmouseover="' "$work" && fail "an identifier ended an attribute"
  awk -F'|' 'NF != 8 { bad = 1 } END { exit bad }' "$work/GENDEX.txt" ||
    fail "a GENDEX line has other than seven fields"
  # Every person has a page of their own, or an anchor in a shared one.
  found=$(grep -rhoE 'Person[0-9]+ HOSTILE' "$work" --include='*.htm' |
    grep -v '^$' | sort -u | wc -l)
  [ "$found" -eq "${#ids[@]}" ] || fail "$found of ${#ids[@]} people written"
  if [ "$layout" = "-n 0" ] || [ "$layout" = "-d 0 -n 0" ]; then
    pages=$(find "$work" -name '*.htm' ! -name 'index.htm' ! -name 'ind*.htm' \
      ! -name 'surnames.htm' | wc -l)
    [ "$pages" -eq "${#ids[@]}" ] || fail "$pages pages for ${#ids[@]} people"
  fi
  if [ "$layout" = "-d 0 -n 0" ]; then
    grep -q "upper picture" "$work/~491.htm" && grep -q "lower picture" "$work/i1.htm" ||
      fail "a twin's page does not show its own picture"
    grep -q Person0 "$work/~491.htm" && grep -q Person1 "$work/i1.htm" ||
      fail "a twin's page holds the other twin"
  fi
done
exit $failed
