#!/bin/bash
# The rose screen opening in the real window under Xvfb, over a saved garden
# of 10,000 care events: from the page's start to the rose painted (on the
# page, her picture loaded, and two animation frames after), beside its
# target, with where the time went: the page's script running, the log's
# rows read from the database, its care checked, the screen's reads
# answered, her first judgement, the rose on the page and her picture.
#   [RUNS=N] [COMPARE=OTHER_SHELL_BUILD_DIR] bench/window_rose.sh [SHELL_BUILD_DIR]
#   (default 9 runs, build/shell; with COMPARE, the two programs take turns
#   over the same garden and are reported side by side)
set -uo pipefail

build=${1:-build/shell}
probe=$build/ambrin-tesk-probe
runs=${RUNS:-9}
care_events=10000
target_ms=400
here=$(cd "$(dirname "$0")" && pwd)
window_tests=$here/../shell/tests/window
builds=("$build" ${COMPARE:+"$COMPARE"})
for dir in "${builds[@]}"; do
  [[ -x $dir/ambrin-tesk-probe ]] || { echo "window_rose: build the shell first ($dir/ambrin-tesk-probe)" >&2; exit 1; }
done
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench-rose

sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
seeded=$("$probe" --script "$work/seed.js" --timeout 120000 2>/dev/null | sed -n 's/^result: //p')
[[ $(json "$seeded" "r['events']" 2>/dev/null) == "$care_events" ]] || fail "the store was not seeded: $seeded"

cat >"$work/opened.js" <<'SCRIPT'
const until = performance.now() + 60000;
while (!globalThis.roseOpening.painted && performance.now() < until) await new Promise((done) => setTimeout(done, 20));
const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? -1;
const navigation = performance.getEntriesByType('navigation')[0];
const { shown, picture, painted } = globalThis.roseOpening;
return JSON.stringify({
  script: navigation ? navigation.domContentLoadedEventStart : -1,
  rowsRead: mark('storage: log read'),
  careChecked: mark('storage: care checked'),
  readsDone: mark('rose: reads done'),
  judged: mark('rose: first judged'),
  shown,
  picture,
  painted,
});
SCRIPT

: >"$work/times"
for _ in $(seq "$runs"); do
  for dir in "${builds[@]}"; do
    opened=$("$dir/ambrin-tesk-probe" --init-script "$here/support/rose-opening.js" --script "$work/opened.js" \
      --timeout 90000 2>/dev/null | sed -n 's/^result: //p')
    grep -q 'painted[^0-9]*[1-9]' <<<"$opened" || fail "the rose was not painted ($dir): $opened"
    echo "$dir $opened" >>"$work/times"
  done
done
python3 - "$work/times" "$runs" "$care_events" "$target_ms" "$(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" <<'REPORT'
import json, statistics, sys
path, runs, events, target, load = sys.argv[1:]
runs_of = {}
for line in open(path):
    build, text = line.rstrip('\n').split(' ', 1)
    runs_of.setdefault(build, []).append(json.loads(json.loads(text)))
builds = list(runs_of)
def column(rows, name):
    return [row[name] for row in rows if row[name] >= 0]
def median(rows, name):
    values = column(rows, name)
    return f"{statistics.median(values):.0f} ms" if values else "(no mark)"
print(f"rose: a saved garden of {int(events):,} care events, in the real window (WebKitGTK), {runs} runs"
      + (", the programs taking turns" if len(builds) > 1 else ""))
for build, rows in runs_of.items():
    painted = sorted(column(rows, 'painted'))
    print(f"  {build}: the page's start to the rose painted: median {statistics.median(painted):.0f} ms,"
          f" worst {painted[-1]:.0f} ms (target at most {target} ms) (runs: {' '.join(f'{v:.0f}' for v in painted)} ms)")
print("  where the time went, medians from the page's start" + (f" ({' | '.join(builds)})" if len(builds) > 1 else "") + ":")
for name, what in [
    ('script', "the page's script starts (its document parsed)"),
    ('rowsRead', "the log's rows read from the database"),
    ('careChecked', 'its care events checked'),
    ('readsDone', "the screen's reads answered"),
    ('judged', 'her first judgement made'),
    ('shown', 'the rose on the page, laid out'),
    ('picture', 'her picture loaded'),
    ('painted', 'the rose painted'),
]:
    print(f"    {what}: {' | '.join(median(rows, name) for rows in runs_of.values())}")
print(f"  machine load while measuring: {load}")
REPORT
