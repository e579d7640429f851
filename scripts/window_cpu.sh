#!/usr/bin/env bash
# Share of one core the game uses in a window with the board at rest, under a virtual display:
# starts a practice match, lets it settle, then samples the process's CPU time over a window of
# seconds. Usage: scripts/window_cpu.sh [seconds] (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" build/quorvel --mode practice --data-dir "$data" \
  >/dev/null 2>&1 &
runner=$!
pid=""
for _ in $(seq 50); do
  pid=$(pgrep -P "$runner" -f build/quorvel || true)
  [ -z "$pid" ] && pid=$(pgrep -f "build/quorvel --mode practice --data-dir $data" | head -1 || true)
  [ -n "$pid" ] && break
  sleep 0.2
done
[ -n "$pid" ] || { echo "window_cpu: the game did not start" >&2; exit 1; }
sleep 4  # the opening: the turn is handed out and the striker glides home
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks "$pid")
sleep "$secs"
t1=$(ticks "$pid")
kill "$pid" 2>/dev/null || true
wait "$runner" 2>/dev/null || true
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$secs" \
  'BEGIN { printf "cpu: %.1f %% of one core over %d s\n", 100 * (b - a) / hz / s, s }'
