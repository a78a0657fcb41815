#!/usr/bin/env bash
# treeweftw as a newcomer meets it, under Xvfb: Run waits for a GEDCOM file
# (Ctrl+R and Return do nothing without one); a folder that holds a classic
# site is not written over with the modern one without asking (Escape keeps
# it, Return agrees and the run removes with -r); started again over that
# folder, Open site works at once.
#   first_contact_test.sh TREEWEFTW TREEWEFT   (from the repository root)
set -u
prog=$(realpath "$1")
console=$(realpath "$2")
fixture=$(realpath tests/windowed/family.ged)

. "$(dirname "$0")/window_helpers.sh"

# No file chosen: neither Ctrl+R nor Return starts a run.
no_file() {
  local wid pid
  mkdir -p "$tmp/empty"
  (cd "$tmp/empty" && exec "$prog") >"$tmp/empty.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title '^treeweftw$')
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+r
  xdotool key Return
  sleep 1
  xdotool getwindowname "$wid" >"$tmp/empty.title"
  close_window "$wid" "$pid"
}

# The form's family into its folder, which holds a classic site: the first
# Run is cancelled at the question, the second agreed to.
other_kind() {
  local wid pid
  (cd "$tmp/in" && exec "$prog") >"$tmp/kind.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title '^treeweftw$')
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool windowfocus --sync "$wid"
  xdotool key alt+g
  xdotool type --delay 1 -- "$tmp/in/family.ged"
  xdotool key ctrl+r
  sleep 1
  xdotool key Escape  # the question: Cancel
  sleep 1
  xdotool getwindowname "$wid" >"$tmp/kind.cancelled"
  [ -f "$tmp/in/family/search.htm" ] && : >"$tmp/kind.written-anyway"
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+r
  sleep 1
  xdotool key Return  # the question: write it, removing the old files
  wid=$(wait_for_title "^treeweftw $dash (done|failed|stopped)" 300)
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool getwindowname "$wid" >"$tmp/kind.title"
  close_window "$wid" "$pid"
}

# Started again, the remembered folder holds a site: Ctrl+O opens it.
open_at_start() {
  local wid pid i
  (cd "$tmp/in" && exec "$prog") >"$tmp/open.log" 2>&1 &
  pid=$!
  wid=$(wait_for_title '^treeweftw$')
  [ -n "$wid" ] || { kill "$pid"; return; }
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+o
  for i in $(seq 50); do
    [ -f "$tmp/browser.got" ] && break
    sleep 0.1
  done
  close_window "$wid" "$pid"
}

if [ "${3:-}" = --under-x ]; then
  tmp=$4
  export HOME=$tmp/home BROWSER=$tmp/browser
  no_file
  other_kind
  open_at_start
  exit 0
fi

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool is not installed"
  exit 77
fi
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home" "$tmp/in/family"
cp "$fixture" "$tmp/in/"
recording_browser "$tmp/browser"
# The classic site, written with -r so that its files are listed.
(cd "$tmp/in/family" && "$console" -r ../family.ged >/dev/null 2>&1)
timeout 150 xvfb-run -a -n "$((100 + RANDOM % 800))" -s '-screen 0 1024x800x24' bash "$0" "$1" "$2" --under-x "$tmp"

fail=0
expect() {  # WHAT ACTUAL EXPECTED
  if [ "$2" != "$3" ]; then
    echo "$1: '$2', expected '$3'"
    fail=1
  fi
}
expect "title after Ctrl+R and Return without a file" "$(cat "$tmp/empty.title" 2>/dev/null)" \
  treeweftw
expect "files written without a file" "$(ls -A "$tmp/empty")" ""
expect "title after cancelling the question" "$(cat "$tmp/kind.cancelled" 2>/dev/null)" treeweftw
[ -f "$tmp/kind.written-anyway" ] && { echo "the modern site was written after Cancel"; fail=1; }
expect "title after agreeing" "$(cat "$tmp/kind.title" 2>/dev/null)" \
  "treeweftw – done (exit status 0) – family.ged"
[ -f "$tmp/in/family/search.htm" ] || { echo "no modern site after agreeing"; fail=1; }
# -r took away the classic site's person pages, which the modern one has not.
[ -e "$tmp/in/family/d0001" ] && { echo "the classic pages are still there"; fail=1; }
expect "page given to the browser at start" "$(cat "$tmp/browser.got" 2>/dev/null)" \
  "$tmp/in/family/index.htm"
exit $fail
