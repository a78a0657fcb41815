#!/usr/bin/env bash
# Re-runs beside a fresh run, on one synthetic input: a fresh run into an
# empty folder, a re-run over its own output (nothing changes), and a re-run
# after one birth date changed. Prints the wall and CPU time of each, the
# re-run's share of the fresh run's wall time, the files each rewrote and
# its peak memory.
#   bench/rerun.sh BUILD_DIR [INDIVIDUALS]     (default 100000)
# Runs with the default layout, -k and -m, each without and with -r (with
# -r an unchanged re-run keeps its pages without rendering them); the sets
# of options go in RERUN_SETS, one per line, extra options for all in
# TREEWEFT_OPTIONS. Needs GNU time (Debian package "time").
set -eu
build=$(realpath "${1:-build}")
n=${2:-100000}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$build/bench/generate_gedcom" "$n" >"$work/in.ged"
# The same input with the first birth date a day later.
awk '/^1 BIRT/ { birth = 1 } birth && /^2 DATE/ && !done { $2 = $2 % 28 + 1; done = 1 } { print }' \
  "$work/in.ged" >"$work/changed.ged"
cmp -s "$work/in.ged" "$work/changed.ged" && { echo "no birth date changed" >&2; exit 1; }

# run LABEL INPUT OPTIONS: one timed run in $work/site, then its row.
run() {
  local label=$1 input=$2 options=$3
  touch "$work/marker"
  sleep 0.01  # so that a rewritten file is newer than the marker
  local start end
  start=$(date +%s.%N)
  # shellcheck disable=SC2086
  (cd "$work/site" && /usr/bin/time -f '%U %S %M' -o "$work/time" \
    "$build/treeweft" $options ${TREEWEFT_OPTIONS:-} "$input" >/dev/null 2>"$work/err")
  end=$(date +%s.%N)
  read -r user sys rss <"$work/time"
  local files rewritten
  files=$(find "$work/site" -type f | wc -l)
  rewritten=$(find "$work/site" -type f -newer "$work/marker" | wc -l)
  awk -v label="$label" -v opts="${options:-default}" -v s="$start" -v e="$end" \
    -v user="$user" -v sys="$sys" -v rss="$rss" -v files="$files" -v rewritten="$rewritten" \
    -v fresh="${fresh_wall:-0}" 'BEGIN {
      wall = e - s
      printf "%-9s %-10s %8.3f %8.2f %8s %8d %10d %7d\n", opts, label, wall, user + sys,
        (fresh > 0 ? sprintf("%.2f", wall / fresh) : "1.00"), files, rewritten, rss / 1024
    }'
  last_wall=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
}

echo "$n individuals"
printf '%-9s %-10s %8s %8s %8s %8s %10s %7s\n' options run wall_s cpu_s /fresh files rewritten peak_mb
sets=${RERUN_SETS:-$'\n-r\n-k\n-r -k\n-m\n-r -m'}
while IFS= read -r options; do
  rm -rf "$work/site"
  mkdir "$work/site"
  fresh_wall=0
  run fresh "$work/in.ged" "$options"
  fresh_wall=$last_wall
  run unchanged "$work/in.ged" "$options"
  run birth "$work/changed.ged" "$options"
  rm -rf "$work/site"  # a site of a million people under -m is some 7 GB
done <<<"$sets"
