#!/usr/bin/env bash
# Uses treeweftw as a user would, under Xvfb: fills the form and runs it on a
# small family, reading the title after the run; opens the site with Ctrl+O;
# starts the window again and runs the form it remembered; starts a long
# run, reads the title during it and stops it with Escape.
# Takes screenshots before, during and after a run into SHOTS.
#   window_test.sh TREEWEFTW TREEWEFT SHOTS   (from the repository root)
set -u
prog=$(realpath "$1")
console=$(realpath "$2")
fixture=$(realpath tests/windowed/family.ged)

. "$(dirname "$0")/window_helpers.sh"

# shot WINDOW NAME: a screenshot into the shots folder, when import is there.
shot() {
  command -v import >/dev/null && import -window "$1" "$shots/$2" 2>/dev/null
  return 0
}

# close WINDOW PID NAME: Ctrl+W, then the exit status into $tmp/NAME.status.
close() {
  close_window "$1" "$2"
  echo $? >"$tmp/$3.status"
}

# The form: files, one page per person and an option of the Arguments line,
# run with Ctrl+R; then Ctrl+O opens the home page.
form_run() {
  local wid pid i
  mkdir -p "$tmp/in"
  cp "$fixture" "$tmp/in/"
  (cd "$tmp" && exec "$prog") >"$tmp/form.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title '^treeweftw$')
  [ -n "$wid" ] || { kill "$pid"; return; }
  sleep 0.3
  shot "$wid" treeweftw-before.png
  xdotool windowfocus --sync "$wid"
  xdotool key alt+g
  xdotool type --delay 1 -- "$tmp/in/family.ged"
  xdotool key alt+s
  xdotool key alt+a
  xdotool type --delay 1 -- "-c"
  xdotool key ctrl+r
  wid=$(wait_for_title "^treeweftw $dash (done|failed|stopped)" 300)
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool getwindowname "$wid" >"$tmp/form.title"
  # Larger, to see that the layout follows.
  xdotool windowsize --sync "$wid" 1000 760
  sleep 0.5
  shot "$wid" treeweftw-after.png
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+o
  for i in $(seq 100); do
    [ -f "$tmp/browser.got" ] && break
    sleep 0.1
  done
  close "$wid" "$pid" form
}

# Started again, the form holds the same choices: Ctrl+R alone runs them.
remembered_run() {
  local wid pid
  rm -rf "$tmp/in/family"
  (cd "$tmp" && exec "$prog") >"$tmp/again.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title '^treeweftw$')
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+r
  wid=$(wait_for_title "^treeweftw $dash (done|failed|stopped)" 300)
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool getwindowname "$wid" >"$tmp/again.title"
  close "$wid" "$pid" again
}

# A long run given on the command line, stopped with Escape while it writes:
# 200,000 pages, written by one thread, so that the run is still writing
# when Escape comes however fast the machine.
stopped_run() {
  local wid pid
  mkdir -p "$tmp/big"
  awk 'BEGIN {
    print "0 HEAD"
    for (i = 1; i <= 200000; i++)
      printf "0 @I%d@ INDI\n1 NAME Person %d /Surname%d/\n1 SEX M\n", i, i, i % 700
    print "0 TRLR"
  }' >"$tmp/big.ged"
  (cd "$tmp/big" && exec "$prog" -j 1 -n 0 ../big.ged) >"$tmp/stop.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title "^treeweftw $dash [1-9][0-9]?% $dash big.ged\$" 600)
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool getwindowname "$wid" >"$tmp/stop.during"
  ps -o pid= --ppid "$pid" | tr -d ' ' >"$tmp/stop.child"
  shot "$wid" treeweftw-during.png
  xdotool windowfocus --sync "$wid"
  xdotool key Escape
  wid=$(wait_for_title "^treeweftw $dash stopped $dash big.ged\$" 50)
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool getwindowname "$wid" >"$tmp/stop.title"
  sleep 0.5
  find "$tmp/big" -type f | wc -l >"$tmp/stop.files"
  close "$wid" "$pid" stop
}

# The script runs itself again under the X server for the window runs.
if [ "${4:-}" = --under-x ]; then
  tmp=$5
  shots=$3
  export HOME=$tmp/home BROWSER=$tmp/browser
  form_run
  remembered_run
  stopped_run
  exit 0
fi

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool is not installed"
  exit 77
fi
mkdir -p "$3"
shots=$(realpath "$3")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home"
# The browser records the page it is given.
recording_browser "$tmp/browser"
# A display number of its own, so that window tests of other builds on the
# same machine cannot take the same one.
timeout 150 xvfb-run -a -n "$((100 + RANDOM % 800))" -s '-screen 0 1024x800x24' bash "$0" "$1" "$2" "$shots" --under-x "$tmp"

fail=0
expect() {  # WHAT ACTUAL EXPECTED
  if [ "$2" != "$3" ]; then
    echo "$1: '$2', expected '$3'"
    fail=1
  fi
}
expect "title after the form's run" "$(cat "$tmp/form.title" 2>/dev/null)" \
  "treeweftw – done (exit status 0) – family.ged"
expect "exit status of the form's window" "$(cat "$tmp/form.status" 2>/dev/null)" 0
expect "page given to the browser" "$(cat "$tmp/browser.got" 2>/dev/null)" \
  "$tmp/in/family/index.htm"
expect "title after the run of the remembered form" "$(cat "$tmp/again.title" 2>/dev/null)" \
  "treeweftw – done (exit status 0) – family.ged"
# The site beside the input is the console program's from the same choices
# (a new form makes the modern site), as the second run wrote it.
mkdir -p "$tmp/console"
(cd "$tmp/console" && "$console" -m -n 0 -c "$tmp/in/family.ged" >/dev/null 2>&1)
if ! diff -r "$tmp/console" "$tmp/in/family"; then
  echo "the form's site differs from the console program's"
  cat "$tmp/form.log"
  fail=1
fi

expect "title during the long run" \
  "$(sed 's/[1-9][0-9]\?%/N%/' "$tmp/stop.during" 2>/dev/null)" "treeweftw – N% – big.ged"
expect "title after Escape" "$(cat "$tmp/stop.title" 2>/dev/null)" "treeweftw – stopped – big.ged"
child=$(cat "$tmp/stop.child" 2>/dev/null)
if [ -z "$child" ]; then
  echo "no child run was seen"
  fail=1
elif [ -e "/proc/$child" ]; then
  echo "the stopped child $child is still there"
  fail=1
fi
files=$(cat "$tmp/stop.files" 2>/dev/null)
# 200000 pages and more than 6000 index pages
if [ -z "$files" ] || [ "$files" -eq 0 ] || [ "$files" -ge 200000 ]; then
  echo "the stopped run left '$files' files of more than 200000"
  fail=1
fi
expect "exit status of the stopped window" "$(cat "$tmp/stop.status" 2>/dev/null)" 137
exit $fail
