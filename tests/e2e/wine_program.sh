#!/usr/bin/env bash
# treeweft.exe under wine, standing in for the program in the tests of a
# Windows build (the build makes this file, with the program's path).
# Messages on standard error are written in Windows text mode, CR LF; they
# are turned back into LF here so that they meet the expectations. Standard
# output and every page are binary and pass unchanged.
export WINEDEBUG=-all
{ wine "$<TARGET_FILE:treeweft>" "$@" 2>&1 1>&3 3>&- | perl -pe 's/\r\n\z/\n/' >&2 3>&-
  exit "${PIPESTATUS[0]}"; } 3>&1
