#!/bin/bash
# The garden's gestures in the real window, made with the system's pointer:
#   gestures.sh PROBE
# A seeded garden on a day its key makes weedy, petal-dropping and windy
# (23 February 2026, 13:30 in Lisbon, inside the day's wind). The page marks
# where each gesture goes; this script finds the marks in a picture of the
# window and drives the pointer through them with xdotool: the windbreak
# dragged into its zone, every weed pulled, the petals swept, the can held
# and tilted, a stroke on the rose, a tap that opens the care ring, Escape
# that closes it. The page reports what the garden made of each, and the
# picture shows the rose's focus ring.
set -uo pipefail

probe=$1
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=session.sh
source "$here/session.sh"

for tool in xdotool import convert; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
done
[[ -x $probe ]] || fail "the probe is not built: $probe"

session gestures
fixed_now=1771853400000
care_events=20
# Where each gesture starts and ends, each in a colour of its own.
declare -A marker=(
  [windbreak]='#ff00f0' [zone]='#ff00f1'
  [weed0]='#ff00f2' [weed0Up]='#ff00f3' [weed1]='#ff00f4' [weed1Up]='#ff00f5'
  [weed2]='#ff00f6' [weed2Up]='#ff00f7' [weed3]='#ff00f8' [weed3Up]='#ff00f9'
  [sweepFrom]='#ff00fa' [sweepTo]='#ff00fb' [can]='#ff00fc' [canTilted]='#ff00fd'
  [rose]='#ff00fe' [roseStroked]='#fe00ff'
)
markers_json=$(for name in "${!marker[@]}"; do printf '"%s":"%s",' "$name" "${marker[$name]}"; done)
markers_json="{${markers_json%,}}"

sed "s/FIXED_NOW/$fixed_now/" "$here/clock.js" >"$work/clock.js"
cat "$work/clock.js" "$here/watch.js" >"$work/watched.js"
sed "s/CARE_EVENTS/$care_events/" "$here/seed.js" >"$work/seed.js"
seeded=$(probe_run seed "$work/seed.js" --init-script "$work/clock.js") || exit 1
expect_json "seeded" "$seeded" "{\"events\": $care_events}"

{ cat "$here/drive.js"; sed "s/MARKERS/$markers_json/" "$here/gestures.js"; } >"$work/gestures.js"
probe_timeout=150000 probe_start play "$work/gestures.js" --init-script "$work/watched.js" --hold 4000
window=$(find_window) || exit 1

# The centre of a mark in a picture of the window, as "x y"; nothing when it does not show.
mark_in() { # picture name
  local box
  box=$(convert "$1" -alpha off -fill black +opaque "${marker[$2]}" -fill white -opaque "${marker[$2]}" -format '%@' info: 2>/dev/null)
  [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  ((BASH_REMATCH[1] >= 3 && BASH_REMATCH[1] <= 8 && BASH_REMATCH[2] >= 3 && BASH_REMATCH[2] <= 8)) || return 0
  echo "$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
}

shown_marks=0
for _ in $(seq 120); do
  if import -window "$window" "$work/marks.png" 2>/dev/null; then
    shown_marks=0
    for name in "${!marker[@]}"; do [[ -n $(mark_in "$work/marks.png" "$name") ]] && ((shown_marks++)); done
    ((shown_marks == ${#marker[@]})) && break
  fi
  sleep 0.5
done
((shown_marks == ${#marker[@]})) || fail "the page marked $shown_marks of ${#marker[@]} places"
note "the page marked all ${#marker[@]} places"

# A press at mark FROM, the pointer drawn to mark TO in STEPS steps of PAUSE
# seconds, held HOLD seconds, let go. The marks are found anew each time: the
# picture moves when her words above it change.
drag() { # from to steps pause hold
  local -a from to moves=()
  local steps=$3 step
  import -window "$window" "$work/marks.png" 2>/dev/null || fail "no picture of the window before $1"
  read -ra from <<<"$(mark_in "$work/marks.png" "$1")"
  read -ra to <<<"$(mark_in "$work/marks.png" "$2")"
  ((${#from[@]} == 2 && ${#to[@]} == 2)) || fail "the marks $1 and $2 do not show"
  for ((step = 1; step <= steps; step++)); do
    moves+=(mousemove --window "$window" $((from[0] + (to[0] - from[0]) * step / steps))
      $((from[1] + (to[1] - from[1]) * step / steps)) sleep "$4")
  done
  xdotool mousemove --window "$window" "${from[@]}" sleep 0.1 mousedown 1 sleep 0.05 "${moves[@]}" sleep "$5" mouseup 1
  sleep 1.2
}

drag windbreak zone 12 0.03 0.1
for weed in 0 1 2 3; do drag "weed$weed" "weed${weed}Up" 6 0.02 0; done
drag sweepFrom sweepTo 12 0.03 0
drag can canTilted 10 0.03 1.2
drag rose roseStroked 10 0.05 0
import -window "$window" "$work/marks.png" 2>/dev/null || fail "no picture of the window before the tap"
read -ra rose <<<"$(mark_in "$work/marks.png" rose)"
xdotool mousemove --window "$window" "${rose[@]}" click 1
sleep 1
xdotool key Escape
sleep 1
import -window "$window" "$work/focused.png" 2>/dev/null || fail "no picture of the window after Escape"

probe_wait play
result=$(probe_answer play)
expect_json "the garden after the gestures" "$result" expected/gestures.json

# The focus ring drawn around her target: its colour in a band just outside
# the target's box (her bloom inside the box may share the colour), the box
# moved from the page's pixels to the window's by the offset of its centre.
read -r x y w h <<<"$(json "$result" '" ".join(str(v) for v in r["targetBox"])')"
read -r page_x page_y <<<"$(json "$result" '" ".join(str(v) for v in r["roseAt"])')"
x=$((x + rose[0] - page_x))
y=$((y + rose[1] - page_y))
outline=$(json "$result" 'r["outline"]')
ring=$(convert "$work/focused.png" -crop "$((w + 16))x$((h + 16))+$((x - 8))+$((y - 8))" +repage -alpha off \
  -fill black -fuzz 8% +opaque "$outline" -fill white -fuzz 8% -opaque "$outline" \
  -fill black -draw "rectangle 8,8 $((w + 7)),$((h + 7))" -format '%[fx:round(mean*w*h)]' info:)
((ring > 2 * (w + h))) || fail "the focus ring ($outline) shows in only $ring pixels around her target"
note "the focus ring ($outline) shows in $ring pixels just outside her target"
echo "gestures: passed"
