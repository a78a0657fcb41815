#!/usr/bin/env bash
# The browser tests of the -m site; skipped (77) without node, chromium or
# the installed puppeteer-core (npm ci in tests/browser).
#   run_browser_tests.sh TREEWEFT OUTPUT_DIR
set -u
here=$(dirname "$(realpath "$0")")
command -v node >/dev/null || { echo "node is not installed"; exit 77; }
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || { echo "chromium is not installed"; exit 77; }
[ -d "$here/node_modules/puppeteer-core" ] || { echo "run npm ci in $here first"; exit 77; }
mkdir -p "$2"
exec node "$here/site_test.mjs" "$(realpath "$1")" "$(realpath "$2")"
