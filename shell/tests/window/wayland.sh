#!/bin/bash
# The real window on Wayland, under a headless compositor of its own
# (Weston), where GTK draws the title bar inside the window:
#   wayland.sh PROBE
# The page is 480 by 800 at start, and a request for a window of 100 by 100
# leaves it at its minimum, 320 by 480: the title bar is not taken from it.
set -uo pipefail

probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=session.sh
source "$here/session.sh"

for tool in weston convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $probe ]] || fail "the probe is not built: $probe"

session wayland
weston_pid=""
stop_weston() {
  [[ -n $weston_pid ]] && kill "$weston_pid" 2>/dev/null && wait "$weston_pid" 2>/dev/null
  end_session
}
trap stop_weston EXIT

socket=ambrin-wayland
weston --backend=headless-backend.so --use-pixman --width=1024 --height=1000 --socket="$socket" --idle-time=0 \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [[ -S $XDG_RUNTIME_DIR/$socket ]] && break
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start"
  sleep 0.1
done
[[ -S $XDG_RUNTIME_DIR/$socket ]] || fail "weston did not start"

# GTK on the compositor only: no X display to fall back to.
run_probe() { # name [more probe arguments]
  local name=$1
  shift
  env -u DISPLAY WAYLAND_DISPLAY="$socket" GDK_BACKEND=wayland \
    "$probe" --script "$here/inner-size.js" --timeout 90000 "$@" >"$work/$name.log" 2>&1
  local status=$?
  [[ $status -eq 0 ]] || fail "$name: the probe ended with status $status"
  sed -n 's/^result: //p' "$work/$name.log"
}

start=$(run_probe start --snapshot "$work/wayland.png")
expect "the page's size at start" "$(json "$start" 'r["inner"]')" "480x800"
expect "snapshot" "$(convert "$work/wayland.png" -format '%[fx:w]x%[fx:h]' info:)" "480x800"
if [[ -n ${SNAPSHOTS:-} ]]; then cp "$work/wayland.png" "$SNAPSHOTS/window-wayland.png"; fi
smallest=$(run_probe smallest --resize 100x100)
expect "the page's size after asking for 100x100" "$(json "$smallest" 'r["inner"]')" "320x480"
echo "wayland: passed"
