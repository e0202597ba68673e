#!/bin/bash
# A first visit in the real window under Xvfb: from pressing "This is me" on
# the gardener choice to the rose screen painted, each run in a new data
# folder (an empty store). Also when her first reads answered and when the
# town question first showed, from the same press.
#   [RUNS=N] [LOOK_MS=MS] bench/window_first_visit.sh [SHELL_BUILD_DIR]
#   (default 7 runs, 2000 ms spent looking at the choice, build/shell)
set -uo pipefail

build=${1:-build/shell}
probe=$build/ambrin-tesk-probe
runs=${RUNS:-7}
look_ms=${LOOK_MS:-2000}
target_ms=150
here=$(cd "$(dirname "$0")" && pwd)
window_tests=$here/../shell/tests/window
[[ -x $probe ]] || { echo "window_first_visit: build the shell first ($probe)" >&2; exit 1; }
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench-first-visit

sed "s/LOOK_MS/$look_ms/" "$here/first-visit.js" >"$work/first-visit.js"
median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
column() { cut -d' ' -f"$1" "$work/times" | median; }
listed() { cut -d' ' -f"$1" "$work/times" | sort -n | tr '\n' ' ' | sed 's/ $//'; }

: >"$work/times"
for run in $(seq "$runs"); do
  mkdir -p "$work/visit-$run"
  timed=$(HOME=$work/visit-$run "$probe" --script "$work/first-visit.js" --timeout 90000 2>/dev/null |
    sed -n 's/^result: "\(-\?[0-9]* -\?[0-9]* -\?[0-9]* -\?[0-9]*\)"$/\1/p')
  [[ -n $timed ]] || fail "the rose did not come after \"This is me\""
  echo "$timed" >>"$work/times"
done
painted=$(column 1)
echo "first visit, \"This is me\" to the rose screen painted, real window (WebKitGTK), $runs runs"
echo "  painted: median $painted ms, worst $(listed 1 | awk '{print $NF}') ms (target at most $target_ms ms) (runs: $(listed 1) ms)"
echo "  on the page, laid out: median $(column 2) ms; her first reads answered: median $(column 3) ms"
echo "  the town question first showed: median $(column 4) ms (-1: not before the rose)"
echo "  machine load while measuring: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
