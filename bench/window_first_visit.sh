#!/bin/bash
# A first visit in the real window under Xvfb: from pressing "This is me" on
# the gardener choice to the rose screen painted (on the page, her picture
# there, and two animation frames after), each run in a new data folder (an
# empty store), beside its target. Also where the time went: the device's
# key (made while the player looked at the choice when below 0), her first
# reads answered, her first judgement, the rose on the page, her picture,
# and when the town question first showed.
#   [RUNS=N] [LOOK_MS=MS] [COMPARE=OTHER_SHELL_BUILD_DIR] bench/window_first_visit.sh [SHELL_BUILD_DIR]
#   (default 7 runs, 2000 ms spent looking at the choice, build/shell; with
#   COMPARE, the two programs take turns and are reported side by side)
set -uo pipefail

build=${1:-build/shell}
runs=${RUNS:-7}
look_ms=${LOOK_MS:-2000}
target_ms=150
here=$(cd "$(dirname "$0")" && pwd)
window_tests=$here/../shell/tests/window
builds=("$build" ${COMPARE:+"$COMPARE"})
for dir in "${builds[@]}"; do
  [[ -x $dir/ambrin-tesk-probe ]] || { echo "window_first_visit: build the shell first ($dir/ambrin-tesk-probe)" >&2; exit 1; }
done
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench-first-visit

sed "s/LOOK_MS/$look_ms/" "$here/first-visit.js" >"$work/first-visit.js"

: >"$work/times"
visit=0
for _ in $(seq "$runs"); do
  for dir in "${builds[@]}"; do
    visit=$((visit + 1))
    mkdir -p "$work/visit-$visit"
    timed=$(HOME=$work/visit-$visit "$dir/ambrin-tesk-probe" --script "$work/first-visit.js" --timeout 90000 2>/dev/null |
      sed -n 's/^result: //p')
    grep -q 'painted[^0-9]*[0-9]' <<<"$timed" || fail "the rose did not come after \"This is me\" ($dir): $timed"
    echo "$dir $timed" >>"$work/times"
  done
done
python3 "$here/support/window_report.py" "$work/times" "first visit, \"This is me\" to the rose screen painted" \
  "painted" "$target_ms" "$(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
  "keyReady=the device's key ready, from the press (below 0: made while the player looked)" \
  "readsDone=her first reads answered" \
  "judged=her first judgement made" \
  "shown=the rose on the page, laid out" \
  "picture=her picture there (drawn with her, or an earlier build's image loaded)" \
  "painted=the rose painted" \
  "town=the town question first showed (only where it came before she was painted)"
