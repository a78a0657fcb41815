#!/usr/bin/env bash
# Builds treeweft for 64-bit Windows on Debian and packs it:
#   dist/treeweft-VERSION-windows-x86_64.zip   the program, its README, the
#                                               built-in templates as files
#                                               and "Make site.bat"
#   dist/treeweft-VERSION-setup.exe            the same as an installer
# Installs from Debian's packages what it needs (scripts/install-deps.sh
# --windows, with sudo when not root).
#   scripts/build-windows.sh          build and pack
#   scripts/build-windows.sh --tests  also build the tests, to be run under
#                                      wine by ctest --test-dir build-windows
# The console program only: the window program needs FLTK, which Debian
# has for Linux alone.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=OFF
case "${1:-}" in
  "") ;;
  --tests) tests=ON ;;
  *)
    echo "usage: $0 [--tests]" >&2
    exit 2
    ;;
esac

scripts/install-deps.sh --windows

export WINEDEBUG=-all
# wine makes its configuration folder at its first start and says so on
# standard error, where the build's template export and the tests would meet
# those lines: make it now, and wait until its server has stopped.
wineboot --init </dev/null >/dev/null 2>&1 || true
wineserver --wait </dev/null >/dev/null 2>&1 || true
build=build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DTREEWEFT_TESTS="$tests"
cmake --build "$build"
exe=$build/treeweft.exe
x86_64-w64-mingw32-strip -o "$build/dist/treeweft.exe" "$exe"

# Only DLLs that come with Windows itself: the C++ run-time, winpthreads and
# zlib are linked in.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
for dll in $imports; do
  case "${dll,,}" in
    kernel32.dll | msvcrt.dll | shell32.dll | normaliz.dll | advapi32.dll | user32.dll) ;;
    *)
      echo "build-windows: $exe needs $dll, which Windows does not have" >&2
      exit 1
      ;;
  esac
done
echo "build-windows: $exe imports only$(printf ' %s' $imports)"

version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION \(.*\))$/\1/p' cmake/install.cmake)
name=treeweft-$version
stage=$build/stage/$name
rm -rf "$build/stage"
mkdir -p "$stage/templates" dist
cp "$build/dist/treeweft.exe" "$stage/"
cp "$build"/dist/*.tpl "$stage/templates/"
# Texts for Notepad and cmd: CR LF line ends.
sed 's/$/\r/' dist/windows/README.txt >"$stage/README.txt"
sed 's/$/\r/' "dist/windows/Make site.bat" >"$stage/Make site.bat"
sed 's/$/\r/' COPYING >"$stage/COPYING.txt"
# The same bytes from the same sources: every file gets the time of the
# last commit.
stamp=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
find "$stage" -exec touch -h -d "@$stamp" {} +

zip_file=$PWD/dist/$name-windows-x86_64.zip
rm -f "$zip_file"
(cd "$build/stage" && find "$name" | LC_ALL=C sort | zip -q -X -D "$zip_file" -@)
echo "build-windows: $zip_file"

setup=$PWD/dist/$name-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$PWD/$stage" -DOUTFILE="$setup" \
  dist/windows/treeweft.nsi
echo "build-windows: $setup"
