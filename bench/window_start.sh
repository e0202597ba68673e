#!/bin/bash
# Start-up of the real window under Xvfb, the game beside a bare GTK 4 +
# WebKitGTK window with a trivial page (bench/bare/), in interleaved runs:
# start to load-finished and to the first painted frame, medians and worst;
# each start split where the first load begins (the program's and the
# engine's start-up, then the page's own work);
# the game's start to its first view painted (the gardener choice with an
# empty store, the rose with a saved garden of 1,000 care events) against the
# bare window's start to load-finished; a first start with a new data folder
# against a later start; the memory of the program players run (not its
# test hook) and of the bare window, with their engine processes, once the
# page has settled after start, with what the game's page adds over the
# bare one (the web process's heap and library pages, by library), the
# game's beside a bare window whose page does a little work with the same
# platform parts (ambrin-bare --working), and the test hook's beside it; the
# program's size and the packed page's sizes.
#   [RUNS=N] bench/window_start.sh [SHELL_BUILD_DIR]   (default 9 runs each, build/shell)
set -uo pipefail

build=${1:-build/shell}
game=$build/ambrin-tesk
probe=$build/ambrin-tesk-probe
bare=$build/ambrin-bare
runs=${RUNS:-9}
care_events=1000
# Targets: the game's first view against the bare window's load-finished
# (median, worst run); a first start against a later one; memory against
# the bare window's.
shown_median_target=1.25
shown_worst_target=1.50
first_start_target=1.50
memory_target=1.00
# The test hook's memory (the probe and its kit) is read this long after the
# first view (or the bare window's first paint), while the window is held
# open long enough for the reading to end first, even on a loaded machine;
# the program players run, and the bare window, are read at the earliest
# this many seconds after start, once settled.
settle_s=0.8
hold_ms=3000
memory_at_s=3
window_tests=$(cd "$(dirname "$0")/../shell/tests/window" && pwd)
for program in "$game" "$probe" "$bare"; do
  [[ -x $program ]] || { echo "window_start: build the shell first ($program)" >&2; exit 1; }
done
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"
session bench

# The processes of a program: itself and everything it started (the web
# and network processes, and the sandbox's helpers in between).
tree_of() {
  ps -e -o pid=,ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END { for (p in parent) { q = p; while (q != root && (q in parent) && q > 1) q = parent[q]; if (q == root) print p } }'
}

# Proportional set size in KiB of a program and its processes:
# "TOTAL PROGRAM WEB NETWORK OTHER WEB_ANON WEB_FILE WEB_SHMEM" (the last
# three split the web process's into private heap, mapped files such as
# libraries and fonts, and shared memory such as painted frames).
memory_of() {
  local root=$1 pid kib name a f m program=0 web=0 network=0 other=0 anon=0 file=0 shmem=0
  for pid in $(tree_of "$root"); do
    kib=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
    [[ -n $kib ]] || continue
    name=$(cat "/proc/$pid/comm" 2>/dev/null)
    if [[ $pid == "$root" ]]; then
      program=$((program + kib))
    elif [[ $name == WebKitWebProces* ]]; then
      web=$((web + kib))
      read -r a f m < <(awk '/^Pss_Anon:/ {a=$2} /^Pss_File:/ {f=$2} /^Pss_Shmem:/ {m=$2} END {print a+0, f+0, m+0}' \
        "/proc/$pid/smaps_rollup" 2>/dev/null)
      anon=$((anon + ${a:-0})) file=$((file + ${f:-0})) shmem=$((shmem + ${m:-0}))
    elif [[ $name == WebKitNetworkPr* ]]; then
      network=$((network + kib))
    else
      other=$((other + kib))
    fi
  done
  echo "$((program + web + network + other)) $program $web $network $other $anon $file $shmem"
}

# The proportional set size in KiB of each library mapped into the web
# process of a program, one "NAME KIB" line each (NAME as far as ".so").
library_pages() {
  local pid
  for pid in $(tree_of "$1"); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == WebKitWebProces* ]] || continue
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = ($6 ~ /\.so/) ? $6 : "" ; sub(/.*\//, "", name); sub(/\.so.*/, "", name) }
      /^Pss:/ && name != "" { pss[name] += $2 }
      END { for (n in pss) print n, pss[n] }' "/proc/$pid/smaps" 2>/dev/null
  done
}

# The CPU time (ticks) the web processes among PIDS have used so far.
web_ticks() {
  local pid total=0
  for pid in "$@"; do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) == WebKitWebProces* ]] || continue
    total=$((total + $(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

# One start of the program players run, or of the bare window, for its
# memory alone: read once the page has settled (at least memory_at_s after
# start, then as soon as its web process has used no CPU for a second,
# which it does only when the first view has painted), then ended; the next
# start waits until every process of this one is gone, as the data folder
# stays locked until then. Prints memory_of's figures; with a file, adds to
# it the web process's library pages (library_pages).
memory_once() { # game|bare|working home [libraries-file]
  local kind=$1 home=$2 libraries=${3:-} pid memory tree before after waited=0 alive
  local -a command=("$game")
  [[ $kind == bare ]] && command=("$bare" --hold 60000)
  [[ $kind == working ]] && command=("$bare" --working --hold 60000)
  HOME=$home "${command[@]}" >/dev/null 2>&1 &
  pid=$!
  sleep "$memory_at_s"
  after=-1
  while ((waited < 30)); do
    before=$after
    after=$(web_ticks $(tree_of "$pid"))
    ((after > 0 && after == before)) && break
    sleep 1
    waited=$((waited + 1))
  done
  kill -0 "$pid" 2>/dev/null || fail "the $kind window ended before its memory was read"
  tree=$(tree_of "$pid")
  memory=$(memory_of "$pid")
  [[ -n $libraries ]] && library_pages "$pid" >>"$libraries"
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null
  for waited in $(seq 100); do
    alive=0
    for pid in $tree; do [[ -e /proc/$pid ]] && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  echo "$memory"
}

# One start of the game (through its test hook, the probe) or of the bare
# window, in the home folder given. The probe reports load-finished and the
# first paint (after load-finished, two animation frames of the page, then
# the window's next painted frame), then runs a script that waits for the
# first view (the gardener choice, or the rose with a saved garden); the
# bare window reports the same two moments by the same definition. With
# "memory", the window is held open and its memory read meanwhile.
# Prints "LOAD PAINT SHOWN TOTAL PROGRAM WEB NETWORK OTHER WEB_ANON WEB_FILE
# WEB_SHMEM BEGUN": milliseconds from start (SHOWN is 0 for the bare window),
# then KiB (0 without memory), then the milliseconds from start to the
# first load begun (the page's process started and asking for the page).
start_once() { # game|bare home [memory]
  local kind=$1 home=$2 sample=${3:-} pipe=$work/output line started pid trigger
  local loaded="" painted="" begun="" shown=0 memory="0 0 0 0 0 0 0 0"
  local -a command
  if [[ $kind == game ]]; then
    command=("$probe" --paint-time --script "$window_tests/shown.js" --timeout 60000)
    trigger='result: '
  else
    command=("$bare")
    trigger='first-paint: '
  fi
  [[ -n $sample ]] && command+=(--hold "$hold_ms")
  rm -f "$pipe"
  mkfifo "$pipe"
  started=$(date +%s%N)
  HOME=$home "${command[@]}" >"$pipe" 2>/dev/null &
  pid=$!
  while IFS= read -r line; do
    case $line in
      'load-started: '*) begun=${line#*: } ;;
      'load-finished: '*) loaded=${line#*: } ;;
      'first-paint: '*) painted=${line#*: } ;;
      'result: '*) shown=$(sed 's/^result: \([0-9]*\).*/\1/' <<<"$line") ;;
    esac
    if [[ -n $sample && $line == "$trigger"* ]]; then
      sleep "$settle_s"
      memory=$(memory_of "$pid")
      [[ $(cut -d' ' -f3 <<<"$memory") -gt 0 ]] || fail "the $kind window's page process ended before its memory was read"
    fi
  done <"$pipe"
  wait "$pid"
  [[ -n $begun && -n $loaded && -n $painted ]] || fail "the $kind window reported no load or paint"
  [[ $kind == bare || $shown -gt 0 ]] || fail "the game showed no first view"
  ((shown > 0)) && shown=$((shown - started / 1000000))
  echo "$(((loaded - started) / 1000000)) $(((painted - started) / 1000000)) $shown $memory $(((begun - started) / 1000000))"
}

median() { sort -n | awk '{v[NR]=$1} END {print (NR % 2) ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2}'; }
worst() { sort -n | tail -n 1; }
column() { cut -d' ' -f"$2" "$work/$1.times"; }
listed() { column "$1" "$2" | sort -n | tr '\n' ' ' | sed 's/ $//'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
# "median M ms, worst W ms" of a column.
spread() { echo "median $(column "$1" "$2" | median) ms, worst $(column "$1" "$2" | worst) ms"; }

# An empty store: the program has started once in this data folder, and
# nothing was chosen. A saved garden: the same, then written by seed.js.
# The bare window has started once in its folder too.
mkdir -p "$work/empty" "$work/saved" "$work/bare"
start_once game "$work/empty" >/dev/null || exit 1
start_once game "$work/saved" >/dev/null || exit 1
start_once bare "$work/bare" >/dev/null || exit 1
sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
seeded=$(HOME=$work/saved "$probe" --script "$work/seed.js" --timeout 60000 2>/dev/null | sed -n 's/^result: //p')
grep -q "\"events\":$care_events," <<<"$seeded" || fail "the store was not seeded: $seeded"

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for name in empty saved bare first bare-first; do : >"$work/$name.times"; done
for run in $(seq "$runs"); do
  start_once game "$work/empty" memory >>"$work/empty.times" || exit 1
  start_once game "$work/saved" memory >>"$work/saved.times" || exit 1
  start_once bare "$work/bare" memory >>"$work/bare.times" || exit 1
  # A first start: a home folder the program has never seen.
  mkdir -p "$work/new-$run" "$work/bare-new-$run"
  start_once game "$work/new-$run" >>"$work/first.times" || exit 1
  start_once bare "$work/bare-new-$run" >>"$work/bare-first.times" || exit 1
done
# The memory of the program players run, interleaved with the bare window,
# and with the bare window whose page does a little work (once first in its
# folder, as the others have started there before).
for name in memory-empty memory-saved memory-bare memory-working; do : >"$work/$name.times"; done
mkdir -p "$work/working"
memory_once working "$work/working" >/dev/null || exit 1
for run in $(seq "$runs"); do
  memory_once game "$work/empty" "$work/libraries-empty" >>"$work/memory-empty.times" || exit 1
  memory_once game "$work/saved" >>"$work/memory-saved.times" || exit 1
  memory_once bare "$work/bare" "$work/libraries-bare" >>"$work/memory-bare.times" || exit 1
  memory_once working "$work/working" >>"$work/memory-working.times" || exit 1
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

bare_loaded=$(column bare 1 | median)
echo "window start under Xvfb, game (its test hook) and a bare GTK 4 + WebKitGTK window side by side, $runs interleaved runs each"
echo "start to load-finished: game empty store $(spread empty 1); game saved garden $(spread saved 1); bare $(spread bare 1)"
echo "start to first painted frame: game empty store $(spread empty 2); game saved garden $(spread saved 2); bare $(spread bare 2)"
to_paint() { awk '{print $2 - $1}' "$work/$1.times"; }
echo "load-finished to first painted frame: game empty store median $(to_paint empty | median) ms, worst $(to_paint empty | worst) ms; game saved garden median $(to_paint saved | median) ms, worst $(to_paint saved | worst) ms; bare median $(to_paint bare | median) ms, worst $(to_paint bare | worst) ms"
for name in empty saved; do
  [[ $name == empty ]] && what="empty store (the gardener choice)" || what="saved garden of $care_events care events (the rose)"
  shown=$(column "$name" 3 | median)
  shown_worst=$(column "$name" 3 | worst)
  echo "start to the first view painted, $what: median $shown ms = $(ratio "$shown" "$bare_loaded")x the bare window's start to load-finished ($bare_loaded ms) (target at most ${shown_median_target}x); worst $shown_worst ms = $(ratio "$shown_worst" "$bare_loaded")x (target at most ${shown_worst_target}x) (runs: $(listed "$name" 3) ms)"
done
# Each start in two: the program's and the engine's start-up, up to the
# first load begun, which the game and the bare window share; then the
# page's own work, to the first view (to load-finished for the bare window).
after_begun() { awk -v c="$2" '{print $c - $12}' "$work/$1.times"; }
echo "start to the first load begun (the program's and the engine's start-up): game empty store $(spread empty 12); game saved garden $(spread saved 12); bare $(spread bare 12) (runs: empty $(listed empty 12); saved $(listed saved 12); bare $(listed bare 12) ms)"
echo "first load begun to the first view painted (the page's own work): game empty store median $(after_begun empty 3 | median) ms, worst $(after_begun empty 3 | worst) ms; game saved garden median $(after_begun saved 3 | median) ms, worst $(after_begun saved 3 | worst) ms; bare, to load-finished: median $(after_begun bare 1 | median) ms, worst $(after_begun bare 1 | worst) ms"
first=$(column first 3 | median)
later=$(column empty 3 | median)
bare_first=$(column bare-first 2 | median)
bare_later=$(column bare 2 | median)
echo "first start with a new data folder, start to the first view painted: median $first ms = $(ratio "$first" "$later")x a later start ($later ms) (target at most ${first_start_target}x), worst $(column first 3 | worst) ms; bare, to its first painted frame: median $bare_first ms = $(ratio "$bare_first" "$bare_later")x a later start ($bare_later ms)"
memory_empty=$(column memory-empty 1 | median)
memory_saved=$(column memory-saved 1 | median)
memory_bare=$(column memory-bare 1 | median)
echo "memory after start, once the page has settled, proportional set size of the program and its engine processes (the program players run, not its test hook): game empty store median $(mib "$memory_empty") MiB = $(ratio "$memory_empty" "$memory_bare")x the bare window's $(mib "$memory_bare") MiB, game saved garden $(mib "$memory_saved") MiB = $(ratio "$memory_saved" "$memory_bare")x (target at most ${memory_target}x)"
parts() { # times-file first-column
  local c=$2
  echo "program $(mib "$(column "$1" "$c" | median)"), web process $(mib "$(column "$1" $((c + 1)) | median)") (heap $(mib "$(column "$1" $((c + 4)) | median)"), files $(mib "$(column "$1" $((c + 5)) | median)"), shared $(mib "$(column "$1" $((c + 6)) | median)")), network process $(mib "$(column "$1" $((c + 2)) | median)"), sandbox and others $(mib "$(column "$1" $((c + 3)) | median)") MiB"
}
echo "  by process, medians: game empty store: $(parts memory-empty 2); game saved garden: $(parts memory-saved 2); bare: $(parts memory-bare 2)"
# What the game's page itself adds: the program, its engine and the
# engine's settings are the bare window's, so the difference lies in the web
# process: its heap, and the pages of the engine's libraries that the page's
# script and the platform parts it uses (IndexedDB, Web Crypto, Intl) bring
# in, which the bare page, running no script, never touches.
adds() { # times-file column
  awk -v a="$(column "$1" "$2" | median)" -v b="$(column memory-bare "$2" | median)" 'BEGIN {printf "%+.1f", (a - b) / 1024}'
}
added() { # times-file
  echo "total $(adds "$1" 1): web process heap $(adds "$1" 6) ($(ratio "$(column "$1" 6 | median)" "$(column memory-bare 6 | median)")x the bare page's), library pages $(adds "$1" 7), program $(adds "$1" 2), network process $(adds "$1" 4)"
}
echo "  what the game's page adds to the bare window, medians in MiB: empty store $(added memory-empty); saved garden $(added memory-saved)"
# Which libraries' pages those are: the mean over the runs of each library's
# pages in the game's web process (empty store) less the bare one's, the
# largest first.
libraries_added() {
  awk -v runs="$runs" '
    FILENAME ~ /bare$/ { bare[$1] += $2; next } { game[$1] += $2 }
    END {
      for (n in game) d[n] = game[n] - bare[n]
      for (n in bare) if (!(n in game)) d[n] = -bare[n]
      for (n in d) printf "%d %s\n", d[n] / runs, n
    }' "$work/libraries-empty" "$work/libraries-bare" |
    sort -rn | awk '
      NR <= 5 { printf "%s%s %+.1f", (NR > 1 ? ", " : ""), $2, $1 / 1024; next } { rest += $1 }
      END { printf ", the others %+.1f", rest / 1024 }'
}
echo "  the library pages the game's page adds (empty store, means in MiB): $(libraries_added)"
# Beside the target, not in its place: a bare window whose page uses the
# platform parts the game's does, so that what the game itself adds shows.
memory_working=$(column memory-working 1 | median)
echo "  beside the bare window with a little work on its page (a script, IndexedDB, Web Crypto, a zone's date formatting, an SVG; ambrin-bare --working): $(mib "$memory_working") MiB (web process heap $(mib "$(column memory-working 6 | median)"), library pages $(mib "$(column memory-working 7 | median)")); the game empty store $(ratio "$memory_empty" "$memory_working")x, saved garden $(ratio "$memory_saved" "$memory_working")x of it"
hooked_empty=$(column empty 4 | median)
hooked_saved=$(column saved 4 | median)
hooked_bare=$(column bare 4 | median)
echo "  the test hook (the probe with its kit), ${settle_s} s after the first view: game empty store $(mib "$hooked_empty") MiB, saved garden $(mib "$hooked_saved") MiB (bare $(mib "$hooked_bare") MiB then); web process empty store $(mib "$(column empty 6 | median)") MiB (heap $(mib "$(column empty 9 | median)")), saved garden $(mib "$(column saved 6 | median)") MiB (heap $(mib "$(column saved 9 | median)")); read while the last run's processes may still be ending, which share its libraries"
empty=$(column empty 2 | median)
saved=$(column saved 2 | median)
echo "saved garden / empty store, first painted frame: $(ratio "$saved" "$empty")x (target at most 1.20x)"
echo "program size: $(stat -c %s "$game") bytes ($game, $(stat -c %s "$probe") bytes with the test hook)"
echo "packed page: $("$probe" --assets | sed 's/^assets: //')"
echo "machine load (1, 5, 15 min) before the runs: $load_before; after: $load_after; $(nproc) cores"
