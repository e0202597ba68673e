#!/bin/bash
# One case of the Windows program's tests under Wine:
#   cases.sh CASE PROGRAM PROBE STUB_DLL PAGE_DIR ICON_SIZES RUNTIME_MINIMUM WORK
# WINEPREFIX and DISPLAY come from suite.sh: one prefix and one X server for
# the whole suite.
set -euo pipefail

case_name=$1 program=$2 probe=$3 stub=$4 page=$5 icon_sizes=$6 minimum=$7 work=$8
here=$(cd "$(dirname "$0")" && pwd)
: "${WINEPREFIX:?run the Windows tests through shell/windows/tests/suite.sh (it sets WINEPREFIX)}"
: "${DISPLAY:?run the Windows tests through shell/windows/tests/suite.sh (it sets DISPLAY)}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
rm -rf "$work" && mkdir -p "$work"

python=/usr/bin/python3
client_key='Software\Microsoft\EdgeUpdate\Clients\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}'
machine_key="HKLM\\Software\\Wow6432Node\\Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}"
user_key="HKCU\\$client_key"

fail() { echo "FAIL: $*" >&2; exit 1; }
windows_path() { local path=${1//\//\\}; printf 'Z:%s' "$path"; }
reg() { wine reg "$@" >/dev/null 2>&1; }

# No runtime entry anywhere, whatever an earlier case left.
clear_runtime() {
  reg delete "$machine_key" /f || true
  reg delete "$user_key" /f || true
}
# An entry at KEY naming LOCATION and VERSION.
set_runtime() {
  reg add "$1" /v location /t REG_SZ /d "$2" /f || fail "cannot write $1"
  reg add "$1" /v pv /t REG_SZ /d "$3" /f || fail "cannot write $1"
}
# A runtime folder holding the stub as its client library.
install_stub() {
  local folder="$work/runtime/$1/EBWebView/x64"
  mkdir -p "$folder" && cp "$stub" "$folder/EmbeddedBrowserWebView.dll"
}

# Runs the program; its error stream goes to $work/stderr, its status to $status.
run() {
  set +e
  timeout 60 "$@" 2>"$work/stderr" >"$work/stdout"
  status=$?
  set -e
  cat "$work/stderr" >&2
}

expect_could_not_open() {
  local description=$1
  [ "$status" -ne 0 ] || fail "the program ended normally"
  [ "$status" -ne 124 ] || fail "the program did not end"
  grep -q "^Ambrin Tesk could not open its window: .*$description" "$work/stderr" ||
    fail "no message naming \"$description\" on the error stream"
}

stub_environment() {
  export AMBRIN_STUB_LOG
  AMBRIN_STUB_LOG=$(windows_path "$work/log")
  mkdir -p "$work/log"
  # The page's own paths, a path that names nothing, and the root.
  AMBRIN_STUB_PATHS="/;/index.html;/icon.svg;$(cd "$page" && find assets -type f | sort | sed 's|^|/|' | paste -sd ';');/no/such/page"
  export AMBRIN_STUB_PATHS
  # A save of today is already there: the next must not replace it.
  mkdir -p "$work/downloads"
  echo '{"kept": true}' >"$work/downloads/rose-2026-12-14.json"
  export AMBRIN_STUB_DOWNLOADS
  AMBRIN_STUB_DOWNLOADS=$(windows_path "$work/downloads")
}

case "$case_name" in
  program-file)
    "$python" "$here/check_program.py" "$program" "$icon_sizes" "$(sed -n 's/.*"version": "\([^"]*\)".*/\1/p' "$here/../../../package.json")"
    ;;
  window | window-hidpi)
    dpi=96
    [ "$case_name" = window-hidpi ] && dpi=144
    reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f
    trap "wine reg add 'HKCU\\Control Panel\\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1" EXIT
    run wine "$probe"
    cat "$work/stdout"
    [ "$status" -eq 0 ] || fail "the window ended with $status"
    scale() { echo $(($1 * dpi / 96)); }
    for expected in "title: Ambrin Tesk" "dpi: $dpi" "client: $(scale 480)x$(scale 800)" \
                    "minimum: $(scale 320)x$(scale 480)" "resizable: yes" "visible: yes"; do
      grep -qxF "$expected" "$work/stdout" || fail "expected \"$expected\""
    done
    # The window's icon is the program's, at the system's icon size.
    metrics=$(sed -n 's/^icon-metrics: //p' "$work/stdout")
    grep -qxF "icon: $metrics" "$work/stdout" || fail "the icon is not at the system's size $metrics"
    ;;
  screenshot)
    # The window on Wine's virtual desktop, as a picture, once something is drawn.
    wine explorer /desktop=ambrin,700x1000 "$probe" --hold 15000 >/dev/null 2>&1 &
    shown=$!
    drawn=0
    for _ in $(seq 1 14); do
      sleep 1
      import -display "$DISPLAY" -window root -crop 700x1000+0+0 +repage "$work/window.png" 2>/dev/null || continue
      # A frame, a title bar and its text: more than a few colours.
      colours=$(convert "$work/window.png" -format '%k' info:)
      if [ "$colours" -gt 8 ]; then drawn=1; break; fi
    done
    wait "$shown" 2>/dev/null || true
    [ "$drawn" = 1 ] || fail "nothing was drawn on the virtual desktop"
    echo "picture: $work/window.png"
    ;;
  no-display)
    run env -u DISPLAY wine "$program"
    # Wine's desktop may have started here without a display: the next cases
    # get a server, and a desktop, of their own.
    wineserver -k && wineserver -w && wineserver -p >/dev/null 2>&1 </dev/null
    expect_could_not_open "the window cannot be made"
    ;;
  no-runtime)
    clear_runtime
    run wine "$program"
    expect_could_not_open "the WebView2 runtime is not installed (machine-wide: no entry; per-user: no entry)"
    ;;
  no-dll)
    # The machine-wide entry names a real folder without the library; the
    # per-user entry names a folder that is not there.
    clear_runtime
    mkdir -p "$work/runtime/131.0.2903.40"
    set_runtime "$machine_key" "$(windows_path "$work/runtime")" 131.0.2903.40
    set_runtime "$user_key" "$(windows_path "$work/nowhere")" 131.0.2903.40
    run wine "$program"
    clear_runtime
    expect_could_not_open "machine-wide: no .*EmbeddedBrowserWebView.dll; per-user: no folder .*nowhere"
    ;;
  empty-entry)
    clear_runtime
    install_stub 131.0.2903.40
    set_runtime "$machine_key" "" 131.0.2903.40
    set_runtime "$user_key" "$(windows_path "$work/runtime")" ""
    run wine "$program"
    clear_runtime
    expect_could_not_open "machine-wide: the entry names no location; per-user: the entry names no version"
    ;;
  old-runtime)
    clear_runtime
    install_stub 130.0.2849.80
    stub_environment
    set_runtime "$user_key" "$(windows_path "$work/runtime")" 130.0.2849.80
    run wine "$program"
    clear_runtime
    expect_could_not_open "per-user: version 130.0.2849.80 is older than $minimum"
    [ ! -e "$work/log/calls.txt" ] || fail "the old runtime's library was called"
    ;;
  environment-fails | controller-fails)
    clear_runtime
    install_stub "$minimum"
    stub_environment
    export AMBRIN_STUB_FAIL=${case_name%-fails}
    set_runtime "$user_key" "$(windows_path "$work/runtime")" "$minimum"
    run wine "$program"
    clear_runtime
    if [ "$case_name" = environment-fails ]; then
      expect_could_not_open "the WebView2 runtime made no environment: .*0x80070002"
    else
      expect_could_not_open "the web view cannot be made: .*0x80070005"
    fi
    ;;
  stub-start)
    clear_runtime
    install_stub "$minimum"
    stub_environment
    # The machine-wide entry, in the registry's 32-bit view.
    set_runtime "$machine_key" "$(windows_path "$work/runtime")" "$minimum"
    run wine "$program"
    clear_runtime
    [ "$status" -eq 0 ] || fail "the program ended with $status"
    cat "$work/log/calls.txt"
    "$python" "$here/check_stub.py" "$work/log" "$page" "$minimum"
    [ "$(cat "$work/downloads/rose-2026-12-14.json")" = '{"kept": true}' ] || fail "the first save was replaced"
    ;;
  second-start)
    # A second start finds the first window, brings it forward and ends.
    wine "$probe" --hold 8000 >"$work/first" 2>&1 &
    first=$!
    for _ in $(seq 1 60); do
      grep -q '^title:' "$work/first" 2>/dev/null && break
      sleep 0.5
    done
    grep -q '^title:' "$work/first" || fail "the first window did not open"
    run wine "$program"
    wait "$first" || fail "the first window ended badly"
    [ "$status" -eq 0 ] || fail "the second start ended with $status"
    [ ! -s "$work/stderr" ] || fail "the second start wrote to its error stream"
    ;;
  *)
    fail "no case $case_name"
    ;;
esac
echo "ok: $case_name"
