#!/bin/bash
# Pictures of the real window for the README and the metainfo, the same on
# every run: a seeded garden (a fixed key, gardener, town and care log), a
# fixed clock, motion reduced, the window at its first size of 480 by 800.
#   tools/screenshots.sh [SHELL_BUILD_DIR] [OUT_DIR]
#     (defaults build/shell and docs/screenshots)
set -uo pipefail

build=${1:-build/shell}
out=${2:-docs/screenshots}
probe=$build/ambrin-tesk-probe
root=$(cd "$(dirname "$0")/.." && pwd)
shots=$root/tools/screenshots
window_tests=$root/shell/tests/window
# Saturday 16 May 2026, 13:10 in Lisbon: daylight over the garden.
fixed_now=1778933400000
care_events=120
# shellcheck source=../shell/tests/window/session.sh
source "$window_tests/session.sh"

[[ -x $probe ]] || { echo "screenshots: build the shell first ($probe)" >&2; exit 1; }
command -v convert >/dev/null || { echo "screenshots: ImageMagick is not installed" >&2; exit 1; }
session screenshots
mkdir -p "$out"

# Motion reduced: every animation shows its end at once.
mkdir -p "$XDG_CONFIG_HOME/gtk-4.0"
printf '[Settings]\ngtk-enable-animations=false\n' >"$XDG_CONFIG_HOME/gtk-4.0/settings.ini"
sed "s/FIXED_NOW/$fixed_now/" "$window_tests/clock.js" >"$work/clock.js"

# One start of the program in a copy of HOME_TEMPLATE, playing SCRIPT, then
# its picture as a PNG without metadata, so runs compare byte for byte.
shoot() { # name home-template script
  local name=$1 home=$work/homes/$1
  mkdir -p "$work/homes"
  cp -a "$2" "$home"
  cat "$window_tests/drive.js" "$3" >"$work/$name.js"
  HOME=$home "$probe" --init-script "$work/clock.js" --script "$work/$name.js" --snapshot "$work/$name.png" \
    --timeout 60000 >"$work/$name.log" 2>&1 || fail "$name: the probe ended with status $?"
  grep -q '^result: ' "$work/$name.log" || fail "$name: the script failed"
  convert "$work/$name.png" -strip -alpha off -define png:compression-level=9 -define png:exclude-chunks=date,time \
    "PNG24:$out/$name.png" || fail "$name: cannot write $out/$name.png"
  echo "screenshots: $out/$name.png ($(stat -c %s "$out/$name.png") bytes)"
}

# An empty store for the first visit; a seeded one for the rest.
mkdir -p "$work/empty" "$work/seeded"
sed "s/CARE_EVENTS/$care_events/" "$window_tests/seed.js" >"$work/seed.js"
HOME=$work/seeded "$probe" --init-script "$work/clock.js" --script "$work/seed.js" --timeout 60000 \
  >"$work/seed.log" 2>&1 || fail "seeding: the probe ended with status $?"
grep -q "\"events\":$care_events," "$work/seed.log" || fail "seeding: the store was not seeded"

shoot gardener "$work/empty" "$shots/gardener.js"
shoot rose "$work/seeded" "$shots/rose.js"
shoot town "$work/seeded" "$shots/town.js"
shoot sun "$work/seeded" "$shots/sun.js"
shoot chair "$work/seeded" "$shots/chair.js"
GTK_THEME=Adwaita:dark shoot rose-dark "$work/seeded" "$shots/rose.js"
