#!/usr/bin/env bash
# Runs treeweftw under Xvfb on a small family, three ways: the file named on
# the command line, the same with a refused option, and, started without
# arguments, an option typed into the form and the family typed into the
# window's input line. Each time it waits until the title reports the
# finished run, checks that the window stays open, closes it with Ctrl+W and
# checks the exit status, and that the files written are those the console
# program writes from the same input.
#   smoke_test.sh TREEWEFTW TREEWEFT   (from the repository root)
set -u
prog=$(realpath "$1")
console=$(realpath "$2")
fixture=$(realpath tests/windowed/family.ged)

. "$(dirname "$0")/window_helpers.sh"

# window_run NAME [ARGUMENT...], under the X server: runs treeweftw in
# $tmp/NAME/work with the family in $tmp/NAME/in. Without arguments it types
# the line of $tmp/NAME/form into the form's Arguments line and runs it, then
# the lines of $tmp/NAME/typed into the input line, and sends end of file.
# Leaves the final title in $tmp/NAME/title, the status in $tmp/NAME/status.
window_run() {
  local dir=$tmp/$1 wid= i
  shift
  mkdir -p "$dir/work" "$dir/in"
  cp "$fixture" "$dir/in/"
  (cd "$dir/work" && exec "$prog" "$@") >"$dir/log" 2>&1 &
  local pid=$!
  if [ $# -eq 0 ]; then
    wid=$(wait_for_title '^treeweftw$')
    [ -n "$wid" ] || { kill "$pid"; return 1; }
    xdotool windowfocus --sync "$wid"
    xdotool key alt+a
    xdotool type --delay 1 -- "$(cat "$dir/form")"
    xdotool key ctrl+shift+r  # "Run on standard input"; the input line then has the focus
    [ -n "$(wait_for_title "^treeweftw $dash [0-9]+% $dash standard input\$")" ] ||
      { kill "$pid"; return 1; }
    while IFS= read -r line; do
      xdotool type --delay 1 -- "$line"
      xdotool key Return
    done <"$dir/typed"
    xdotool key alt+e  # "Send end of file"
  fi
  for i in $(seq 300); do
    wid=$(xdotool search --name "^treeweftw $dash (done|failed|stopped)" 2>/dev/null | head -1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    kill "$pid" 2>/dev/null
    return 1
  fi
  xdotool getwindowname "$wid" >"$dir/title"
  sleep 0.3
  kill -0 "$pid" 2>/dev/null || : >"$dir/closed-early"
  xdotool windowfocus --sync "$wid"
  xdotool key ctrl+w
  for i in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null  # Ctrl+W did not close it
  wait "$pid"
  echo $? >"$dir/status"
}

# The script runs itself again under the X server for the window runs.
if [ "${3:-}" = --under-x ]; then
  tmp=$4
  window_run named ../in/family.ged
  window_run refused -p 16 ../in/family.ged
  window_run typed-in
  exit 0
fi

if ! command -v xvfb-run >/dev/null || ! command -v xdotool >/dev/null; then
  echo "xvfb-run or xdotool is not installed"
  exit 77
fi
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
export HOME=$tmp/home  # the form's remembered choices
mkdir -p "$tmp/typed-in" "$HOME"
cp "$fixture" "$tmp/typed-in/typed"
echo "-c" >"$tmp/typed-in/form"
# A display number of its own, so that window tests of other builds on the
# same machine cannot take the same one.
timeout 150 xvfb-run -a -n "$((100 + RANDOM % 800))" -s '-screen 0 1024x768x24' bash "$0" "$1" "$2" --under-x "$tmp"

fail=0
check_run() {  # NAME STATUS TITLE
  local title status
  title=$(cat "$tmp/$1/title" 2>/dev/null)
  status=$(cat "$tmp/$1/status" 2>/dev/null)
  if [ "$title" != "$3" ] || [ "$status" != "$2" ]; then
    echo "$1: title '$title' and status '$status', expected status $2 and '$3'"
    cat "$tmp/$1/log"
    fail=1
  fi
  if [ -f "$tmp/$1/closed-early" ]; then
    echo "$1: the window closed by itself"
    fail=1
  fi
}
check_run named 0 "treeweftw – done (exit status 0) – family.ged"
check_run refused 1 "treeweftw – failed (exit status 1) – family.ged"
check_run typed-in 0 "treeweftw – done (exit status 0) – standard input"

# The window changes nothing of what the program writes.
mkdir -p "$tmp/named/console" "$tmp/typed-in/console"
(cd "$tmp/named/console" && "$console" ../in/family.ged >/dev/null 2>&1)
# A new form makes the modern site.
(cd "$tmp/typed-in/console" && "$console" -m -c <../in/family.ged >/dev/null 2>&1)
for run in named typed-in; do
  if ! diff -r "$tmp/$run/console" "$tmp/$run/work"; then
    echo "$run: the files differ from the console program's"
    fail=1
  fi
done
if [ -n "$(ls -A "$tmp/refused/work")" ]; then
  echo "refused: files were written"
  fail=1
fi
exit $fail
