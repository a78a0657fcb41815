#!/usr/bin/env bash
# Converts a synthetic file and prints one hash of the whole site it wrote
# (every path and its bytes, directories included) and one of its console
# output (standard output, standard error and the exit status), so that
# commits and -j values can be compared.
#   bench/tree_hash.sh BUILD_DIR [INDIVIDUALS [OPTION ...]]   (default 100000)
set -eu
build=$(realpath "${1:-build}")
n=${2:-100000}
shift 2 || shift $#
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
"$build/bench/generate_gedcom" "$n" >"$work/in.ged"
mkdir "$work/site"
status=0
(cd "$work/site" && "$build/treeweft" "$@" "$work/in.ged" >"$work/stdout" 2>"$work/stderr") ||
  status=$?
tree=$(cd "$work/site" && {
  find . -type d | LC_ALL=C sort
  find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum
} | sha256sum | cut -d' ' -f1)
# The temporary folder's name (which -m's last line gives) is left out, so
# that two runs of one program hash the same.
console=$( (cat "$work/stdout"; echo '--- stderr'; cat "$work/stderr"; echo "--- status $status") |
  sed "s|$work|WORK|g" | sha256sum | cut -d' ' -f1)
echo "individuals $n options '$*'"
echo "tree    $tree"
echo "console $console"
