#!/usr/bin/env bash
# The Windows program under wine against the Linux one, on every file of
# the shared corpus: the classic site with one thread and with several, and
# the modern site in English and in a language with an order of its own,
# is the same tree, byte for byte; a second run into the same folder
# succeeds and rewrites nothing; and twenty threaded runs of the modern site
# in a row all end with status 0.
#   same_sites_test.sh LINUX_PROGRAM WINDOWS_EXE   (from the repository root)
# Exits 77 when the corpus is absent.
set -u
linux=$(realpath "$1")
windows=$(realpath "$2")
corpus=../shared/corpus
[ -d "$corpus" ] || exit 77
export WINEDEBUG=-all
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() {
  echo "$*"
  failed=1
}

# The languages whose names sort by rules of their own, one for each file
# in turn: contractions (Danish aa, Czech ch), capitals first, letters after Z.
languages=(sv da cs fi pl nb es)
i=0
for ged in "$corpus"/*; do
  name=$(basename "$ged")
  for options in "-j 1" "-j 8"; do
    site=$tmp/$name${options// /}
    # shellcheck disable=SC2086  # the options are meant to split
    "$linux" $options -q -o "$site.linux" "$ged" >/dev/null 2>&1
    wine "$windows" $options -q -o "$site.windows" "$ged" >/dev/null 2>&1 ||
      fail "$name $options: status $?"
    diff -r -q "$site.linux" "$site.windows" >"$tmp/diff" || fail "$name $options: $(head -3 "$tmp/diff")"
  done
  for language in en "${languages[i++ % ${#languages[@]}]}"; do
    site=$tmp/$name-m-$language
    "$linux" -m -I "$language" -q -o "$site.linux" "$ged" >/dev/null 2>&1
    wine "$windows" -m -I "$language" -q -o "$site.windows" "$ged" >/dev/null 2>&1 ||
      fail "$name -m -I $language: status $?"
    diff -r -q "$site.linux" "$site.windows" >"$tmp/diff" ||
      fail "$name -m -I $language: $(head -3 "$tmp/diff")"
  done
  # The same run again: every file keeps its time.
  site=$tmp/$name-j8.windows
  find "$site" -type f -printf '%T@ %p\n' | LC_ALL=C sort >"$tmp/before"
  wine "$windows" -j 8 -q -o "$site" "$ged" >/dev/null 2>&1 || fail "$name again: status $?"
  find "$site" -type f -printf '%T@ %p\n' | LC_ALL=C sort >"$tmp/after"
  cmp -s "$tmp/before" "$tmp/after" || fail "$name again: files were rewritten"
done

# Threads that end without a crash, run after run.
big=$corpus/royal92.ged
if [ -f "$big" ]; then
  for run in $(seq 1 20); do
    wine "$windows" -m -j 8 -q -o "$tmp/modern" "$big" >/dev/null 2>&1 ||
      fail "modern run $run: status $?"
  done
fi

[ "$failed" -eq 0 ] && echo "same_sites: the Windows program made the Linux program's sites"
exit $failed
