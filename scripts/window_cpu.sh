#!/usr/bin/env bash
# Share of one core the game uses in a window with the board at rest, under a virtual display:
# starts a practice match, lets it settle, then samples the process's CPU time over a number of
# seconds. Usage: scripts/window_cpu.sh [seconds] (default 10). Needs Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
data=$(mktemp -d)
display=:$((200 + RANDOM % 500))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
sleep 1
DISPLAY=$display build/quorvel --mode practice --data-dir "$data" >/dev/null 2>&1 &
game=$!
sleep 5  # start-up and the opening: the turn is handed out and the striker glides home
ticks() { awk '{print $14 + $15}' "/proc/$game/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$secs"
t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" \
  'BEGIN { printf "cpu: %.1f %% of one core over %d s\n", 100 * (b - a) / hz / s, s }'
