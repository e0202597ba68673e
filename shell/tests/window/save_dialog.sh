# Sourced after session.sh by the scripts that save from the page: the
# desktop's save dialog that a save opens over the window.
#   save_dialog [SECONDS]   the dialog's window once it shows (nothing when
#                           it does not show within SECONDS, 15 by default)
#   press_in WINDOW KEY...  focuses WINDOW and presses the keys there

save_dialog_title='Save her to a file'

save_dialog() {
  local dialog="" tries=$((${1:-15} * 5))
  for _ in $(seq "$tries"); do
    dialog=$(xdotool search --onlyvisible --name "^$save_dialog_title\$" 2>/dev/null | head -n 1)
    [[ -n $dialog ]] && break
    sleep 0.2
  done
  echo "$dialog"
}

press_in() { # window key...
  local window=$1
  shift
  xdotool windowfocus --sync "$window" && xdotool key "$@"
}
