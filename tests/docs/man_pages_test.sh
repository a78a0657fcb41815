#!/usr/bin/env bash
# The manual pages format without a single warning from groff.
#   man_pages_test.sh SOURCE_DIR
set -u
command -v groff >/dev/null || { echo "groff is not installed"; exit 77; }
status=0
for page in "$1"/docs/*.1; do
  warnings=$(groff -man -ww -z "$page" 2>&1)
  if [ -n "$warnings" ]; then
    echo "$page:"
    echo "$warnings"
    status=1
  fi
done
exit $status
