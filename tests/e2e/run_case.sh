#!/usr/bin/env bash
# Runs one end-to-end case and compares everything it produced.
#   run_case.sh PROGRAM CASE_DIR [OPTION ...]
# OPTIONs go before the case's own arguments (as "-j 1" and "-j 8" do, which
# must change nothing); a case without arguments is about their absence and
# is skipped (status 77) when options are given.
# CASE_DIR holds:
#   args          one argument a line (optional)
#   stdin         standard input (optional; /dev/null otherwise)
#   input/        copied to ../in/, beside the working directory
#   before/       copied into the working directory before the run
#   expected/     stdout, stderr, status and site/ (the working directory
#                 afterwards, before/ files included); a missing stdout,
#                 stderr or site stands for an empty one
#   about         one line: why the case exists (optional; printed when
#                 the case fails)
set -u
prog=$(realpath "$1")
case_dir=$(realpath "$2")
shift 2
extra=("$@")
if [ ${#extra[@]} -gt 0 ] && [ ! -f "$case_dir/args" ]; then
  exit 77
fi
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/in" "$tmp/work" "$tmp/actual/site" "$tmp/expected"
[ -d "$case_dir/input" ] && cp -R "$case_dir/input/." "$tmp/in/"
[ -d "$case_dir/before" ] && cp -R "$case_dir/before/." "$tmp/work/"
args=("${extra[@]}")
if [ -f "$case_dir/args" ]; then
  while IFS= read -r a || [ -n "$a" ]; do args+=("$a"); done <"$case_dir/args"
fi
stdin=/dev/null
[ -f "$case_dir/stdin" ] && stdin="$case_dir/stdin"

# Run by name, so that the usage message shows "treeweft" whatever the path.
(
  cd "$tmp/work" || exit 1
  PATH="$(dirname "$prog"):$PATH" "$(basename "$prog")" "${args[@]}" \
    <"$stdin" >"$tmp/actual/stdout" 2>"$tmp/actual/stderr"
  echo $? >"$tmp/actual/status"
)
cp -R "$tmp/work/." "$tmp/actual/site/"

cp -R "$case_dir/expected/." "$tmp/expected/"
for f in stdout stderr; do [ -f "$tmp/expected/$f" ] || : >"$tmp/expected/$f"; done
mkdir -p "$tmp/expected/site"
if ! diff -r "$tmp/expected" "$tmp/actual"; then
  [ -f "$case_dir/about" ] && echo "This case: $(cat "$case_dir/about")"
  exit 1
fi
