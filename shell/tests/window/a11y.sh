#!/bin/bash
# The real window read by assistive technology: the accessibility bus on,
# in a session bus of its own, and the game's tree read over AT-SPI the way
# a screen reader reads it (a11y_tree.py):
#   a11y.sh PROBE
# On a first visit: the heading "Who tends her?", every radio group by name
# with its choices, "This is me" (pressed through its accessible action);
# then on the rose screen "Care for her" (pressed the same way, or from the
# keyboard) and the care ring's buttons by their names.
set -uo pipefail

probe=$1
here=$(cd "$(dirname "$0")" && pwd)

if [[ -z ${AMBRIN_ON_TEST_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL (a11y): dbus-run-session is not installed" >&2; exit 1; }
  AMBRIN_ON_TEST_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi
bus=$DBUS_SESSION_BUS_ADDRESS
# shellcheck source=session.sh
source "$here/session.sh"

[[ -x /usr/bin/python3 ]] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  { echo "FAIL (a11y): Debian's python3-pyatspi is not installed" >&2; exit 1; }
for tool in xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL (a11y): $tool is not installed" >&2; exit 1; }
done
[[ -x $probe ]] || { echo "FAIL (a11y): the probe is not built: $probe" >&2; exit 1; }

session a11y
app_pid=""
stop_probe() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  end_session
}
trap stop_probe EXIT
# The private session bus, and accessibility on, as under a screen reader.
export DBUS_SESSION_BUS_ADDRESS=$bus
unset GTK_A11Y NO_AT_BRIDGE
for status in IsEnabled ScreenReaderEnabled; do
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status "string:$status" variant:boolean:true >/dev/null || fail "the accessibility bus did not start"
done

printf 'return true;\n' >"$work/idle.js"
"$probe" --script "$work/idle.js" --hold 150000 --timeout 60000 >"$work/probe.log" 2>&1 &
app_pid=$!
find_window >/dev/null
found=$(timeout 120 /usr/bin/python3 "$here/a11y_tree.py" 2>"$work/tree.log") || fail "reading the tree: $(tail -n 5 "$work/tree.log")"
expect "the window" "$(json "$found" 'r["frames"]')" "[['frame', 'Ambrin Tesk']]"
expect "the heading" "$(json "$found" 'r["heading"]')" "Who tends her?"
expect "the radio groups" "$(json "$found" '[name for role, name, choices in r["groups"]]')" \
  "['Gardener', 'Skin', 'Hair', 'Hair colour', 'Clothes', 'Hat']"
expect "the hats" "$(json "$found" '[choices for role, name, choices in r["groups"] if name == "Hat"][0]')" \
  "['Straw hat', 'Cap', 'No hat']"
expect "the choice made" "$(json "$found" 'r["done"]')" "This is me"
expect "on the rose screen" "$(json "$found" 'r["care"]')" "Care for her"
expect "the care ring" "$(json "$found" 'r["ring"][0]')" "What she needs"
expect "its buttons include" \
  "$(json "$found" '[name for name in ("Water", "Touch her", "Close") if name in r["ring"][1]]')" \
  "['Water', 'Touch her', 'Close']"
expect "every button named" "$(json "$found" 'all(r["ring"][1])')" "True"
note "radio groups as: $(json "$found" 'sorted(set(role for role, name, choices in r["groups"]))')"
note "the ring opened by its $(json "$found" 'r["opened"]'); its buttons: $(json "$found" 'r["ring"][1]')"
echo "a11y: passed"
