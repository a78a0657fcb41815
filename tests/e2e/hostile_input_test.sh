#!/usr/bin/env bash
# Hostile GEDCOM inputs, generated here: each run ends in bounded time with
# its message and status, and writes nothing outside its working folder.
#   hostile_input_test.sh PROGRAM
set -u
prog=$(realpath "$1")
. "$(dirname "$0")/hostile_lib.sh"

# A 100 MB line is read whole; an endless one stops at the line limit.
new_case long-line
{ printf '0 HEAD\n1 NOTE '; head -c 100000000 /dev/zero | tr '\0' x; printf '\n0 TRLR\n'; } \
  >"$in/long.ged"
run_case 0 120 -i -s -- ../in/long.ged
expect_message "Processed 3 GEDCOM lines"

new_case endless-line
run_case 1 120 /dev/zero
expect_message "/dev/zero: 1: Line longer than 268435456 bytes -- reading stopped"

# A million levels, each one deeper than the last, then back to level 0.
new_case million-levels
{ echo "0 @I1@ INDI"; seq 1 1000000 | sed 's/$/ NOTE x/'; echo "0 TRLR"; } >"$in/deep.ged"
run_case 0 120 ../in/deep.ged
expect_message "Processed 1000002 GEDCOM lines, 1 individuals"

# 100,000 records under one identifier: each one after the first is
# reported, and every one still gets its page.
new_case duplicate-identifiers
awk 'BEGIN { for (i = 0; i < 100000; i++) print "0 @I1@ INDI\n1 NAME A /B/" }' >"$in/dup.ged"
run_case 0 300 ../in/dup.ged
expect_message "Multiply defined cross-reference ID: I1"
[ -f "$work/d0100/s0010000.htm" ] || fail "the last page is missing"

# -s naming 100,000 identifiers, of which the input holds two: they take
# the first two numbers, so they share the first file.
new_case long-selection
if ! skip_on_windows long-selection "its command line passes the 32,767 characters Windows takes"
then
  printf '0 @I1@ INDI\n1 NAME A /B/\n0 @I99999@ INDI\n1 NAME C /D/\n' >"$in/two.ged"
  mapfile -t ids < <(seq -f 'I%.0f' 1 100000)
  run_case 0 120 -s "${ids[@]}" -- ../in/two.ged
  [ "$(grep -c '<A NAME="I1"\|<A NAME="I99999"' "$work/d0001/s0000001.htm")" -eq 2 ] ||
    fail "the two selected pages are missing"
fi

# A person who is their own grandparent, charted 15 generations deep.
new_case own-grandparent
cat >"$in/loop.ged" <<'GED'
0 @I1@ INDI
1 NAME Loop /Self/
1 FAMC @F1@
1 FAMS @F2@
0 @I2@ INDI
1 NAME Parent /Self/
1 FAMC @F2@
1 FAMS @F1@
0 @F1@ FAM
1 HUSB @I2@
1 CHIL @I1@
0 @F2@ FAM
1 HUSB @I1@
1 CHIL @I2@
GED
run_case 0 120 -p 15 -s I1 -- ../in/loop.ged
[ "$(grep -c 'HREF' "$work/d0001/s0000001.htm")" -ge 65535 ] ||
  fail "the chart does not have its 65535 places"

# 130 pages of 15-generation charts would come to about 1.1 GB: the run
# says so before it starts; with 14 generations, half that, it does not.
# The template never draws its chart, so that nothing large is written.
for depth in 15 14; do
  new_case "charts-$depth"
  awk 'BEGIN { for (i = 1; i <= 130; i++) printf "0 @I%d@ INDI\n1 NAME P /Q/\n", i }' \
    >"$in/people.ged"
  printf '!IF never\n!PEDIGREE @\n!ENDIF\n' >"$in/page.tpl"
  run_case 0 60 -i -d 0 -n 130 -p "$depth" -t ../in/page.tpl ../in/people.ged
  warning="Warning: 130 pages with charts of 15 generations (65537 lines each) come to about 1.1 GB"
  if [ "$depth" = 15 ]; then
    expect_message "$warning"
  elif grep -q Warning "$log"; then
    fail "a warning for charts of half a gigabyte"
  fi
done

new_case empty-file
: >"$in/empty.ged"
run_case 1 30 ../in/empty.ged
expect_message "No valid GEDCOM lines found"

new_case directory-as-input
mkdir "$in/folder.ged"
run_case 1 30 ../in/folder.ged
# Windows opens no folder as a file: the open fails, not the reading.
if ! skip_on_windows directory-as-input "a folder cannot be opened as a file there"; then
  expect_message "../in/folder.ged: 0: Error reading GEDCOM file"
fi
expect_message "No valid GEDCOM lines found"

exit $failed
