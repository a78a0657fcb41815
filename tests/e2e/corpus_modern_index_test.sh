#!/usr/bin/env bash
# The modern index on real files: on royal92.ged the HANOVER family is two
# clicks from home, its public people each with a life span and the rest
# counted; on the largest file of the corpus no page holds an id twice and
# no label reads "Living to".
#   corpus_modern_index_test.sh PROGRAM   (from the repository root; 77: no corpus)
set -u
export LC_ALL=C
prog=$(realpath "$1")
# shellcheck source=site_checks.sh
source "$(dirname "$0")/site_checks.sh"
corpus=../shared/corpus
[ -f "$corpus/royal92.ged" ] || exit 77
corpus=$(realpath "$corpus")
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT

# -y 2026 fixes who is presumed living: 14 of the 70 HANOVERs.
"$prog" -q -m -I en -y 2026 -o "$tmp/royal" "$corpus/royal92.ged" >/dev/null 2>&1 ||
  fail "royal92.ged: the run failed"
r=$tmp/royal
grep -q '<a href="initials/h.htm">H</a>' "$r/index.htm" || fail "home does not link H"
grep -q '<a href="../surnames/hanover.htm">HANOVER</a> <span class="count">56</span>' \
  "$r/initials/h.htm" || fail "the H page does not list HANOVER with 56"
listed=$(grep -c '^<li><a href="../p/[^"]*">[^<]*</a> <span class="life">([0-9]*–[0-9]*)</span></li>$' \
  "$r/surnames/hanover.htm")
[ "$listed" = 56 ] || fail "the HANOVER page lists $listed people with life spans, not 56"
grep -q '<p class="living">and 14 living people</p>' "$r/surnames/hanover.htm" ||
  fail "the HANOVER page does not count its 14 living people"

largest=$(ls -S "$corpus"/*.ged "$corpus"/*.GED 2>/dev/null | head -1)
"$prog" -q -m -o "$tmp/large" "$largest" >/dev/null 2>&1 || fail "$largest: the run failed"
repeated=$(repeated_ids "$tmp/large")
[ -z "$repeated" ] || fail "ids repeated on a page: $repeated"
grep -rlq 'Living to' "$tmp/large" && fail "a page of $largest says 'Living to'"
exit $status
