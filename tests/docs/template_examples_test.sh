#!/usr/bin/env bash
# Runs every example of docs/templates.md and compares the page it makes
# with the output the document shows.
#   template_examples_test.sh PROGRAM SOURCE_DIR
# An example is a comment "<!-- example: page=FILE args=ARGS -->", then a
# ```template block and a ```output block. ARGS name TEMPLATE where the
# template file goes; the run adds -d 0 -n 0 and examples/family.ged.
set -u
prog=$(realpath "$1")
src=$(realpath "$2")
doc="$src/docs/templates.md"
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# Splits the document into example folders: n/page, n/args, n/template, n/output.
awk -v dir="$tmp" '
  /^<!-- example: / {
    n++; block = ""
    line = $0; sub(/^<!-- example: page=/, "", line); sub(/ -->$/, "", line)
    page = line; sub(/ .*/, "", page)
    args = line; sub(/^[^ ]* args=/, "", args)
    system("mkdir -p " dir "/" n)
    print page > (dir "/" n "/page"); print args > (dir "/" n "/args")
    next
  }
  n && /^```(template|output)$/ { block = substr($0, 4); printf "" > (dir "/" n "/" block); next }
  n && /^```$/ { block = ""; next }
  n && block != "" { print > (dir "/" n "/" block) }
' "$doc"

status=0
count=0
for example in "$tmp"/*/; do
  count=$((count + 1))
  page=$(cat "$example/page")
  read -r -a args <"$example/args"
  for i in "${!args[@]}"; do
    [ "${args[$i]}" = TEMPLATE ] && args[$i]="$example/template"
  done
  mkdir "$example/site"
  (cd "$example/site" && "$prog" -d 0 -n 0 "${args[@]}" -- "$src/examples/family.ged" \
    >/dev/null 2>"$example/stderr")
  if ! diff -u "$example/output" "$example/site/$page" >"$example/diff" 2>&1; then
    echo "example $count ($page, args ${args[*]}) differs from the document:"
    cat "$example/diff" "$example/stderr"
    status=1
  fi
done
[ "$count" -gt 0 ] || { echo "no examples found in $doc"; exit 1; }
exit $status
