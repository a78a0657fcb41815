#!/usr/bin/env bash
# The child that treeweftw's window starts writes standard output and
# standard error into one pipe; both must come out in the order written, and
# otherwise exactly as the console program writes them.
#   child_mode_test.sh TREEWEFTW TREEWEFT   (from the repository root)
set -u
windowed=$(realpath "$1")
console=$(realpath "$2")
fixture=$(realpath tests/windowed/family.ged)
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
fail=0

# check NAME ARGUMENT...: the same run by both programs in fresh folders.
check() {
  local name=$1
  shift
  mkdir -p "$tmp/$name/console" "$tmp/$name/child" "$tmp/$name/in"
  cp "$fixture" "$tmp/$name/in/"
  (cd "$tmp/$name/console" && "$console" "$@" >../stdout 2>../stderr </dev/null)
  echo $? >"$tmp/$name/console.status"
  (cd "$tmp/$name/child" &&
    TREEWEFTW_CHILD_RUN=1 "$windowed" "$@" >../both 2>&1 </dev/null)
  echo $? >"$tmp/$name/child.status"
  cat "$tmp/$name/stdout" "$tmp/$name/stderr" >"$tmp/$name/expected"
  if ! diff "$tmp/$name/expected" "$tmp/$name/both" ||
    ! diff "$tmp/$name/console.status" "$tmp/$name/child.status" ||
    ! diff -r "$tmp/$name/console" "$tmp/$name/child"; then
    echo "$name: the child's run differs from the console program's"
    fail=1
  fi
  if [ "$(head -1 "$tmp/$name/both")" != "treeweft translator, version 2.3a (July 14 1995)" ]; then
    echo "$name: the banner does not come first"
    fail=1
  fi
}

check family ../in/family.ged
grep -q '^Processed 23 GEDCOM lines' "$tmp/family/both" ||
  { echo "family: no statistics line"; fail=1; }
check refused -p 16 ../in/family.ged
[ "$(tail -1 "$tmp/refused/both")" = "Pedigree chart depth must be between 0 and 15" ] ||
  { echo "refused: the refusal is not last"; fail=1; }
# A run that could not write every file says so last, in the window too.
mkdir -p "$tmp/incomplete/console/GENDEX.txt" "$tmp/incomplete/child/GENDEX.txt"
check incomplete ../in/family.ged
[ "$(tail -1 "$tmp/incomplete/both")" = "1 files could not be written; the site in . is incomplete." ] ||
  { echo "incomplete: last line '$(tail -1 "$tmp/incomplete/both")'"; fail=1; }

# check_progress NAME ARGUMENT...: the child's last progress report counts
# every file the run wrote, out of as many to write, and every report after
# the first file gives that total already: the bar never goes back.
check_progress() {
  local name=$1 files report
  shift
  mkdir -p "$tmp/$name/site" "$tmp/$name/in"
  cp "$fixture" "$tmp/$name/in/"
  printf '0 HEAD\n0 TRLR\n' >"$tmp/$name/in/empty.ged"
  (cd "$tmp/$name/site" &&
    TREEWEFTW_CHILD_RUN=1 TREEWEFTW_PROGRESS_FD=3 "$windowed" "$@" >/dev/null 2>&1 \
      3>../reports </dev/null)
  files=$(find "$tmp/$name/site" -type f | wc -l)
  report=$(tail -1 "$tmp/$name/reports")
  if [ "$report" != "$files $files" ]; then
    echo "$name: last report '$report', but $files files were written"
    fail=1
  fi
  if awk -v total="$files" '$1 > 0 && $2 != total { bad = 1 } END { exit !bad }' \
    "$tmp/$name/reports"; then
    echo "$name: a report gives a total other than $files: $(sort -u "$tmp/$name/reports" | head -5)"
    fail=1
  fi
}
check_progress default ../in/family.ged
check_progress several-per-file -n 2 ../in/family.ged
check_progress page-per-person -n 0 -d 1 ../in/family.ged
check_progress deep-index -w 2 ../in/family.ged
check_progress one-index -w 0 ../in/family.ged
check_progress no-index -i ../in/family.ged
check_progress gendex-only -i -g ../in/family.ged
check_progress selected -s I3 ../in/family.ged
check_progress omitted -l omit -n 1 ../in/family.ged
check_progress modern -m ../in/family.ged
check_progress stable-names -k -n 3 ../in/family.ged
check_progress with-removal -r ../in/family.ged
check_progress nobody ../in/empty.ged
# Large enough for reports while the pages are written.
[ -f ../shared/corpus/royal92.ged ] &&
  check_progress modern-royal -m "$(realpath ../shared/corpus/royal92.ged)"
exit $fail
