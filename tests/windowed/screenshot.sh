#!/usr/bin/env bash
# Takes a picture of treeweftw's window after a run, under Xvfb, for a look
# at what it shows. The pages go to a temporary folder.
#   tests/windowed/screenshot.sh OUT.png [GEDCOM-FILE]   (from the repository root)
# Needs xvfb-run, xdotool and ImageMagick's import.
set -eu
out=$(realpath "$1")
prog=$(realpath build/treeweftw)
gedcom=$(realpath "${2:-../shared/corpus/kennedy.ged}")
site=$(mktemp -d) || exit 1
trap 'rm -rf "$site"' EXIT
cd "$site"
# The window is made tall enough to show a small run whole.
timeout 120 xvfb-run -a -s '-screen 0 1024x1024x24' bash -c '
  "$1" "$2" & pid=$!
  until wid=$(xdotool search --name "^treeweftw [^ ]+ (done|failed|stopped)"); do sleep 0.2; done
  xdotool windowsize --sync "$wid" 820 1000
  sleep 0.5
  import -window "$wid" "$3"
  kill $pid' _ "$prog" "$gedcom" "$out"
echo "$out"
