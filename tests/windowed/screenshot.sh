#!/usr/bin/env bash
# Takes a picture of treeweftw's window after a run, under Xvfb, for a look
# at what it shows. The pages go to a temporary folder.
#   tests/windowed/screenshot.sh OUT.png [GEDCOM-FILE]   (from the repository root)
# Needs xvfb-run, xdotool and ImageMagick's import.
set -eu
out=$(realpath "$1")
prog=$(realpath build/treeweftw)
gedcom=$(realpath "${2:-../shared/corpus/kennedy.ged}")
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cd "$site"
timeout 120 xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
  "$1" "$2" & pid=$!
  until xdotool search --name "^treeweftw: (finished|killed)" >/dev/null; do sleep 0.2; done
  import -window root "$3"
  kill $pid' _ "$prog" "$gedcom" "$out"
echo "$out"
