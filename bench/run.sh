#!/usr/bin/env bash
# Converts synthetic GEDCOM files of growing size and sets each run beside
# its floor, measured in the same run: one thread writing exactly the same
# files (same paths, same sizes) with plain open/write/close.
#   bench/run.sh BUILD_DIR [INDIVIDUALS ...]     (default 10000 100000 1000000)
# Each size runs with -j 1 and with the default number of jobs when the
# program has -j, else once with the default settings (BENCH_JOBS=default or
# BENCH_JOBS=1 picks one of the two). Extra options go in TREEWEFT_OPTIONS.
# Needs GNU time (Debian package "time").
set -eu
build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 100000 1000000)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

modes=("")
if "$build/treeweft" -H 2>/dev/null | grep -q '^ -j '; then
  modes=("-j 1" "")
  # BENCH_JOBS=default (or 1) runs that mode alone.
  case "${BENCH_JOBS:-}" in
  default) modes=("") ;;
  1) modes=("-j 1") ;;
  esac
fi

printf '%10s %6s %9s %8s %10s %8s %8s %8s %8s %8s %9s %8s\n' \
  individuals jobs input_MB files output_MB wall_s cpu_s peak_MB floor_s wall/fl \
  ms/1000 peak/in
for n in "${sizes[@]}"; do
  "$build/bench/generate_gedcom" "$n" >"$work/in.ged"
  input=$(stat -c %s "$work/in.ged")
  for mode in "${modes[@]}"; do
    rm -rf "$work/site" "$work/copy"
    mkdir "$work/site"
    # shellcheck disable=SC2086
    start=$(date +%s.%N)
    (cd "$work/site" && /usr/bin/time -f '%U %S %M' -o "$work/time" \
      "$build/treeweft" $mode ${TREEWEFT_OPTIONS:-} "$work/in.ged" >/dev/null 2>"$work/err")
    end=$(date +%s.%N)
    wall=$(awk -v s="$start" -v e="$end" 'BEGIN { print e - s }')
    read -r user sys peak_kb <"$work/time"
    read -r floor files bytes < <("$build/bench/write_baseline" "$work/site" "$work/copy")
    awk -v n="$n" -v mode="${mode:-default}" -v input="$input" -v files="$files" \
      -v bytes="$bytes" -v wall="$wall" -v user="$user" -v sys="$sys" -v peak="$peak_kb" \
      -v floor="$floor" 'BEGIN {
        mb = 1048576
        printf "%10d %6s %9.1f %8d %10.1f %8.3f %8.2f %8.1f %8.3f %8.2f %9.2f %8.2f\n",
          n, mode == "-j 1" ? "1" : mode, input / mb, files, bytes / mb, wall, user + sys,
          peak / 1024, floor, wall / floor, wall * 1000000 / n, peak * 1024 / input
      }'
  done
done
