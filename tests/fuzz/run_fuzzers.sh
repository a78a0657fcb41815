#!/usr/bin/env bash
# Builds the fuzz targets with clang, seeds them and runs each one.
#   tests/fuzz/run_fuzzers.sh [SECONDS] [TREEWEFT]
# SECONDS (default 60) is each target's run time; the targets run side by
# side. TREEWEFT, a built program, adds its built-in templates to the
# template seeds. FUZZ_BUILD (default build-fuzz) is the build folder, kept
# with each target's grown corpus and any crash inputs; FUZZ_FLAGS adds
# libFuzzer options. Fails on any crash, leak, sanitizer report or timeout.
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
program=${2:-}
build=$(realpath -m "${FUZZ_BUILD:-build-fuzz}")
here=$PWD/tests/fuzz

CXX=${FUZZ_CXX:-clang++} cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

corpus=$build/corpus
artifacts=$build/artifacts
mkdir -p "$corpus"/{line_reader_fuzz,template_fuzz,run_fuzz} "$artifacts"

# GEDCOM seeds: the shared corpus when it is there, and the test fixtures
# (version 7 files and GEDZIP archives among them).
gedcom_seeds=()
for f in ../shared/corpus/* tests/e2e/cases/*/input/*.ged tests/e2e/cases/*/stdin \
         tests/windowed/*.ged tests/e2e/gedcom7/*.ged tests/e2e/gedcom7/*.gdz; do
  [[ -f $f && -s $f ]] && gedcom_seeds+=("$f")
done
for target in line_reader_fuzz run_fuzz; do
  n=0
  for f in "${gedcom_seeds[@]}"; do
    cp "$f" "$corpus/$target/seed-$((n++))"
  done
done
# The whole run takes its options from the input's first and last bytes (see
# run_fuzz.cc): each GEDCOM seed once more with a last byte that asks for
# some of them (-m, -k, -r over a run, -u, -e, -x, -l, four threads).
flags=(C F Y l $'\x90' '?' $'\xc7' W)
n=0
for f in "${gedcom_seeds[@]}"; do
  { cat "$f"; printf %s "${flags[$((n % ${#flags[@]}))]}"; } >"$corpus/run_fuzz/options-$n"
  n=$((n + 1))
done
# The cases of stable names again with -k and four threads, so that names
# that meet are met by threads at once.
for f in tests/e2e/cases/*/input/*.ged; do
  grep -qw -- -k "${f%/input/*}/args" 2>/dev/null || continue
  { cat "$f"; printf B; } >"$corpus/run_fuzz/stable-$n"
  n=$((n + 1))
done
# Template seeds: the first byte picks the page kind (0 individual, 1 index,
# 2 surname), the rest is the template.
n=0
for f in tests/e2e/cases/*/input/*.tpl; do
  [[ -f $f ]] && { printf 0; cat "$f"; } >"$corpus/template_fuzz/seed-$((n++))"
done
if [[ -n $program ]]; then
  for kind in 0:t 1:T 2:S; do
    { printf %s "${kind%%:*}"; "$program" "-${kind##*:}" - 2>/dev/null || true; } \
      >"$corpus/template_fuzz/builtin-${kind##*:}"
  done
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
declare -A max_len=([line_reader_fuzz]=1048576 [template_fuzz]=16384 [run_fuzz]=65536)
pids=()
for target in line_reader_fuzz template_fuzz run_fuzz; do
  # shellcheck disable=SC2086
  "$build/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 \
    -max_len="${max_len[$target]}" -dict="$here/treeweft.dict" \
    -artifact_prefix="$artifacts/$target-" -print_final_stats=1 ${FUZZ_FLAGS:-} \
    "$corpus/$target" >"$build/$target.log" 2>&1 &
  pids+=($!)
done

status=0
i=0
for target in line_reader_fuzz template_fuzz run_fuzz; do
  if wait "${pids[$i]}"; then
    echo "$target: $(grep -E '^#[0-9]+' "$build/$target.log" | tail -n 1)"
  else
    echo "$target FAILED; its log, $build/$target.log, ends:"
    tail -n 60 "$build/$target.log"
    status=1
  fi
  i=$((i + 1))
done
exit $status
