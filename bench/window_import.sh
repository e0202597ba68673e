#!/bin/bash
# A 5 MB rose file (12,700 care events as the game writes them, about ten
# years of daily care) brought back in the real window under Xvfb, into a
# garden of 40 events, through the keep-her-safe section's own file input:
# the time from the choice to the result line, and the page's longest stall
# (gap between painted frames) from the choice until the rose screen has
# taken the new log in, beside the target; and, as the floor the machine's
# own load puts under those stalls, the longest gap while the same page
# stands idle for 6 s. With a second probe, the two run interleaved.
#   [RUNS=N] bench/window_import.sh [SHELL_BUILD_DIR] [OTHER_PROBE]   (default 5 runs, build/shell)
set -uo pipefail

build=${1:-build/shell}
probe=$build/ambrin-tesk-probe
other=${2:-}
runs=${RUNS:-5}
file_events=12700
stall_target=100
here=$(cd "$(dirname "$0")" && pwd)
window_tests=$here/../shell/tests/window
[[ -x $probe ]] || { echo "window_import: build the shell first ($probe)" >&2; exit 1; }
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench-import

sed "s/CARE_EVENTS/40/" "$window_tests/seed.js" >"$work/seed.js"
{ cat "$window_tests/drive.js"; sed "s/FILE_EVENTS/$file_events/" "$window_tests/bring-back.js"; } >"$work/bring-back.js"
{ cat "$window_tests/drive.js"; sed "s/IDLE_MS/6000/" "$here/support/idle-frames.js"; } >"$work/idle.js"

once() { # probe label run
  export XDG_DATA_HOME=$work/data-$2-$3
  mkdir -p "$XDG_DATA_HOME"
  "$1" --script "$work/seed.js" --timeout 120000 >/dev/null 2>&1
  local result idle
  idle=$("$1" --script "$work/idle.js" --timeout 60000 2>/dev/null | sed -n 's/^result: //p')
  result=$("$1" --script "$work/bring-back.js" --timeout 180000 2>/dev/null | sed -n 's/^result: //p')
  [[ -n $result && -n $idle ]] || fail "$2: the probe printed no result"
  json "$result" '"%s %s %s %s %s" % (r["took"], r["longestGap"], r["after"], r["bytes"], '"$idle"')' >>"$work/$2"
  rm -rf "$XDG_DATA_HOME"
}

labels=(this)
[[ -n $other ]] && labels+=(other)
for run in $(seq "$runs"); do
  once "$probe" this "$run"
  [[ -n $other ]] && once "$other" other "$run"
done

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
worst() { sort -n | tail -n 1; }
read -r _ _ _ bytes _ <"$work/this"
echo "import: a $(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1e6}') MB rose file of $file_events care events brought back in the real window (WebKitGTK), $runs runs$( [[ -n $other ]] && echo ", interleaved with $other"); load $(cut -d' ' -f1-3 /proc/loadavg)"
for label in "${labels[@]}"; do
  name=$([[ $label == this ]] && echo "$probe" || echo "$other")
  echo "  $name: rows after $(cut -d' ' -f3 "$work/$label" | sort -u | tr '\n' ' ')"
  echo "    choice to result line: median $(cut -d' ' -f1 "$work/$label" | median) ms, worst $(cut -d' ' -f1 "$work/$label" | worst) ms (runs: $(cut -d' ' -f1 "$work/$label" | tr '\n' ' ')ms)"
  echo "    longest stall: median $(cut -d' ' -f2 "$work/$label" | median) ms, worst $(cut -d' ' -f2 "$work/$label" | worst) ms, target ≤ $stall_target ms (runs: $(cut -d' ' -f2 "$work/$label" | tr '\n' ' ')ms)"
  echo "    longest gap standing idle 6 s (the load's floor): median $(cut -d' ' -f5 "$work/$label" | median) ms (runs: $(cut -d' ' -f5 "$work/$label" | tr '\n' ' ')ms)"
done
