# Sourced by the scripts that run the program on a virtual X display of
# their own (the visit test, the start-up benchmark, the screenshots):
#   session NAME   a private work folder, home, runtime and settings folders,
#                  removed again on exit, and a display server of its own
#   start_display  a display server of its own, for a script that keeps its
#                  own work folder ($work) and session name
#   fail TEXT      says what failed (with the tails of the work folder's
#                  logs) and ends the script
#   note TEXT      says what a check saw
#   probe_run NAME SCRIPT [ARGS]  the one way to run the probe ($probe) and
#                  read its answer: SCRIPT (a file of this folder, or a path)
#                  runs in the page after the window kit (ambrinKit: the
#                  page's own store and records); the output lands in
#                  $work/NAME.log; fails unless the probe printed a result and
#                  ended with status 0; prints the result (JSON). $prefix may
#                  hold a command to run the probe under; the probe gives up
#                  after $probe_timeout ms (60000)
#   probe_start NAME SCRIPT [ARGS]  the same, left running as $app_pid while
#                  the test drives the window (not inside "$(...)")
#   probe_wait NAME  waits for the probe that probe_start began and fails as
#                  probe_run does (not inside "$(...)")
#   probe_answer NAME  the result (JSON) that probe NAME printed
#   expect_json WHAT JSON EXPECTED  the one way to check a result: EXPECTED
#                  (a JSON text, or a .json file of this folder) holds the
#                  members JSON must have, compared member by member (an
#                  object in JSON may hold more), where {"$matches": RE} takes
#                  a string that RE finds, {"$atLeast": N} and {"$above": N}
#                  numbers, and {"$each": X} a list whose every element is X;
#                  fails at the first difference, else notes each value
#   json TEXT EXPR a value read from a JSON text (EXPR in Python, on r)
#   expect WHAT ACTUAL EXPECTED   fails unless the two agree, else notes it
#   run_probe      probe_run under its former name
#   outside TRACE  the lines of an strace log that reach an internet
#                  address other than loopback
#   find_window    the program's visible window, once it shows (the
#                  program's process is $app_pid)
# No session bus, desktop settings or languages of the machine leak in.
# KEEP_WORK=1 keeps the work folder (pictures, logs) for a look afterwards.

session_name=""
work=""
xvfb_pid=""
app_pid=""
window_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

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

# A script of this folder by its name, or a path as it is.
script_path() { [[ $1 == /* ]] && echo "$1" || echo "$window_scripts/$1"; }

probe_start() { # name script [more probe arguments]
  local name=$1 script
  script=$(script_path "$2")
  shift 2
  # shellcheck disable=SC2086 # $prefix is a command and its arguments
  ${prefix:-} "$probe" --script "$script" --timeout "${probe_timeout:-60000}" "$@" >"$work/$name.log" 2>&1 &
  app_pid=$!
}

probe_wait() { # name
  local status
  wait "$app_pid"
  status=$?
  app_pid=""
  grep -q '^result: ' "$work/$1.log" || fail "$1: the probe printed no result (status $status)"
  [[ $status -eq 0 ]] || fail "$1: the probe ended with status $status"
}

probe_answer() { sed -n 's/^result: //p' "$work/$1.log"; }

probe_run() { # name script [more probe arguments]
  probe_start "$@"
  probe_wait "$1"
  probe_answer "$1"
}

run_probe() { probe_run "$@"; }

expect_json() { # what json expected-json-or-file
  local expected=$3 said
  [[ -n $2 ]] || fail "$1: there is no result to check"
  [[ $expected == *.json ]] && expected=$(cat "$window_scripts/$expected")
  said=$(python3 - "$1" "$2" "$expected" <<'PYTHON'
import json, re, sys

what, actual, expected = sys.argv[1], json.loads(sys.argv[2]), json.loads(sys.argv[3])

def differs(path, got, wanted):
    """Where got falls short of wanted, as a sentence; None when it does not."""
    if isinstance(wanted, dict) and len(wanted) == 1 and next(iter(wanted)).startswith("$"):
        (rule, value), = wanted.items()
        number = isinstance(got, (int, float)) and not isinstance(got, bool)
        if rule == "$matches" and isinstance(got, str) and re.search(value, got):
            return None
        if rule == "$atLeast" and number and got >= value:
            return None
        if rule == "$above" and number and got > value:
            return None
        if rule == "$each" and isinstance(got, list) and got:
            return next((d for i, g in enumerate(got) if (d := differs(f"{path}[{i}]", g, value))), None)
        return f"{path}: got {json.dumps(got)}, wanted {rule} {json.dumps(value)}"
    if isinstance(wanted, dict) and isinstance(got, dict):
        for key, value in wanted.items():
            if key not in got:
                return f"{path}.{key}: missing"
            if (d := differs(f"{path}.{key}", got[key], value)):
                return d
        return None
    if isinstance(wanted, list) and isinstance(got, list) and len(wanted) == len(got):
        return next((d for i, (g, w) in enumerate(zip(got, wanted)) if (d := differs(f"{path}[{i}]", g, w))), None)
    return None if got == wanted and type(got) == type(wanted) else f"{path}: got {json.dumps(got)}, wanted {json.dumps(wanted)}"

found = differs("r", actual, expected)
if found:
    print(found)
    sys.exit(1)
for key in expected if isinstance(expected, dict) else []:
    print(f"{key}: {json.dumps(actual.get(key), ensure_ascii=False)}")
PYTHON
  ) || fail "$1: $said"
  while IFS= read -r line; do note "$1, $line"; done <<<"$said"
}

end_session() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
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
  # -noreset: the server would otherwise reset each time its last client
  # leaves, and a program connecting in that moment (beside a helper polling
  # for a dialog with xdotool) is refused.
  Xvfb -displayfd 3 -screen 0 1024x900x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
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
