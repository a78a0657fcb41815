#!/usr/bin/env bash
# The hints for a person at a terminal: with standard input and standard
# error on a terminal (a pseudo-terminal made by script(1)), "-ci" gets the
# grouped-letters warning and reading standard input says how to end it.
# With both redirected, as in every other test, neither line appears.
#   terminal_hints_test.sh PROGRAM
set -u
prog=$(realpath "$1")
command -v script >/dev/null || exit 77
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
cd "$tmp" || exit 1
gedcom=$'0 HEAD\n0 @I1@ INDI\n1 NAME Ann /Lee/\n0 TRLR\n'
warning="Warning: '-ci' is read as '-c' alone; give each option its own argument."
reading="Reading GEDCOM from standard input; end it with Ctrl+D."
status=0

# script sends the end of input once its own standard input ends.
mkdir at-terminal && cd at-terminal || exit 1
(printf '%s' "$gedcom"; sleep 1) |
  timeout 20 script -qec "'$prog' -ci -d 0" /dev/null | tr -d '\r' >"$tmp/terminal.out"
cd "$tmp" || exit 1
for line in "$warning" "$reading"; do
  if ! grep -qxF "$line" terminal.out; then
    echo "missing at a terminal: $line"
    status=1
  fi
done
[ -f at-terminal/I1.htm ] || [ -f at-terminal/s0000001.htm ] || {
  echo "the input typed at the terminal made no page"
  status=1
}

mkdir redirected && cd redirected || exit 1
printf '%s' "$gedcom" | "$prog" -ci -d 0 >"$tmp/redirected.out" 2>&1
cd "$tmp" || exit 1
if grep -qF -e "$warning" -e "$reading" redirected.out; then
  echo "a hint appeared with the streams redirected"
  status=1
fi
[ $status = 0 ] || cat terminal.out
exit $status
