#!/bin/bash
# The Windows suite: the cross-built tests (the core's and the program's)
# run by CTest under Wine, in one fresh prefix and one X server for the whole
# run, with the report at BUILD/reports/windows.xml.
#   suite.sh BUILD [CTEST ARGUMENTS]   e.g. suite.sh build -R windows_stub
#   suite.sh --skip BUILD REASON       writes the report of a skipped suite
set -euo pipefail

if [ "$1" = --skip ]; then
  mkdir -p "$2/reports"
  echo "windows: skipped: $3"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="windows" tests="1" skipped="1">\n  <testcase name="windows" classname="windows"><skipped message="%s"/></testcase>\n</testsuite>\n' \
    "$3" >"$2/reports/windows.xml"
  exit 0
fi

build=$(realpath "$1")
shift
mkdir -p "$build/reports"
started=$(date +%s)

export WINEPREFIX="$build/windows/test-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
exec 3< <(Xvfb -displayfd 1 -screen 0 1600x1400x24 -nolisten tcp 2>/dev/null)
xvfb=$!
read -r display <&3
export DISPLAY=":$display"
finish() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT

# One Wine server (and its services) for every case, not one per program.
wineserver -p
wineboot -i >/dev/null 2>&1
echo "windows: a fresh Wine prefix in $(($(date +%s) - started)) s"
status=0
ctest --test-dir "$build/windows/cmake" --output-on-failure --output-junit "$build/reports/windows.xml" -j1 "$@" ||
  status=$?
echo "windows: the suite took $(($(date +%s) - started)) s"
exit "$status"
