#!/usr/bin/env bash
# Runs that are stopped, and runs that meet: a run killed part way leaves
# nothing that the next run with -r does not clean up, whatever its options
# and wherever it was killed;
# a run stopped by a signal removes its temporary files; two runs never
# write into one folder at once.
#   interrupted_runs_test.sh PROGRAM
set -u
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
failed=0
fail() {
  echo "$*"
  failed=1
}

# N people, every second one born in 1990 with no death: living, so -l omit
# gives them no page.
people() {
  awk -v n="$1" 'BEGIN { for (i = 1; i <= n; i++) {
    printf "0 @I%d@ INDI\n1 NAME Person%d /Family%d/\n1 BIRT\n2 DATE %d\n", i, i, i % 50,
      i % 2 ? 1800 : 1990 } }'
}
people 8000 >people.ged

# kill_after SIGNAL LINES SITE ARGS...: runs the program in SITE and sends
# it SIGNAL once it has announced LINES files.
kill_after() {
  local signal=$1 lines=$2 site=$3 n=0 line pid
  shift 3
  mkdir -p "$site"
  rm -f "$tmp/log.fifo"
  mkfifo "$tmp/log.fifo"
  (cd "$site" && exec "$prog" "$@" >/dev/null 2>"$tmp/log.fifo") &
  pid=$!
  # What the run writes after the signal is read too, so that no other
  # signal (SIGPIPE) ends it.
  while IFS= read -r line; do
    case $line in
    Creating*)
      n=$((n + 1))
      [ "$n" -eq "$lines" ] && kill -"$signal" "$pid"
      ;;
    esac
  done <"$tmp/log.fifo"
  { wait "$pid"; } 2>/dev/null
  [ "$n" -ge "$lines" ] || fail "$site: the run ended before $lines files"
}

# Every name under a site, and every byte of its files but the page cache's,
# which holds the files' stamps.
state_of() {
  (cd "$1" && find . | LC_ALL=C sort &&
    find . -type f ! -path ./.treeweft-pages -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}

# A run without -l killed part way, then a run with -l omit -r: the living
# people's pages that the killed run wrote are gone, and the folder is the
# folder of a run into an empty one.
(mkdir fresh && cd fresh && "$prog" -r -k -l omit ../people.ged >/dev/null 2>&1) ||
  fail "fresh: status $?"
kill_after KILL 2000 site -r -k -j 1 ../people.ged
[ -n "$(find site -name 'i*[02468].htm')" ] || fail "the killed run wrote no living person's page"
while IFS= read -r page; do
  grep -qxF "${page#site/}" site/.treeweft-files || fail "the killed run did not list $page"
done < <(find site -name '*.htm')
(cd site && "$prog" -r -k -l omit ../people.ged >/dev/null 2>&1) || fail "re-run: status $?"
[ "$(state_of site)" = "$(state_of fresh)" ] ||
  fail "after a killed run and -r: $(diff <(state_of fresh) <(state_of site) | head -5)"

# A run stopped by SIGTERM or SIGINT removes its temporary files and its
# lock at once; what it wrote is all whole and listed.
for signal in TERM INT; do
  kill_after "$signal" 3000 "stopped-$signal" -r -k ../people.ged
  left=$(find "stopped-$signal" -name '.treeweft-*' ! -name .treeweft-files)
  [ -z "$left" ] || fail "SIG$signal left $left"
done

# Temporary files of runs that are gone are removed by -r, in every folder
# the list names; a file that only looks like one stays.
mkdir -p planted
(cd planted && "$prog" -r -k ../people.ged >/dev/null 2>&1) || fail "planted: status $?"
folder=$(dirname "$(grep -m1 '/.*[.]htm$' planted/.treeweft-files)")
for f in .treeweft-4194305-1.tmp "$folder/.treeweft-4194305-2.tmp"; do
  echo half >"planted/$f"
done
echo mine >planted/.treeweft-notes.tmp
(cd planted && "$prog" -r -k ../people.ged >/dev/null 2>"$tmp/planted.err") || fail "planted: status $?"
for f in .treeweft-4194305-1.tmp "$folder/.treeweft-4194305-2.tmp"; do
  [ ! -e "planted/$f" ] || fail "-r left planted/$f"
  grep -qxF "Removing $f" "$tmp/planted.err" || fail "-r did not say it removes $f"
done
[ -e planted/.treeweft-notes.tmp ] || fail "-r removed a file that is no temporary"

# One run at a time: while another holds the folder's lock, a run writes
# nothing and says so; a run that ends leaves no lock behind.
mkdir -p locked
[ ! -e fresh/.treeweft-lock ] || fail "a finished run left its lock"
flock locked/.treeweft-lock sh -c "cd locked && exec \"$prog\" -o out ../people.ged" \
  >/dev/null 2>"$tmp/locked-out.err"
: # a lock on another folder is no hindrance
[ -e locked/out/index.htm ] || fail "a lock on the working folder stopped a run into out"
flock locked/.treeweft-lock sh -c "cd locked && exec \"$prog\" ../people.ged" \
  >/dev/null 2>"$tmp/locked.err"
status=$?
[ "$status" -eq 1 ] || fail "second run: status $status, expected 1"
[ "$(cat "$tmp/locked.err")" = "Another run is writing ." ] ||
  fail "second run said: $(head -3 "$tmp/locked.err")"
[ "$(ls -A locked)" = "$(printf '.treeweft-lock\nout')" ] ||
  fail "second run wrote: $(ls -A locked | tr '\n' ' ')"
flock site/.treeweft-lock sh -c "exec \"$prog\" -o site people.ged" >/dev/null 2>"$tmp/locked.err"
[ "$(cat "$tmp/locked.err")" = "Another run is writing site" ] ||
  fail "-o site: $(head -3 "$tmp/locked.err")"

# 100,000 people of the benchmark's generator, killed at random moments
# (KILL_TEST_SEED repeats a choice): after a killed run, with the same
# options or others, and after two killed runs in a row, a run with -r
# leaves the folder as a run into an empty folder does.
generator=$(dirname "$prog")/bench/generate_gedcom
if [ ! -x "$generator" ]; then
  echo "the kill test is skipped: no $generator"
  exit $failed
fi
seed=${KILL_TEST_SEED:-$RANDOM}
RANDOM=$seed
"$generator" 100000 >many.ged
started=$(date +%s%N)
(mkdir many-fresh && cd many-fresh && "$prog" -r ../many.ged >/dev/null 2>&1) ||
  fail "many-fresh: status $?"
took=$((($(date +%s%N) - started) / 1000))  # microseconds
fresh_state=$(state_of many-fresh)

# kill_within SITE OPTION...: runs the program in SITE with -r and the
# options and kills it at a random moment of the time a whole run took; a
# run that ends first is tried again with less time.
kill_within() {
  local site=$1 limit=$took pid status
  shift
  mkdir -p "$site"
  for attempt in 1 2 3 4 5 6; do
    (cd "$site" && exec "$prog" -r "$@" ../many.ged >/dev/null 2>&1) &
    pid=$!
    sleep "$(awk -v us=$(((RANDOM * 32768 + RANDOM) % limit)) 'BEGIN { printf "%.6f", us / 1e6 }')"
    kill -KILL "$pid" 2>/dev/null
    { wait "$pid"; } 2>/dev/null
    status=$?
    [ "$status" -eq 137 ] && return
    limit=$((limit / 2 + 1))
  done
  fail "$site: no run was killed before it ended"
}

# The killed runs put five people in a file where the re-run puts ten, so
# that the pages of a killed run are not simply written again.
for round in 1 2 3; do
  site=many-$round
  case $round in
  1) kill_within "$site" ;;
  2) kill_within "$site" -n 5 ;;
  3) kill_within "$site" && kill_within "$site" -n 5 ;;
  esac
  (cd "$site" && "$prog" -r ../many.ged >/dev/null 2>&1) || fail "$site: re-run status $?"
  [ "$(state_of "$site")" = "$fresh_state" ] ||
    fail "$site (seed $seed): $(diff <(echo "$fresh_state") <(state_of "$site") | head -5)"
  rm -rf "$site"
done

exit $failed
