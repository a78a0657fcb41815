#!/usr/bin/env bash
# Hostile templates, generated here: deep nesting and a page that includes
# itself. Each run ends in bounded time with its messages and status, and
# writes nothing outside its working folder.
#   hostile_template_test.sh PROGRAM
set -u
prog=$(realpath "$1")
. "$(dirname "$0")/hostile_lib.sh"

person() {
  printf '0 @I1@ INDI\n1 NAME A /B/\n0 TRLR\n' >"$in/one.ged"
}

# 10,000 nested IFs: those past the hundredth are reported, as are their
# ENDIFs, and the page is still written.
new_case nested-ifs
person
{ for _ in $(seq 10000); do echo '!IF @'; done
  echo body
  for _ in $(seq 10000); do echo '!ENDIF'; done; } >"$in/ifs.tpl"
run_case 0 60 -t ../in/ifs.tpl -s I1 -- ../in/one.ged
expect_message "Output error: individual template line 101: Too many nested 'IF' commands"
expect_message "Output error: individual template line 20001: 'ENDIF' without a matching 'IF'"
grep -qx body "$work/d0001/s0000001.htm" || fail "the page lacks its body"

# Endless loops: one of nothing is left when the page has used its
# iterations; one that draws a chart each time round (as a fuzzed template
# did, writing gigabytes) when the page has written its output budget,
# which is also the most a page may hold: the page is cut there, said to
# be, and fails the run. It goes to its file as it grows, never held whole.
new_case endless-while
person
printf 'a\n!WHILE @\n!END\nb\n' >"$in/loop.tpl"
run_case 0 120 -t ../in/loop.tpl -s I1 -- ../in/one.ged
expect_message "Output error: individual template line 3: Too many loop iterations"
[ "$(cat "$work/d0001/s0000001.htm")" = $'a\nb' ] || fail "the page is not a and b"

new_case endless-while-writing
person
printf '!WHILE @\n!PEDIGREE @\n!END\nend\n' >"$in/loop.tpl"
# The most memory the run held, in KiB, where time(1) can tell.
[ -x /usr/bin/time ] && run_as=(/usr/bin/time -f %M -o "$tmp/rss")
file_limit=400000 run_case 1 120 -p 8 -t ../in/loop.tpl -s I1 -- ../in/one.ged
expect_message "Output error: individual template line 3: Too many loop iterations"
expect_message "Page d0001/s0000001.htm cut at 256 MiB"
size=$(stat -c %s "$work/d0001/s0000001.htm")
[ "$size" -eq 268435456 ] || fail "the page has $size bytes, not 256 MiB"
if [ -f "$tmp/rss" ]; then
  held=$(tail -n 1 "$tmp/rss")
  [ "$held" -lt 200000 ] || fail "the run held $held KiB"
fi
run_as=()

# A page that includes its own file after its first 64 KiB: the copy takes
# no more than the file held when it was opened, so the page stays bounded,
# in a fresh folder and again over the page of the first run.
new_case self-include
person
{ head -c 70000 /dev/zero | tr '\0' x; echo; echo '!INCLUDE d0001/s0000001.htm'; } \
  >"$in/self.tpl"
for pass in 1 2; do
  file_limit=20000 run_case 0 60 -t ../in/self.tpl -s I1 -- ../in/one.ged
  size=$(stat -c %s "$work/d0001/s0000001.htm")
  [ "$size" -le 300000 ] || fail "pass $pass: the page grew to $size bytes"
done

# Includes copy only regular files: a FIFO (which would hold the run until
# someone wrote to it) and a link to a device that never ends (which would
# fill the disk) are reported and skipped, and the page is still written.
new_case include-not-regular
person
mkfifo "$work/I1.inc"
ln -s /dev/zero "$work/I1.img"
file_limit=20000 run_case 0 60 -s I1 -- ../in/one.ged
expect_message "Not a regular file: I1.inc"
expect_message "Not a regular file: I1.img"
grep -q 'NAME="I1"' "$work/d0001/s0000001.htm" 2>/dev/null || fail "the page was not written"

exit $failed
