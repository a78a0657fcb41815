#!/usr/bin/env bash
# Runs a program built for Windows under wine: the build's and the tests'
# stand-in for running it directly.
#   wine_run.sh PROGRAM.exe ARGUMENTS...
# wine starts its server and services with the first program it runs, and
# they keep that program's standard output and error open for as long as
# they live, so a reader of pipes there would wait for them, not for the
# program. The program therefore writes into files, which are passed on
# when it ends. Messages on standard error are written in Windows text
# mode, CR LF, and come back as LF; standard output passes unchanged.
set -u
export WINEDEBUG=${WINEDEBUG:--all}
streams=$(mktemp -d)
trap 'rm -rf "$streams"' EXIT
wine "$@" >"$streams/out" 2>"$streams/err"
status=$?
cat "$streams/out"
perl -pe 's/\r\n\z/\n/' "$streams/err" >&2
exit "$status"
