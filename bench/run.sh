#!/usr/bin/env bash
# Converts synthetic GEDCOM files of growing size and compares each run with
# the time it takes merely to write the same files once each.
#   bench/run.sh BUILD_DIR [INDIVIDUALS ...]     (default 10000 100000)
# Extra treeweft options can be given in TREEWEFT_OPTIONS. Needs GNU time
# (Debian package "time") for the peak memory column.
set -eu
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%12s %10s %10s %10s %10s %8s\n' individuals input_MB convert_s write_s peak_MB ratio
for n in "${sizes[@]}"; do
  "$build/bench/generate_gedcom" "$n" >"$work/in.ged"
  mb=$(du -m "$work/in.ged" | cut -f1)
  rm -rf "$work/site" "$work/copy"
  mkdir "$work/site"
  start=$(date +%s.%N)
  (cd "$work/site" && /usr/bin/time -f '%M' -o "$work/mem" \
    "$build/treeweft" ${TREEWEFT_OPTIONS:-} "$work/in.ged" >/dev/null 2>"$work/err")
  end=$(date +%s.%N)
  convert=$(awk "BEGIN { print $end - $start }")
  write=$("$build/bench/write_baseline" "$work/site" "$work/copy")
  peak=$(( $(cat "$work/mem") / 1024 ))
  ratio=$(awk "BEGIN { printf \"%.2f\", $convert / $write }")
  printf '%12s %10s %10.3f %10.3f %10s %8s\n' "$n" "$mb" "$convert" "$write" "$peak" "$ratio"
done
