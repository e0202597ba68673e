#!/bin/bash
# Start-up of the real window under Xvfb: the time from starting the program
# to the page's first paint in its window with an empty store and with a
# saved garden (a gardener, a town and 1,000 care events), measured side by
# side in interleaved runs; also when the first view of the garden shows, the
# program's size and the packed page's sizes.
#   [RUNS=N] bench/window_start.sh [SHELL_BUILD_DIR]   (default 9 runs each, build/shell)
set -uo pipefail

build=${1:-build/shell}
game=$build/ambrin-tesk
probe=$build/ambrin-tesk-probe
runs=${RUNS:-9}
care_events=1000
window_tests=$(cd "$(dirname "$0")/../shell/tests/window" && pwd)
[[ -x $game && -x $probe ]] || { echo "window_start: build the shell first ($game, $probe)" >&2; exit 1; }
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench

# The probe is the game's own start-up with a hook that reports the first
# paint: the page has loaded, produced two animation frames, and the window
# has painted once more. It then runs a script that waits for the first view
# of the garden (the gardener choice with an empty store, the rose with a
# saved garden).
# Prints "LOAD PAINT SHOWN": milliseconds from start to load-finished, to
# the first paint and to the first view.
start_to_paint() { # home
  local started output loaded painted shown
  started=$(date +%s%N)
  output=$(HOME=$1 "$probe" --paint-time --script "$window_tests/shown.js" --timeout 60000 2>/dev/null)
  loaded=$(sed -n 's/^load-finished: //p' <<<"$output")
  painted=$(sed -n 's/^first-paint: //p' <<<"$output")
  shown=$(sed -n 's/^result: \([0-9]*\).*/\1/p' <<<"$output")
  [[ -n $loaded && -n $painted && -n $shown ]] || fail "the probe reported no paint: $output"
  echo "$(((loaded - started) / 1000000)) $(((painted - started) / 1000000)) $((shown - started / 1000000))"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
column() { cut -d' ' -f"$2" "$1" | median; }
listed() { cut -d' ' -f"$2" "$1" | sort -n | tr '\n' ' ' | sed 's/ $//'; }

# An empty store: the program has started once in this data folder, and
# nothing was chosen. A saved garden: the same, then written by seed.js.
mkdir -p "$work/empty" "$work/saved"
first=$(start_to_paint "$work/empty") || exit 1
start_to_paint "$work/saved" >/dev/null || exit 1
sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
seeded=$(HOME=$work/saved "$probe" --script "$work/seed.js" --timeout 60000 2>/dev/null | sed -n 's/^result: //p')
grep -q "\"events\":$care_events," <<<"$seeded" || fail "the store was not seeded: $seeded"

: >"$work/empty.times"
: >"$work/saved.times"
for _ in $(seq "$runs"); do
  start_to_paint "$work/empty" >>"$work/empty.times" || exit 1
  start_to_paint "$work/saved" >>"$work/saved.times" || exit 1
done
empty=$(column "$work/empty.times" 2)
saved=$(column "$work/saved.times" 2)

echo "start to first paint, first start with a new data folder: $(cut -d' ' -f2 <<<"$first") ms"
echo "start to first paint, empty store, $runs runs: median $empty ms (runs: $(listed "$work/empty.times" 2) ms)"
echo "start to first paint, saved garden of $care_events care events, $runs runs: median $saved ms (runs: $(listed "$work/saved.times" 2) ms)"
echo "saved garden / empty store, first paint: $(awk -v s="$saved" -v e="$empty" 'BEGIN {printf "%.2f", s / e}')x (target at most 1.20x)"
echo "start to the first view shown: empty store median $(column "$work/empty.times" 3) ms, saved garden median $(column "$work/saved.times" 3) ms"
echo "start to load finished: empty store median $(column "$work/empty.times" 1) ms, saved garden median $(column "$work/saved.times" 1) ms"
# The page's own share, without the start of the processes.
to_paint() { awk '{print $2 - $1}' "$1" | median; }
echo "load finished to first paint: empty store median $(to_paint "$work/empty.times") ms, saved garden median $(to_paint "$work/saved.times") ms"
echo "program size: $(stat -c %s "$game") bytes ($game, $(stat -c %s "$probe") bytes with the test hook)"
echo "packed page: $("$probe" --assets | sed 's/^assets: //')"
