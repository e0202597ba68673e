#!/bin/bash
# A first visit in the real window under Xvfb: from pressing "This is me" on
# the gardener choice to the rose screen painted (on the page, her picture
# loaded, and two animation frames after), each run in a new data folder (an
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
python3 - "$work/times" "$runs" "$target_ms" "$(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" <<'REPORT'
import json, statistics, sys
path, runs, target, load = sys.argv[1:]
runs_of = {}
for line in open(path):
    build, text = line.rstrip('\n').split(' ', 1)
    runs_of.setdefault(build, []).append(json.loads(json.loads(text)))
builds = list(runs_of)
def column(rows, name):
    return [row[name] for row in rows if row[name] is not None]
def median(rows, name):
    values = column(rows, name)
    return f"{statistics.median(values):.0f} ms" if values else "(no mark)"
print(f"first visit, \"This is me\" to the rose screen painted, real window (WebKitGTK), {runs} runs"
      + (", the programs taking turns" if len(builds) > 1 else ""))
for build, rows in runs_of.items():
    painted = sorted(column(rows, 'painted'))
    print(f"  {build}: painted: median {statistics.median(painted):.0f} ms, worst {painted[-1]:.0f} ms"
          f" (target at most {target} ms) (runs: {' '.join(f'{v:.0f}' for v in painted)} ms)")
print("  where the time went, medians from the press" + (f" ({' | '.join(builds)})" if len(builds) > 1 else "") + ":")
for name, what in [
    ('keyReady', "the device's key ready (below 0: made while the player looked)"),
    ('readsDone', 'her first reads answered'),
    ('judged', 'her first judgement made'),
    ('shown', 'the rose on the page, laid out'),
    ('picture', 'her picture loaded'),
    ('painted', 'the rose painted'),
]:
    print(f"    {what}: {' | '.join(median(rows, name) for rows in runs_of.values())}")
for build, rows in runs_of.items():
    towns = [row['town'] for row in rows if row['town'] >= 0]
    print(f"  {build}: the town question showed before she was painted in {len(towns)} of {len(rows)} runs"
          + (f" (median {statistics.median(towns):.0f} ms)" if towns else ""))
print(f"  machine load while measuring: {load}")
REPORT
