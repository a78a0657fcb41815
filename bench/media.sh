#!/usr/bin/env bash
# The media of the modern site: converts a synthetic file of N people
# (default 1,000,000), every EVERY-th (default 10) with a portrait, with -m
# alone, with -m -M over a folder of small pictures (copied or linked, and a
# thumbnail each), and again over that output (nothing to copy or make).
# Prints wall and CPU seconds and peak memory of each run.
#   bench/media.sh BUILD_DIR [N [EVERY [PROGRAM]]]   (PROGRAM: another build's
#                                                     treeweft, to compare)
# Needs GNU time, ImageMagick's convert and about 2 GB of disk at 1,000,000 people.
set -eu
build=$(realpath "${1:-build}")
n=${2:-1000000}
every=${3:-10}
prog=$(realpath "${4:-$build/treeweft}")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$build/bench/generate_gedcom" "$n" 1 "$every" >"$work/in.ged"
mkdir "$work/pictures"
convert -size 160x120 plasma:fractal -quality 85 "$work/one.jpg"
# Each picture its own bytes (a trailing byte after the JPEG's end), so
# none is taken for another.
python3 - "$work/one.jpg" "$work/pictures" "$n" "$every" <<'PY'
import os, sys
data = open(sys.argv[1], "rb").read()
folder, n, every = sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
for i in range(every, n + 1, every):
    sub = os.path.join(folder, "batch%d" % (i // 10000))
    os.makedirs(sub, exist_ok=True)
    with open(os.path.join(sub, "p%d.jpg" % i), "wb") as f:
        f.write(data + str(i).encode())
PY
printf '%-22s %8s %8s %8s %8s\n' run wall_s cpu_s peak_MB files
time_run() {
  local label=$1
  shift
  start=$(date +%s.%N)
  (cd "$work/site" && /usr/bin/time -f '%U %S %M' -o "$work/time" "$prog" -q "$@" \
    "$work/in.ged" >/dev/null 2>"$work/err") || {
    echo "$label failed:" >&2
    tail -5 "$work/err" >&2
  }
  end=$(date +%s.%N)
  read -r user sys peak <"$work/time"
  files=$(find "$work/site" -type f | wc -l)
  awk -v l="$label" -v s="$start" -v e="$end" -v u="$user" -v y="$sys" -v p="$peak" -v f="$files" \
    'BEGIN { printf "%-22s %8.2f %8.2f %8.1f %8d\n", l, e - s, u + y, p / 1024, f }'
}
rm -rf "$work/site" && mkdir "$work/site"
time_run "-m" -m
# A build from before -M converts the same file with -m alone.
if "$prog" -H 2>/dev/null | grep -q '^ -M '; then
  rm -rf "$work/site" && mkdir "$work/site"
  time_run "-m -M (fresh)" -m -M "$work/pictures"
  time_run "-m -M (re-run)" -m -M "$work/pictures"
fi
grep -v '^Processed\|^The site' "$work/err" || true
