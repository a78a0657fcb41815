#!/bin/sh
# Installs, from Debian's packages, what building treeweft needs, and says
# what it installs. Run as root, or as a user who may use sudo.
#   scripts/install-deps.sh          what building the two programs needs
#   scripts/install-deps.sh --tests  also GoogleTest and the tools the tests use
#   scripts/install-deps.sh --windows  what scripts/build-windows.sh needs
set -eu

# The compiler and build tools, zlib for GEDZIP archives, FLTK for the
# window program, ICU to compose Unicode text, libvips (found through
# pkg-config) for the thumbnails of pictures, and Python with perl's
# Unicode collation data for the tables of the name order.
packages="g++ cmake ninja-build pkg-config zlib1g-dev libfltk1.3-dev libicu-dev libvips-dev"
packages="$packages python3 perl-modules-5.36"
case "${1:-}" in
  "") ;;
  --tests)
    # GoogleTest for the unit tests; Xvfb, xauth and xdotool for the window
    # tests; groff for the check of the manual pages.
    packages="$packages libgtest-dev xvfb xauth xdotool groff"
    ;;
  --windows)
    # The cross compiler with C++ threads and zlib built for it, the
    # installer maker, zip, wine (which runs the program to print its
    # templates, and the tests), GoogleTest's sources for the tests, and the
    # collation data with Python for the tables of the name order.
    packages="cmake ninja-build g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev"
    packages="$packages python3 perl-modules-5.36"
    packages="$packages nsis zip wine wine64 libgtest-dev"
    ;;
  *)
    echo "usage: $0 [--tests | --windows]" >&2
    exit 2
    ;;
esac

missing=""
for p in $packages; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" ||
    missing="$missing $p"
done
if [ -z "$missing" ]; then
  echo "install-deps: already installed:$(printf ' %s' $packages)"
  exit 0
fi

echo "install-deps: installing from Debian's packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
else
  sudo="sudo"
fi
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
# shellcheck disable=SC2086  # the list is meant to split into words
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
