#!/bin/bash
# The rose screen opening in the real window under Xvfb, over a saved garden
# of 10,000 care events: from the screen's reads answered (its mark "rose:
# reads done") to the rose on the page, laid out; and from the page's start.
#   [RUNS=N] bench/window_rose.sh [SHELL_BUILD_DIR]   (default 9 runs, build/shell)
set -uo pipefail

build=${1:-build/shell}
probe=$build/ambrin-tesk-probe
runs=${RUNS:-9}
care_events=10000
here=$(cd "$(dirname "$0")" && pwd)
window_tests=$here/../shell/tests/window
[[ -x $probe ]] || { echo "window_rose: build the shell first ($probe)" >&2; exit 1; }
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench-rose

sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
seeded=$("$probe" --script "$work/seed.js" --timeout 120000 2>/dev/null | sed -n 's/^result: //p')
grep -q "\"events\":$care_events," <<<"$seeded" || fail "the store was not seeded: $seeded"

cat >"$work/opened.js" <<'SCRIPT'
const until = performance.now() + 60000;
while (!globalThis.roseOpening.shown && performance.now() < until) await new Promise((done) => setTimeout(done, 50));
const read = performance.getEntriesByName('rose: reads done')[0]?.startTime;
return `${Math.round(globalThis.roseOpening.shown - read)} ${Math.round(globalThis.roseOpening.shown)}`;
SCRIPT

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
: >"$work/times"
for _ in $(seq "$runs"); do
  opened=$("$probe" --init-script "$here/support/rose-opening.js" --script "$work/opened.js" --timeout 90000 2>/dev/null |
    sed -n 's/^result: "\(-\?[0-9]* [0-9]*\)"$/\1/p')
  [[ -n $opened ]] || fail "the rose did not open"
  echo "$opened" >>"$work/times"
done
echo "rose: a saved garden of $care_events care events, in the real window (WebKitGTK), $runs runs"
echo "  reads done to the rose on the page: median $(cut -d' ' -f1 "$work/times" | median) ms (runs: $(cut -d' ' -f1 "$work/times" | sort -n | tr '\n' ' ')ms)"
echo "  the page's start to the rose on the page: median $(cut -d' ' -f2 "$work/times" | median) ms"
