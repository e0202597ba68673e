#!/bin/bash
# The rose screen opening in the real window under Xvfb, over a saved garden
# of 10,000 care events: from the page's start to the rose painted (on the
# page, her picture there, and two animation frames after), beside its
# target, with where the time went: the page's document arriving, its
# first script running and asking for the database, the program running,
# the page shell mounted, its first paint, the database open, the log's summary and rows read
# from it, its care checked, the screen's reads answered, her first
# judgement, the rose on the page and her picture.
# A player's later starts find a summary of the log that an earlier visit
# kept; the first start of each program after seeding keeps it, and is
# reported on its own line (a first start of a version that keeps one).
#   [RUNS=N] [CARE_EVENTS=N] [COMPARE=OTHER_SHELL_BUILD_DIR] bench/window_rose.sh [SHELL_BUILD_DIR]
#   (default 9 runs, 10,000 events, build/shell; with COMPARE, the two programs take turns
#   over gardens seeded alike, each in a data folder of its own, and are reported side by side)
set -uo pipefail

build=${1:-build/shell}
runs=${RUNS:-9}
care_events=${CARE_EVENTS:-10000}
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

# Each program has a data folder of its own, seeded alike by that program,
# so each one's first start is a true first start over the log.
sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
home_of() { echo "$work/home-$1"; }
for index in "${!builds[@]}"; do
  mkdir -p "$(home_of "$index")"
  seeded=$(HOME=$(home_of "$index") "${builds[index]}/ambrin-tesk-probe" --script "$work/seed.js" --timeout 120000 2>/dev/null |
    sed -n 's/^result: //p')
  [[ $(json "$seeded" "r['events']" 2>/dev/null) == "$care_events" ]] || fail "the store was not seeded: $seeded"
done

cat >"$work/opened.js" <<'SCRIPT'
const until = performance.now() + 60000;
while (!globalThis.roseOpening.painted && performance.now() < until) await new Promise((done) => setTimeout(done, 20));
const mark = (name) => performance.getEntriesByName(name)[0]?.startTime ?? null;
const navigation = performance.getEntriesByType('navigation')[0];
const { shown, picture, painted } = globalThis.roseOpening;
return JSON.stringify({
  document: navigation ? navigation.responseEnd : null,
  firstScript: mark('page: first script runs'),
  program: mark('page: program runs'),
  mounted: mark('page: shell mounted'),
  parsed: navigation ? navigation.domContentLoadedEventStart : null,
  firstPaint: mark('first-contentful-paint'),
  databaseOpen: mark('storage: database open'),
  summaryRead: mark('storage: summary read'),
  rowsRead: mark('storage: log read'),
  careChecked: mark('storage: care checked'),
  readsDone: mark('rose: reads done'),
  judged: mark('rose: first judged'),
  shown,
  picture,
  painted,
});
SCRIPT

# Each program's first start over the seeded log: it reads the whole log,
# and keeps its summary once the rose is drawn (waited for here, up to 10 s).
for index in "${!builds[@]}"; do
  dir=${builds[index]}
  first=$(HOME=$(home_of "$index") "$dir/ambrin-tesk-probe" --init-script "$here/support/rose-opening.js" --script "$here/support/summary-kept.js" \
    --timeout 90000 2>/dev/null | sed -n 's/^result: //p')
  echo "  $dir: the first start over the seeded log, to the rose painted: $(json "$first" "round(json.loads(r)['painted'])") ms; the store holds a summary of the log afterwards: $(json "$first" "json.loads(r)['summary']")"
done

: >"$work/times"
for _ in $(seq "$runs"); do
  for index in "${!builds[@]}"; do
    dir=${builds[index]}
    opened=$(HOME=$(home_of "$index") "$dir/ambrin-tesk-probe" --init-script "$here/support/rose-opening.js" --script "$work/opened.js" \
      --timeout 90000 2>/dev/null | sed -n 's/^result: //p')
    grep -q 'painted[^0-9]*[1-9]' <<<"$opened" || fail "the rose was not painted ($dir): $opened"
    echo "$dir $opened" >>"$work/times"
  done
done
python3 "$here/support/window_report.py" "$work/times" "rose: a saved garden of $(python3 -c "print(f'{$care_events:,}')") care events" \
  "the page's start to the rose painted" "$target_ms" "$(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores" \
  "document=the page's document arrived" \
  "firstScript=its first script runs (scripts and style sheet arrived), asking for the database" \
  "program=the program runs (its modules evaluated)" \
  "mounted=the page shell mounted" \
  "parsed=the document's scripts all run (DOMContentLoaded)" \
  "firstPaint=the page's first paint (the heading, before the database answers)" \
  "databaseOpen=the database open" \
  "summaryRead=the log's kept summary read" \
  "rowsRead=the log's rows read from the database" \
  "careChecked=its care events checked" \
  "readsDone=the screen's reads answered" \
  "judged=her first judgement made" \
  "shown=the rose on the page, laid out" \
  "picture=her picture there (drawn with her, or an earlier build's image loaded)" \
  "painted=the rose painted"
