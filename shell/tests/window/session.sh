# Sourced by the scripts that run the program on a virtual X display of
# their own (the visit test, the start-up benchmark, the screenshots):
#   session NAME   a private work folder, home, runtime and settings folders,
#                  removed again on exit, and a display server of its own
#   start_display  a display server of its own, for a script that keeps its
#                  own work folder ($work) and session name
#   fail TEXT      says what failed (with the tails of the work folder's
#                  logs) and ends the script
#   note TEXT      says what a check saw
#   json TEXT EXPR a value read from a JSON text (EXPR in Python, on r)
#   expect WHAT ACTUAL EXPECTED   fails unless the two agree, else notes it
#   outside TRACE  the lines of an strace log that reach an internet
#                  address other than loopback
#   find_window    the program's visible window, once it shows (the
#                  program's process is $app_pid)
# No session bus, desktop settings or languages of the machine leak in.
# KEEP_WORK=1 keeps the work folder (pictures, logs) for a look afterwards.

session_name=""
work=""
xvfb_pid=""

fail() {
  echo "FAIL ($session_name): $*" >&2
  for log in "$work"/*.log; do
    [[ -s $log ]] && { echo "--- $(basename "$log")" >&2; tail -n 30 "$log" >&2; }
  done
  exit 1
}

note() { echo "$session_name: $*"; }

json() { # json-text python-expression-on-r
  python3 -c 'import json, sys; r = json.loads(sys.argv[1]); print(eval(sys.argv[2]))' "$1" "$2"
}

expect() { # description actual expected
  [[ $2 == "$3" ]] || fail "$1: got [$2], wanted [$3]"
  note "$1: $2"
}

end_session() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"
}

session() {
  session_name=$1
  work=$(mktemp -d "/tmp/ambrin-$1-XXXXXX")
  trap end_session EXIT
  mkdir -p "$work/home" "$work/run" "$work/config"
  chmod 700 "$work/run"
  unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY GTK_THEME XDG_DATA_HOME XDG_CACHE_HOME LANGUAGE LC_ALL LC_MESSAGES
  export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config GTK_A11Y=none NO_AT_BRIDGE=1
  export LANG=C.UTF-8
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  start_display
}

start_display() {
  Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  [[ -s $work/display ]] || fail "Xvfb did not start"
  export DISPLAY=":$(cat "$work/display")"
}

outside() {
  grep -E 'sa_family=AF_INET6?' "$1" |
    grep -v -E 'inet_addr\("127\.[0-9.]+"\)|inet_pton\(AF_INET6, "::1"|inet_pton\(AF_INET6, "::ffff:127\.'
}

# The program's visible top-level window (GTK also makes a hidden leader).
find_window() {
  local window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Ambrin Tesk$' 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window showed"
    sleep 0.1
  done
  [[ -n $window ]] || fail "no visible window titled \"Ambrin Tesk\""
  echo "$window"
}
