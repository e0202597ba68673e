#!/bin/bash
# Saving from the page in the real window, through the desktop's save dialog
# filled in with xdotool:
#   save.sh CASE PROBE
# CASE: dialog      the dialog opens in the download folder (made when
#                   missing) with the page's name, and Enter saves there; a
#                   second save of that name replaces the first only after
#                   the dialog asked; a folder and name typed into it put
#                   the file there, and never a half-written file beside it
#       cancel      Escape, or closing the dialog, writes nothing, says
#                   nothing, and the next save still works
#       unwritable  a download folder the player cannot write (named in
#                   user-dirs.dirs), or another folder typed into the
#                   dialog: said on the error stream, nothing written, the
#                   folders as they were
set -uo pipefail

case_name=$1
probe=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=session.sh
source "$here/session.sh"
# shellcheck source=save_dialog.sh
source "$here/save_dialog.sh"

for tool in xdotool import python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $probe ]] || fail "the probe is not built: $probe"

session "save-$case_name"
app_pid=""
stop_probe() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  end_session
}
trap stop_probe EXIT

name=rose-2026-12-13.json
# What save N of the page script holds.
text_of() { printf '{"format":"ambrin-rose","version":2,"events":[],"save":%s}' "$1"; }

# The page script, in a program of its own; $prefix may hold a command to run it under.
start_probe() {
  ${prefix:-} "$probe" --script "$here/save.js" --timeout 150000 >"$work/probe.log" 2>&1 &
  app_pid=$!
  window=$(find_window) || exit 1
}

# Asks the page to save until the dialog shows: keys sent before the page
# listens are lost, and the modal dialog takes every key after it.
open_dialog() {
  local dialog=""
  for _ in $(seq 15); do
    press_in "$window" s
    dialog=$(save_dialog 4)
    [[ -n $dialog ]] && break
  done
  [[ -n $dialog ]] || fail "no save dialog opened"
  echo "$dialog"
}

gone() { # window: waits until it no longer shows
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name "^$save_dialog_title\$" 2>/dev/null | grep -qx "$1" || return 0
    sleep 0.2
  done
  fail "the save dialog stayed open"
}

# The file once it holds TEXT (the engine writes after the dialog closes).
wait_for_text() { # file text
  for _ in $(seq 50); do
    [[ -f $1 && $(cat "$1") == "$2" ]] && return 0
    sleep 0.2
  done
  return 1
}

listing() { ls -A "$1" | tr '\n' '|'; }

end_script() {
  press_in "$window" q
  wait "$app_pid"
  local status=$?
  app_pid=""
  expect "probe status" "$status" "0"
  grep -q '^result: ' "$work/probe.log" || fail "the probe printed no result"
}

case $case_name in
dialog)
  export XDG_DOWNLOAD_DIR=$work/saved
  start_probe
  dialog=$(open_dialog) || exit 1
  sleep 1
  import -window root "$work/dialog.png"
  [[ -n ${SNAPSHOTS:-} ]] && cp "$work/dialog.png" "$SNAPSHOTS/window-save-dialog.png"
  press_in "$dialog" Return
  gone "$dialog"
  wait_for_text "$XDG_DOWNLOAD_DIR/$name" "$(text_of 1)" || fail "the first save is not in $XDG_DOWNLOAD_DIR"
  expect "saved with the page's name in the download folder" "$(listing "$XDG_DOWNLOAD_DIR")" "$name|"

  # The same name again: the dialog asks before anything is replaced.
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" Return
  sleep 1.5
  import -window root "$work/replace.png"
  expect "the dialog asks before replacing" "$(save_dialog 1)" "$dialog"
  expect "the first file, while it asks" "$(cat "$XDG_DOWNLOAD_DIR/$name")" "$(text_of 1)"
  xdotool key Return
  gone "$dialog"
  wait_for_text "$XDG_DOWNLOAD_DIR/$name" "$(text_of 2)" || fail "the second save did not replace the first"
  expect "after replacing" "$(listing "$XDG_DOWNLOAD_DIR")" "$name|"

  # Another folder and name, typed into the dialog.
  mkdir -p "$work/elsewhere"
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" ctrl+a
  xdotool type --delay 20 "$work/elsewhere/Her rose.json"
  press_in "$dialog" Return
  gone "$dialog"
  wait_for_text "$work/elsewhere/Her rose.json" "$(text_of 3)" || fail "the typed folder and name were not used"
  expect "the chosen folder" "$(listing "$work/elsewhere")" "Her rose.json|"
  expect "the download folder" "$(listing "$XDG_DOWNLOAD_DIR")" "$name|"
  expect "the file's mode" "$(stat -c %a "$work/elsewhere/Her rose.json")" "644"
  end_script
  expect "no failure reported" "$(grep -c '^keep:' "$work/probe.log")" "0"
  ;;

cancel)
  export XDG_DOWNLOAD_DIR=$work/saved
  start_probe
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" Escape
  gone "$dialog"
  dialog=$(open_dialog) || exit 1
  python3 "$here/close_window.py" "$dialog"
  gone "$dialog"
  sleep 2
  expect "after cancelling twice" "$(listing "$XDG_DOWNLOAD_DIR")" ""
  # The page is not left waiting: the next save is written.
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" Return
  gone "$dialog"
  wait_for_text "$XDG_DOWNLOAD_DIR/$name" "$(text_of 3)" || fail "the save after the cancelled ones is missing"
  expect "after saving" "$(listing "$XDG_DOWNLOAD_DIR")" "$name|"
  end_script
  expect "nothing said of a cancelled save" "$(grep -c '^keep:' "$work/probe.log")" "0"
  ;;

unwritable)
  # shellcheck disable=SC2016 # $HOME is for the file's reader to expand
  printf 'XDG_DOWNLOAD_DIR="$HOME/Saved roses"\n' >"$XDG_CONFIG_HOME/user-dirs.dirs"
  saved=$HOME/Saved\ roses
  mkdir -p "$saved"
  text_of 0 >"$saved/$name"
  chmod 500 "$saved"
  before=$(cd "$saved" && md5sum -- *)
  # As a player: without the administrator's power to write where the
  # permissions say no (these tests may run as root).
  [[ $(id -u) == 0 ]] && prefix="setpriv --inh-caps=-dac_override,-dac_read_search,-fowner --bounding-set=-dac_override,-dac_read_search,-fowner"
  start_probe
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" ctrl+a
  xdotool type --delay 20 "other-name.json"
  press_in "$dialog" Return
  gone "$dialog"
  # The same name: replacing is refused too, after the dialog asked.
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" Return
  sleep 1.5
  xdotool key Return
  gone "$dialog"
  # Another folder the player cannot write, typed into the dialog.
  mkdir -p "$work/locked"
  chmod 500 "$work/locked"
  dialog=$(open_dialog) || exit 1
  press_in "$dialog" ctrl+a
  xdotool type --delay 20 "$work/locked/$name"
  press_in "$dialog" Return
  gone "$dialog"
  sleep 2
  end_script
  expect "failures reported" \
    "$(grep -c "^keep: the download folder $saved cannot be written: Permission denied$" "$work/probe.log")" "2"
  expect "the typed folder's failure" \
    "$(grep -c "^keep: the folder $work/locked cannot be written: Permission denied$" "$work/probe.log")" "1"
  expect "the typed folder" "$(listing "$work/locked")" ""
  expect "the folder after failed saves" "$(cd "$saved" && md5sum -- *)" "$before"
  expect "its listing" "$(listing "$saved")" "$name|"
  note "$(grep -m1 '^keep:' "$work/probe.log")"
  chmod 700 "$saved" "$work/locked"
  ;;

*)
  fail "no such case"
  ;;
esac
echo "save-$case_name: passed"
