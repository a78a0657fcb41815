#!/usr/bin/env bash
# Threads take the pages in batches (a stretch of index pages, a folder of
# individual files or part of one) and not in the order of the run. A site
# large enough to need several batches of each kind must come out the same
# with any number of threads: the same files, bytes and messages, in the
# same order, also when an index page whose children lie in later batches
# cannot be made (they are left out) and when a folder of individual files
# cannot be made.
#   jobs_batches_test.sh PROGRAM
set -u
prog=$(realpath "$1")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
failed=0

# 3,000 people under 182 surnames: 113 index pages (ind0088.htm, a child of
# index.htm, has children from ind0089.htm to ind0112.htm, past the first
# hundred pages, the most a batch holds) and three folders of a hundred
# files.
awk 'BEGIN {
  print "0 HEAD\n1 CHAR ASCII"
  for (i = 1; i <= 3000; i++)
    printf "0 @I%d@ INDI\n1 NAME Given%d /S%c%c%d/\n1 BIRT\n2 DATE %d\n", i, i,
      65 + i % 26, 65 + int(i / 26) % 26, i % 7, 1800 + i % 200
  print "0 TRLR"
}' >"$tmp/people.ged"

# summary DIR: every path under DIR, with a hash of each file's bytes.
summary() {
  (cd "$1" && find . -type d | LC_ALL=C sort &&
    find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}

# run NAME OBSTACLES JOBS [OPTION ...]: a run in a fresh folder, with
# OBSTACLES (fresh or blocked) laid there first.
run() {
  local name=$1 obstacles=$2 jobs=$3
  shift 3
  local work="$tmp/$name.j$jobs"
  mkdir "$work"
  if [ "$obstacles" = blocked ]; then
    mkdir "$work/ind0088.htm"
    echo "a file where a folder would go" >"$work/d0002"
  fi
  (cd "$work" && "$prog" -j "$jobs" "$@" ../people.ged >../"$name.j$jobs.out" 2>&1
    echo "status $?" >>../"$name.j$jobs.out")
  summary "$work" >>"$tmp/$name.j$jobs.out"
}

for obstacles in fresh blocked; do
  for options in "" "-d 0"; do
    name="$obstacles${options// /}"
    for jobs in 1 3 8; do
      # shellcheck disable=SC2086
      run "$name" "$obstacles" "$jobs" $options
    done
    grep -q "^Creating ind0112.htm" "$tmp/$name.j1.out" ||
      [ "$obstacles" = blocked ] || { echo "$name: the input gives fewer index pages than meant"; failed=1; }
    for jobs in 3 8; do
      if ! cmp -s "$tmp/$name.j1.out" "$tmp/$name.j$jobs.out"; then
        echo "$name: -j $jobs differs from -j 1:"
        diff "$tmp/$name.j1.out" "$tmp/$name.j$jobs.out" | head -20
        failed=1
      fi
    done
  done
done
grep -q "^Failed to create index file ind0088.htm" "$tmp/blocked.j1.out" &&
  ! grep -q "^Creating ind0112.htm" "$tmp/blocked.j1.out" ||
  { echo "blocked: ind0088.htm should fail and take its children with it"; failed=1; }
exit $failed
