#!/bin/bash
# Drives the real program in a virtual X display.
#   window_test.sh CASE GAME PROBE
# CASE: frame, close, render, render-dark, page, languages, persist,
#       no-display, network, place, single, single-bus, single-odd-lock,
#       data-folder, choose, wasm.
#       GAME is the shipped program; PROBE is the same program with the test
#       hook (it runs a script in the page once the page has painted, prints
#       the result, and closes).
set -uo pipefail

case_name=$1
game=$2
probe=$3
here=$(cd "$(dirname "$0")" && pwd)

# The case with a session bus runs whole inside a private one.
if [[ $case_name == single-bus && -z ${AMBRIN_ON_TEST_BUS:-} ]]; then
  command -v dbus-run-session >/dev/null || { echo "FAIL ($case_name): dbus-run-session is not installed" >&2; exit 1; }
  AMBRIN_ON_TEST_BUS=1 exec dbus-run-session -- bash "$0" "$@"
fi

# fail, note, probe_run, expect_json, start_display, outside and the rest,
# shared with the other window scripts.
# shellcheck source=session.sh
source "$here/session.sh"
session_name=$case_name
work=$(mktemp -d /tmp/ambrin-window-XXXXXX)
app_pid=""

cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool xwininfo xprop import convert strace python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $game && -x $probe ]] || fail "programs not built: $game $probe"

# A private home for every run: the data folder, cache and downloads land
# here, and no session bus or desktop settings of the machine leak in.
mkdir -p "$work/home" "$work/run" "$work/config"
chmod 700 "$work/run"
[[ -n ${AMBRIN_ON_TEST_BUS:-} ]] || unset DBUS_SESSION_BUS_ADDRESS
unset WAYLAND_DISPLAY GTK_THEME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOWNLOAD_DIR LANGUAGE LC_ALL LC_MESSAGES
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config GTK_A11Y=none NO_AT_BRIDGE=1
export LANG=C.UTF-8

visible_windows() { xdotool search --onlyvisible --name '^Ambrin Tesk$' 2>/dev/null | wc -l; }

size_of() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }

# Asks for a size and reads back what the window settles on.
resize_to() { # window width height expected
  local size=""
  xdotool windowsize "$1" "$2" "$3"
  for _ in $(seq 50); do
    sleep 0.2
    size=$(size_of "$1")
    [[ $size == "$4" ]] && break
  done
  echo "$size"
}

start_game() {
  "$game" >"$work/game.log" 2>&1 &
  app_pid=$!
}

# Ends the game however it is doing; the lock goes with it.
end_game() {
  kill "$app_pid"
  wait "$app_pid"
  app_pid=""
}

# A second start of the game beside the first, without a session bus:
# refused with its message, and still one window.
second_start_refused() { # what
  timeout 60 "$game" >"$work/second.log" 2>&1
  expect "second start's status$1" "$?" "1"
  expect "second start says" "$(grep -c '^Ambrin Tesk is already open$' "$work/second.log")" "1"
  expect "windows open" "$(visible_windows)" "1"
}

# Runs what follows as a player would: without the administrator's power
# to write where the permissions say no (these tests may run as root).
as_player=()
if [[ $(id -u) == 0 ]]; then
  as_player=(setpriv --inh-caps=-dac_override,-dac_read_search,-fowner
    --bounding-set=-dac_override,-dac_read_search,-fowner)
fi

pixels_of() { # image colour
  convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:round(mean*w*h)]' info:
}

# Screenshots of the real window until the page's colours show.
wait_for_colours() { # window background heading
  local shot=$work/shot.png background=0 heading=0 total
  for _ in $(seq 60); do
    import -window "$1" "$shot" 2>/dev/null || true
    if [[ -s $shot ]]; then
      background=$(pixels_of "$shot" "$2")
      heading=$(pixels_of "$shot" "$3")
      total=$(convert "$shot" -format '%[fx:w*h]' info:)
      ((background * 2 > total && heading > 300)) && break
    fi
    sleep 0.5
  done
  ((background * 2 > total)) || fail "the background $2 covers $background of $total pixels"
  ((heading > 300)) || fail "the heading colour $3 shows in only $heading pixels"
  note "background $2 in $background of $total pixels, heading $3 in $heading pixels"
}

# The place: a first visit played through the page (gardener, town), the
# program started again with both choices still there, and the chair's
# sunset caught halfway. SNAPSHOTS=dir keeps the picture.
place_case() {
  start_display
  for script in place-visit place-chair; do cat "$here/drive.js" "$here/$script.js" >"$work/$script.js"; done
  first=$(probe_run place-first "$work/place-visit.js")
  expect_json "first start" "$first" \
    '{"before": {"gardenerChoice": 1}, "after": {"sunset": {"$matches": " in Prague\\."}}, "focus": "sun"}'
  again=$(probe_run place-again "$work/place-visit.js")
  expect_json "after a restart, nothing asked and the town kept" "$again" \
    '{"before": {"gardenerChoice": 0, "townChoice": 0, "sunset": {"$matches": " in Prague\\."}}}'
  chair=$(probe_run place-chair "$work/place-chair.js" --snapshot "$work/chair.png")
  expect_json "chair scene, focused, sky and sun animated" "$chair" '{"focused": true, "animations": {"$atLeast": 2}, "sun": true}'
  [[ -s $work/chair.png ]] || fail "no snapshot of the chair scene"
  size=$(convert "$work/chair.png" -format '%[fx:w]x%[fx:h]' info:)
  note "chair snapshot $size"
  if [[ -n ${SNAPSHOTS:-} ]]; then cp "$work/chair.png" "$SNAPSHOTS/window-chair.png"; fi
}

case $case_name in
frame)
  start_display
  start_game
  window=$(find_window)
  expect "title" "$(xprop -id "$window" _NET_WM_NAME | sed 's/^[^=]*= //')" '"Ambrin Tesk"'
  expect "class" "$(xprop -id "$window" WM_CLASS | sed 's/^[^=]*= //')" '"net.ambrintesk.AmbrinTesk", "net.ambrintesk.AmbrinTesk"'
  expect "inner size" "$(size_of "$window")" "480x800"
  hints=$(xprop -id "$window" WM_NORMAL_HINTS)
  grep -q 'program specified minimum size: 320 by 480' <<<"$hints" || fail "minimum size hint: $hints"
  grep -q 'maximum size' <<<"$hints" && fail "a maximum size is set: $hints"
  note "size hints: minimum 320 by 480, no maximum"
  # Window managers hold the window to those hints; with none running here,
  # GTK itself turns down a first request below the minimum.
  expect "after asking for 100x100" "$(resize_to "$window" 100 100 320x480)" "320x480"
  expect "after asking for 640x860" "$(resize_to "$window" 640 860 640x860)" "640x860"
  icons=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
  for size in 16 24 32 48 64; do
    grep -q "Icon ($size x $size)" <<<"$icons" || fail "no $size px window icon: $icons"
  done
  note "window icons: $icons"
  expect "data folder" "$(stat -c %a "$HOME/.local/share/net.ambrintesk.AmbrinTesk")" "700"
  expect "cache folder" "$(stat -c %a "$HOME/.cache/net.ambrintesk.AmbrinTesk")" "700"
  ;;

close)
  start_display
  start_game
  window=$(find_window)
  sleep 2
  python3 "$here/close_window.py" "$window"
  for _ in $(seq 100); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program still runs after its window was closed"
  wait "$app_pid"
  status=$?
  app_pid=""
  expect "exit status after closing the window" "$status" "0"
  ;;

render)
  start_display
  start_game
  window=$(find_window)
  wait_for_colours "$window" "#fbf6f1" "#b4485e"
  ;;

render-dark)
  # The window follows the system theme, and the page its colour scheme.
  export GTK_THEME=Adwaita:dark
  start_display
  start_game
  window=$(find_window)
  wait_for_colours "$window" "#1d1819" "#e8899b"
  ;;

page)
  start_display
  result=$(probe_run page page.js)
  expect_json "the page in the window" "$result" expected/page.json
  ;;

languages)
  start_display
  # WebKit shows the page only the first language of the list.
  result=$(LANG=de_AT.UTF-8 TZ=Europe/Vienna probe_run languages languages.js)
  expect "language for de_AT" "$(json "$result" 'r["languages"]')" "['de-AT']"
  expect "date formats for de_AT" "$(json "$result" 'r["locale"]')" "de-AT"
  expect "time zone" "$(json "$result" 'r["timeZone"]')" "Europe/Vienna"
  result=$(LANGUAGE=fr_CA:en_GB LANG=de_DE.UTF-8 probe_run languages languages.js)
  expect "language for fr_CA:en_GB" "$(json "$result" 'r["language"]')" "fr-CA"
  ;;

persist)
  start_display
  first=$(probe_run first store.js)
  token=$(json "$first" 'r["written"]')
  expect "first run found nothing" "$(json "$first" 'r["before"]')" "None"
  second=$(probe_run second store.js)
  expect "second run finds the first run's data" "$(json "$second" 'r["before"]')" "$token"
  data=$HOME/.local/share/net.ambrintesk.AmbrinTesk
  expect "data folder" "$(stat -c %a "$data")" "700"
  [[ -n $(find "$data" -type f | head -n 1) ]] || fail "nothing was stored under $data"
  note "the page's storage lives under $data"
  ;;

no-display)
  env -u DISPLAY -u WAYLAND_DISPLAY "$game" >"$work/game.log" 2>"$work/stderr.log"
  status=$?
  expect "exit status" "$status" "134"
  grep -q '^Ambrin Tesk could not open its window: ' "$work/stderr.log" || fail "message: $(cat "$work/stderr.log")"
  note "stderr: $(grep 'could not open' "$work/stderr.log")"
  DISPLAY=:99999 "$game" >"$work/game.log" 2>"$work/stderr.log"
  expect "exit status with a display that is not there" "$?" "134"
  grep -q '^Ambrin Tesk could not open its window: ' "$work/stderr.log" || fail "message: $(cat "$work/stderr.log")"
  note "stderr: $(grep 'could not open' "$work/stderr.log")"
  ;;

network)
  start_display
  # The system's browser, as far as this run knows, only writes down what
  # it was asked to open.
  mkdir -p "$HOME/.local/share/applications"
  cat >"$work/browser" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >>"$work/opened.txt"
SCRIPT
  chmod +x "$work/browser"
  cat >"$HOME/.local/share/applications/ambrin-test-browser.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=Test browser
Exec=$work/browser %u
MimeType=x-scheme-handler/https;x-scheme-handler/http;
NoDisplay=true
DESKTOP
  printf '[Default Applications]\nx-scheme-handler/https=ambrin-test-browser.desktop\nx-scheme-handler/http=ambrin-test-browser.desktop\n' \
    >"$XDG_CONFIG_HOME/mimeapps.list"

  prefix="strace -f -qq -e trace=connect,sendto,sendmsg -o $work/trace.txt" probe_start network outside.js --hold 6000
  for _ in $(seq 600); do
    [[ -n $(probe_answer network) ]] && break
    kill -0 "$app_pid" 2>/dev/null || fail "the probe ended early"
    sleep 0.1
  done
  # The clicks first: the probe closes the window 6 s after its result.
  window=$(find_window)
  # A real click on each link: one in the page, one to a new window.
  xdotool mousemove --window "$window" 240 200 click 1
  sleep 1
  xdotool mousemove --window "$window" 240 600 click 1
  probe_wait network
  result=$(probe_answer network)
  expect "fetch to another origin" "$(json "$result" 'r["fetch"]')" "refused"
  expect "window.open" "$(json "$result" 'r["popup"]')" "refused"
  expect "navigation without a gesture" "$(json "$result" 'r["stayed"]')" "ambrin://garden"
  expect "handed to the system's browser" "$(sort "$work/opened.txt" 2>/dev/null | tr '\n' ' ')" \
    "https://example.com/new-window https://example.com/same-window "

  # The check must see a connection when there is one.
  strace -f -qq -e trace=connect,sendto,sendmsg -o "$work/control.txt" \
    timeout 2 bash -c 'exec 3<>/dev/tcp/192.0.2.1/80' 2>/dev/null
  [[ -n $(outside "$work/control.txt") ]] || fail "the trace check misses a plain connection: $(cat "$work/control.txt")"
  processes=$(cut -d' ' -f1 "$work/trace.txt" | sort -u | wc -l)
  ((processes >= 3)) || fail "the trace followed only $processes processes"
  found=$(outside "$work/trace.txt")
  [[ -z $found ]] || fail "connections off the machine: $found"
  note "no connection to any internet address in $(wc -l <"$work/trace.txt") traced calls of $processes processes"
  ;;

single)
  # No session bus: the lock alone keeps a second program out.
  start_display
  start_game
  find_window >/dev/null
  second_start_refused ""
  timeout 60 "$probe" --script "$here/store.js" >"$work/probe.log" 2>&1
  expect "a probe on the same data folder" "$?" "1"
  grep -q '^result: ' "$work/probe.log" && fail "the probe ran its script beside the game"
  # The lock goes with the program, however it ends.
  end_game
  after=$(probe_run after store.js)
  expect "a start after the first ended" "$(json "$after" 'r["written"] is not None')" "True"
  ;;

single-odd-lock)
  # Whatever stands at the lock file's name, a second program stays out.
  start_display
  data=$HOME/.local/share/net.ambrintesk.AmbrinTesk
  mkdir -p "$data" "$work/elsewhere"
  chmod 700 "$data"
  for kind in folder link; do
    rm -rf "${data:?}/ambrin-tesk.lock"
    case $kind in
    folder) mkdir "$data/ambrin-tesk.lock" ;;
    link) ln -s "$work/elsewhere/lock" "$data/ambrin-tesk.lock" ;;
    esac
    start_game
    find_window >/dev/null
    second_start_refused ", the lock file a $kind"
    grep -q 'could share this garden' "$work/game.log" && fail "the first start could not lock: $(cat "$work/game.log")"
    end_game
  done
  [[ -e $work/elsewhere/lock ]] && fail "a file was made through the link"
  note "nothing was made where the link points"
  ;;

single-bus)
  [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} ]] || fail "no session bus"
  start_display
  start_game
  find_window >/dev/null
  timeout 60 "$game" >"$work/second.log" 2>&1
  expect "second start's status (handed to the first)" "$?" "0"
  grep -q 'already open' "$work/second.log" && fail "the second start was refused instead of handed over"
  expect "windows open" "$(visible_windows)" "1"
  kill -0 "$app_pid" 2>/dev/null || fail "the first program ended"
  # A program that does not hand over on the bus is still kept out.
  timeout 60 "$probe" --script "$here/store.js" >"$work/probe.log" 2>&1
  expect "a probe beside it" "$?" "1"
  expect "the probe says" "$(grep -c '^Ambrin Tesk is already open$' "$work/probe.log")" "1"
  expect "windows open" "$(visible_windows)" "1"
  ;;

data-folder)
  start_display
  data=$HOME/.local/share/net.ambrintesk.AmbrinTesk
  mkdir -p "$work/elsewhere"
  first=$(cd "$work/elsewhere" && XDG_DATA_HOME=relative/share probe_run first store.js)
  token=$(json "$first" 'r["written"]')
  [[ -e $work/elsewhere/relative ]] && fail "a relative XDG_DATA_HOME was taken as the data folder"
  [[ -d $data/storage ]] || fail "the page's storage is not under $data"
  note "a relative XDG_DATA_HOME is ignored: the garden lives under $data"
  # A garden in a folder the player may no longer write to: said at start,
  # still read, and the folder left as it was.
  chmod 500 "$data"
  listing=$(ls -A "$data")
  second=$(prefix="${as_player[*]}" probe_run second store.js)
  expect "the garden is still read" "$(json "$second" 'r["before"]')" "$token"
  grep -qx "storage: the data folder $data cannot be written: Permission denied; the garden may not be kept" \
    "$work/second.log" || fail "no word of the folder that cannot be written"
  note "$(grep '^storage:' "$work/second.log")"
  expect "folder mode" "$(stat -c %a "$data")" "500"
  expect "folder contents" "$(ls -A "$data")" "$listing"
  chmod 700 "$data"
  ;;

choose)
  start_display
  printf '{"format":"ambrin-rose","version":2,"events":[]}' >"$HOME/rose-back.json"
  probe_timeout=90000 probe_start choose choose.js
  window=$(find_window)
  # The script covers the page with the file input, in a colour of its own.
  covered=0
  for _ in $(seq 120); do
    import -window "$window" "$work/shot.png" 2>/dev/null &&
      covered=$(pixels_of "$work/shot.png" "#123456")
    ((covered > 100000)) && break
    sleep 0.5
  done
  ((covered > 100000)) || fail "the file input never covered the page"
  xdotool mousemove --window "$window" 240 400 click 1
  dialog=""
  for _ in $(seq 60); do
    dialog=$(xdotool search --onlyvisible --name '^Select File$' 2>/dev/null | head -n 1)
    [[ -n $dialog ]] && break
    sleep 0.5
  done
  [[ -n $dialog ]] || fail "no file chooser opened"
  note "the system's file chooser opened"
  xdotool windowfocus --sync "$dialog"
  xdotool key ctrl+l
  sleep 0.5
  xdotool type --delay 20 "$HOME/rose-back.json"
  sleep 0.5
  xdotool key Return
  probe_wait choose
  result=$(probe_answer choose)
  expect "chosen file" "$(json "$result" 'r["chosen"]')" "rose-back.json"
  expect "its text, read by the page" "$(json "$result" 'r["text"]')" '{"format":"ambrin-rose","version":2,"events":[]}'
  ;;

place)
  place_case
  ;;

wasm)
  start_display
  result=$(probe_run wasm wasm.js)
  expect "WebAssembly.compile" "$(json "$result" 'r["compile"]')" "ReferenceError"
  expect "new WebAssembly.Module" "$(json "$result" 'r["module"]')" "ReferenceError"
  note "WebAssembly in the page: $(json "$result" 'r["global"]')"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "$case_name: passed"
