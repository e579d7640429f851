#!/usr/bin/env bash
# The game in a real window on a virtual display (Xvfb), played with real pointer events sent
# through the X server's XTest extension (xdotool): the seat choice of a local match is tapped,
# player 1's slider is dragged and the striker is pulled back and let go. The automation driver
# runs beside the window on a pipe; it only steps frames and reads the state and screenshots, it
# never touches the pointer. Every wait polls the game with a time limit.
#   tests/window/real_window_test.sh <quorvel binary> <png probe binary>
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -uo pipefail

game_bin="$1"
probe_bin="$2"
limit_seconds=25  # for the whole run, a slow shared machine included

skip() {
  echo "SKIPPED: $*" >&2
  exit 77
}
fail() {
  echo "real window: FAIL: $*" >&2
  exit 1
}
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/setup.sh installs it)"
command -v xdotool >/dev/null || skip "xdotool is not installed (scripts/setup.sh installs it)"

work=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [[ -n "$game_pid" ]] && kill "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [[ -n "${KEEP_WORK:-}" ]]; then echo "real window: files kept in $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT

started=$SECONDS
out_of_time() { ((SECONDS - started > limit_seconds)); }

# Xvfb picks a free display itself and writes its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
until [[ -s "$work/display" ]] && grep -q '[0-9]' "$work/display"; do
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb is installed but could not start: $(tail -n 3 "$work/xvfb.log")"
  out_of_time && fail "Xvfb did not start"
  sleep 0.1
done
export DISPLAY=":$(tr -dc '0-9' <"$work/display")"

mkdir "$work/data"
coproc GAME { exec "$game_bin" --mode local --seed 7 --size 540x960 --data-dir "$work/data" \
  --script - 2>"$work/game.log"; }
game_pid=$GAME_PID

# One command, one answer line (in $answer); an error answer or a silent game fails the test.
answer=""
ask() {
  printf '%s\n' "$1" >&"${GAME[1]}" || fail "the game has gone (sent: $1); log: $(tail -n 5 "$work/game.log")"
  IFS= read -r -t 30 answer <&"${GAME[0]}" || fail "no answer to $1; log: $(tail -n 5 "$work/game.log")"
  [[ "$answer" == *'"ok":true'* ]] || fail "$1 answered $answer"
}
# The first number (or string) of a field of the last answer: `field screen` -> "270.0,460.0".
field() { sed -E -n "s/.*\"$1\":\[?\"?([^]\"}]*).*/\1/p" <<<"$answer" | head -n 1; }
# Steps frames until the command's answer matches the pattern.
await() {
  local cmd="$1" pattern="$2" what="$3"
  while :; do
    ask "$cmd"
    [[ "$answer" =~ $pattern ]] && return 0
    out_of_time && fail "$what: still $answer"
    ask '{"cmd": "step", "frames": 3}'
  done
}
# The screen point of an object in whole pixels: $px $py.
px=""
py=""
screen_of() {
  ask "{\"cmd\": \"find\", \"object\": \"$1\"}"
  read -r px py < <(field screen | awk -F, '{ printf "%d %d", $1 + 0.5, $2 + 0.5 }')
  [[ -n "$px" && -n "$py" ]] || fail "$1 has no screen point: $answer"
}
# Player 1's striker (the first of the state's strikers): its x on the board and its screen point.
striker_x=""
striker_screen=""
read_striker1() {
  ask '{"cmd": "state"}'
  striker_x=$(sed -E -n 's/.*"strikers":\[\{[^}]*"position":\[([^],]*),[^]]*\].*/\1/p' <<<"$answer")
  striker_screen=$(sed -E -n 's/.*"strikers":\[\{[^}]*"screen":\[([^],]*),([^]]*)\].*/\1 \2/p' \
    <<<"$answer" | awk '{ printf "%d %d", $1 + 0.5, $2 + 0.5 }')
  [[ -n "$striker_x" && -n "$striker_screen" ]] || fail "no striker in the state: $answer"
}

ask '{"cmd": "step", "frames": 1}'
window=""
until window=$(xdotool search --onlyvisible --name '^Quorvel$' 2>/dev/null | head -n 1) && [[ -n "$window" ]]; do
  out_of_time && fail "no window named Quorvel on $DISPLAY"
  ask '{"cmd": "step", "frames": 1}'
done

# A real pointer press and release at a window pixel. --sync waits until the server has moved
# the pointer, so the press lands where it is meant to.
pointer_to() { xdotool mousemove --window "$window" --sync "$1" "$2" || fail "xdotool mousemove $1 $2"; }
press() { xdotool mousedown 1 || fail "xdotool mousedown"; }
release() { xdotool mouseup 1 || fail "xdotool mouseup"; }
# A drag over a few frames, each move taken in by the game before the next.
drag() {
  local x0=$1 y0=$2 x1=$3 y1=$4 n=8 i
  pointer_to "$x0" "$y0"
  press
  ask '{"cmd": "step", "frames": 2}'
  for ((i = 1; i <= n; i++)); do
    pointer_to $((x0 + (x1 - x0) * i / n)) $((y0 + (y1 - y0) * i / n))
    ask '{"cmd": "step", "frames": 2}'
  done
  release
}

# The seat choice: the popup must be up and its button tappable before the tap.
await '{"cmd": "find", "object": "SameSideButton"}' '"interactable":true.*"visible":true' \
  "the seat choice did not come up"
ask '{"cmd": "step", "frames": 30}'  # the popup grows in
screen_of SameSideButton
pointer_to "$px" "$py"
press
ask '{"cmd": "step", "frames": 2}'
release
await '{"cmd": "find", "object": "WhichSidePopup"}' '"active":false' \
  "the seat popup stayed after a real tap on its button"
await '{"cmd": "state"}' '"turnPhase":"Aiming"' "player 1 was never given the striker"
[[ "$answer" == *'"currentPlayerTurn":"PLAYER_1"'* ]] || fail "the first turn is not player 1's: $answer"

# The striker's place on the baseline before the slider moves, and a picture of it there.
read_striker1
x_before=$striker_x
read -r sx sy <<<"$striker_screen"
ask "{\"cmd\": \"screenshot\", \"path\": \"$work/before.png\"}"

# The slider: its handle dragged 90 pixels to the right carries the striker along the baseline.
# It takes touches once the opening banner has gone.
await '{"cmd": "find", "object": "Slider1"}' '"interactable":true' "the slider never took touches"
screen_of Slider1/Handle
drag "$px" "$py" $((px + 90)) "$py"
await '{"cmd": "find", "object": "Slider1"}' '"value":0\.[0-9]*[1-9]' \
  "the slider did not move under a real drag of its handle"
read_striker1
x_after=$striker_x
read -r nx ny <<<"$striker_screen"
awk -v a="$x_before" -v b="$x_after" 'BEGIN { exit !(b > a + 0.1) }' ||
  fail "the striker did not follow the slider to the right: x $x_before -> $x_after"
ask "{\"cmd\": \"screenshot\", \"path\": \"$work/moved.png\"}"
# In the pictures of the window the striker has left its old place for the new one.
old_then=$("$probe_bin" "$work/before.png" "$sx" "$sy") || fail "cannot read $work/before.png"
old_now=$("$probe_bin" "$work/moved.png" "$sx" "$sy") || fail "cannot read $work/moved.png"
new_then=$("$probe_bin" "$work/before.png" "$nx" "$ny") || fail "cannot read $work/before.png"
new_now=$("$probe_bin" "$work/moved.png" "$nx" "$ny") || fail "cannot read $work/moved.png"
# The striker's centre at its new place has the colour its centre had at the old one.
awk -v a="$old_then" -v b="$new_now" 'BEGIN { split(a, p, " "); split(b, q, " ")
  for (i = 1; i <= 3; i++) if (p[i] - q[i] > 24 || q[i] - p[i] > 24) exit 1 }' ||
  fail "the striker's centre read $old_then at ($sx, $sy) and $new_now at ($nx, $ny) after the drag"
[[ "$old_then" != "$old_now" ]] || fail "the picture still shows the striker at ($sx, $sy)"
[[ "$new_then" != "$new_now" ]] || fail "the picture does not show the striker at ($nx, $ny)"

# The shot: the striker pulled straight back towards the player and let go.
drag "$nx" "$ny" "$nx" $((ny + 100))
await '{"cmd": "state"}' '"shots":[1-9]' "a real pull and release of the striker fired no shot"
await '{"cmd": "state"}' '"turnPhase":"Aiming"' "the shot never came to rest"
# A shot that pots nothing hands the striker over; one that pots keeps it.
[[ "$answer" == *'"currentPlayerTurn":"PLAYER_2"'* || "$answer" == *'"somethingPotted":true'* ]] ||
  fail "after the shot the turn is still player 1's with nothing potted: $answer"
ask "{\"cmd\": \"screenshot\", \"path\": \"$work/after.png\"}"
[[ -n "${SHOT_DIR:-}" ]] && cp "$work"/*.png "$SHOT_DIR"/
cmp -s "$work/moved.png" "$work/after.png" && fail "the window looks the same after the shot"

ask '{"cmd": "quit"}'
wait "$game_pid" 2>/dev/null
game_pid=""
echo "real window: a real tap, slider drag and shot played in $((SECONDS - started)) s on $DISPLAY"
