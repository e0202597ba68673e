#!/bin/bash
# Start-up of the real window under Xvfb: the median time from starting the
# program to the page's first paint in its window, over ten runs, with the
# program's size and the packed page's sizes.
#   bench/window_start.sh [SHELL_BUILD_DIR]   (default build/shell)
set -uo pipefail

build=${1:-build/shell}
game=$build/ambrin-tesk
probe=$build/ambrin-tesk-probe
runs=10
[[ -x $game && -x $probe ]] || { echo "window_start: build the shell first ($game, $probe)" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "window_start: Xvfb is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/ambrin-bench-XXXXXX)
xvfb_pid=""
cleanup() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY XDG_DATA_HOME XDG_CACHE_HOME
export HOME=$work/home XDG_RUNTIME_DIR=$work/run GTK_A11Y=none NO_AT_BRIDGE=1

Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"

# The probe is the game's own start-up with a hook that reports the first
# paint: the page has loaded, produced two animation frames, and the window
# has painted once more.
# Prints "LOAD PAINT": milliseconds from start to load-finished and to the
# first paint.
start_to_paint() {
  local started output loaded painted
  started=$(date +%s%N)
  output=$("$probe" --paint-time --timeout 60000 2>/dev/null)
  loaded=$(sed -n 's/^load-finished: //p' <<<"$output")
  painted=$(sed -n 's/^first-paint: //p' <<<"$output")
  [[ -n $loaded && -n $painted ]] || { echo "window_start: the probe reported no paint" >&2; exit 1; }
  echo "$(((loaded - started) / 1000000)) $(((painted - started) / 1000000))"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }

first=$(start_to_paint)
: >"$work/times"
for _ in $(seq "$runs"); do start_to_paint >>"$work/times"; done
paints=$(cut -d' ' -f2 "$work/times" | sort -n | tr '\n' ' ')

echo "start to first paint, first start with a new data folder: ${first#* } ms"
echo "start to first paint over $runs runs: median $(cut -d' ' -f2 "$work/times" | median) ms (runs: ${paints% } ms)"
echo "start to load finished over $runs runs: median $(cut -d' ' -f1 "$work/times" | median) ms"
echo "program size: $(stat -c %s "$game") bytes ($game, $(stat -c %s "$probe") bytes with the test hook)"
echo "packed page: $("$probe" --assets | sed 's/^assets: //')"
