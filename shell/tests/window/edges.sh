#!/bin/bash
# The page at the edges of its world, in the real window through the probe:
#   edges.sh CASE PROBE
# CASE: full-disk  a 6 MB rose file brought back into a garden of 40 events
#                  whose data folder is a 3 MB disk: nothing of the file
#                  stays, also after a restart, and the player reads that
#                  there is no room (needs root to mount the disk)
#       zones      every catalogue zone checked against the engine, each one
#                  it lacks with a stand-in it knows; a town of such a zone
#                  chosen from the search shows its sunset line
#       clock      the clock at 9999-12-31 23:59: the rose still shows
set -uo pipefail

case_name=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
# shellcheck source=session.sh
source "$here/session.sh"
[[ -x $probe ]] || { echo "FAIL ($case_name): the probe is not built: $probe" >&2; exit 1; }

session "edges-$case_name"

play() { # name script-file [more probe arguments]
  local name=$1 script=$2
  shift 2
  "$probe" --script "$script" --timeout 180000 "$@" >"$work/$name.log" 2>&1
  local status=$?
  grep -q '^result: ' "$work/$name.log" || fail "$name: the probe printed no result (status $status)"
  sed -n 's/^result: //p' "$work/$name.log"
}

seed() { # events
  sed "s/CARE_EVENTS/$1/" "$here/seed.js" >"$work/seed.js"
  play seed "$work/seed.js" >/dev/null || exit 1
}

count_rows() {
  printf '%s\n' "$(cat "$here/store-read.js")" 'return (await storeHolds()).care.length;' >"$work/count.js"
  play count "$work/count.js"
}

case $case_name in
  full-disk)
    if [[ $(id -u) != 0 ]]; then
      echo "edges-full-disk: skipped, mounting a small disk needs root"
      exit 77
    fi
    mkdir -p "$work/data"
    mount -t tmpfs -o size=3m tmpfs "$work/data" || fail "could not mount a 3 MB disk"
    trap 'umount "$work/data" 2>/dev/null; end_session' EXIT
    export XDG_DATA_HOME=$work/data
    seed 40
    { cat "$here/drive.js"; sed "s/FILE_EVENTS/15200/" "$here/bring-back.js"; } >"$work/bring-back.js"
    result=$(play bring-back "$work/bring-back.js" --init-script "$here/console-kept.js") || exit 1
    expect "file size over the disk" "$(json "$result" 'r["bytes"] > 5_000_000')" "True"
    expect "rows before" "$(json "$result" 'r["before"]')" "40"
    expect "the line" "$(json "$result" 'r["said"]')" "There is no room on this device to bring her back."
    expect "rows after" "$(json "$result" 'r["after"]')" "40"
    expect "no line blames the file" "$(json "$result" 'any("not a rose" in line for line in r["console"])')" "False"
    note "logged: $(json "$result" 'r["console"]')"
    expect "rows after a restart" "$(count_rows)" "40"
    ;;
  zones)
    catalogue=$(cd "$root/build/page" && ls assets/catalogue-*.js 2>/dev/null | head -n 1)
    [[ -n $catalogue ]] || fail "no catalogue chunk in build/page"
    # Each catalogue zone's stand-ins, worked out by the page's own rule in Node.
    stand_ins=$(cd "$root" && npx tsx -e '
      import { allTowns } from "./places/catalogue.ts";
      import { standIns } from "./places/zone-stand-in.ts";
      const zones = [...new Set(allTowns().map((town) => town.timeZone))];
      console.log(JSON.stringify(Object.fromEntries(zones.map((zone) => [zone, standIns(zone)]).filter(([, s]) => s.length > 0))));
    ' 2>/dev/null) || fail "could not work out the stand-ins"
    { cat "$here/drive.js"
      sed -e "s|CATALOGUE|'/$catalogue'|" -e "s|TOWN|'Coihaique'|g" "$here/zones.js" | python3 -c '
import sys; print(sys.stdin.read().replace("STAND_INS", sys.argv[1]))' "$stand_ins"
    } >"$work/zones.js"
    result=$(play zones "$work/zones.js" --init-script "$here/console-kept.js") || exit 1
    note "catalogue zones: $(json "$result" 'r["zones"]'), unknown to this engine: $(json "$result" 'r["unknown"]')"
    expect "zones without a known stand-in" "$(json "$result" 'r["unreplaced"]')" "[]"
    expect "sunset line in Coihaique" "$(json "$result" 'r["sunset"].endswith(" in Coihaique.")')" "True"
    expect "nothing uncaught" "$(json "$result" '[l for l in r["console"] if l.startswith(("uncaught", "unhandled"))]')" "[]"
    note "logged: $(json "$result" 'r["console"]')"
    ;;
  clock)
    seed 8
    fixed_now=$(python3 -c 'import datetime; print(int(datetime.datetime(9999, 12, 31, 23, 59, tzinfo=datetime.timezone.utc).timestamp() * 1000))')
    { cat "$here/clock.js" | sed "s/FIXED_NOW/$fixed_now/"; cat "$here/console-kept.js"; } >"$work/init.js"
    { cat "$here/drive.js" "$here/end-of-time.js"; } >"$work/end-of-time.js"
    result=$(play end-of-time "$work/end-of-time.js" --init-script "$work/init.js") || exit 1
    expect "the device's year" "$(json "$result" 'r["year"]')" "9999"
    expect "the rose shows" "$(json "$result" 'r["rose"]')" "True"
    expect "sunset line" "$(json "$result" 'r["sunset"].endswith(" in Lisbon.")')" "True"
    expect "nothing uncaught" "$(json "$result" '[l for l in r["console"] if l.startswith(("uncaught", "unhandled"))]')" "[]"
    expect "the clock held, and said" "$(json "$result" 'any(l.startswith("warn rose: the device'"'"'s clock reads") for l in r["console"])')" "True"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "edges-$case_name: passed"
