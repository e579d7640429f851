#!/usr/bin/env bash
# Real online matches end to end: starts the game server (server/) on loopback with the referee of
# this build, then
#   1. two headless clients play a seeded match to its end through it: both end on the same
#      result, the same board bit for bit, as the referee's end of the match, with every shot they
#      ran themselves agreeing with the referee's board; played again, it ends the same way;
#   2. the transport's live tests (online_room_live) against the same server;
#   3. a client killed mid-match and started again within the seat hold continues the same match;
#   4. a client that stays away past the hold loses by inactivity, and says so when it returns;
#   5. the game's own window (window-less, driven by its automation driver like a person) plays a
#      real match against a headless client: friendly room cards, the matchmaking screen, its
#      drags on the striker, the board bit for bit on a referee of our own after every shot and
#      the turn to the seat it names, the result screens, a killed window back in its match and
#      one back too late told it lost, the second seat played from its own side (window_match.py;
#      QUORVEL_SHOTS=dir keeps its pictures).
# Nothing is skipped: a missing node or server packages fail with the reason.
#
#   online_match_test.sh <quorvel binary> <online_room_live binary> [sections (default: 1 2 3 4 5)]
# (ctest runs 1 to 4 as online_match and 5, which takes minutes of real time, as online_window_match)
set -uo pipefail
bin=$(realpath "$1")
live=$(realpath "$2")
sections=" ${3:-1 2 3 4 5} "
want() { [[ $sections == *" $1 "* ]]; }
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvel-online-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "online_match: FAIL: $*" >&2
  for f in "$work"/*.log "$work"/*.out "$work"/*.err; do
    [[ -s $f ]] || continue
    echo "----- $(basename "$f") (last lines)" >&2
    tail -n 15 "$f" >&2
  done
  exit 1
}

command -v node >/dev/null ||
  fail "node is not installed: the game server needs Node 20 or later (see server/ and README)"
major=$(node -p 'process.versions.node.split(".")[0]')
((major >= 20)) || fail "node $(node --version) is too old: the game server needs Node 20 or later"
if [[ ! -d $root/server/node_modules/@colyseus/core ]]; then
  echo "online_match: installing the server's packages (npm ci in server/)"
  (cd "$root/server" && npm ci --no-audit --no-fund >"$work/npm.log" 2>&1) ||
    fail "npm ci in server/ failed (see npm.log above)"
fi

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

# start_server NAME HOLD_SECONDS: sets $url
start_server() {
  local name=$1 hold=$2 port
  port=$(free_port)
  (cd "$root/server" && PORT=$port HOST=127.0.0.1 MATCH_SEED=7 SEAT_HOLD_SECONDS=$hold \
    QUORVEL_BIN=$bin exec node src/index.js >"$work/$name.log" 2>&1) &
  pids+=($!)
  for _ in $(seq 1 150); do
    grep -q '"event":"listening"' "$work/$name.log" 2>/dev/null && { url=ws://127.0.0.1:$port; return; }
    sleep 0.1
  done
  fail "the server $name did not start listening within 15 s"
}

# client NAME SEED: a headless client in the background, its pid in $cpid; its data in NAME.data
client() {
  local name=$1 seed=$2
  mkdir -p "$work/$name.data"
  "$bin" --server "$url" --mode online --room 1 --autoplay --headless --seed "$seed" \
    --data-dir "$work/$name.data" >>"$work/$name.out" 2>>"$work/$name.err" &
  cpid=$!
  pids+=($cpid)
}

wait_for() {  # wait_for NAME STATE: until the client's session reaches the state
  for _ in $(seq 1 200); do
    grep -q "online: $2" "$work/$1.err" 2>/dev/null && return
    sleep 0.05
  done
  fail "$1 was not $2 within 10 s"
}
wait_playing() { wait_for "$1" playing; }
# pair NAME1 SEED1 NAME2 SEED2: the first takes seat 1 (it waits in the room before the second
# comes), so a seeded match is the same match every time; pids in $p1 $p2
pair() {
  client "$1" "$2"; p1=$cpid
  wait_for "$1" waiting
  client "$3" "$4"; p2=$cpid
}

# check.py SERVERLOG OUT... with the checks as arguments: prints what it compared
check() { python3 - "$@" <<'PY' || exit 1
import json, sys
mode, log, outs = sys.argv[1], sys.argv[2], sys.argv[3:]
def last_line(path):
    lines = [l for l in open(path).read().splitlines() if l.strip()]
    if not lines:
        sys.exit(f"online_match: FAIL: {path} printed no result")
    return json.loads(lines[-1])
res = [last_line(p) for p in outs]
ends = [json.loads(l) for l in open(log) if '"match_end"' in l]
def need(cond, what):
    if not cond:
        print(f"online_match: FAIL ({mode}): {what}", file=sys.stderr)
        for p, r in zip(outs, res): print(f"  {p}: {json.dumps(r)}", file=sys.stderr)
        for e in ends: print(f"  server: {json.dumps(e)}", file=sys.stderr)
        sys.exit(1)
if mode in ("full", "rejoin"):
    a, b = res
    need(len(ends) == 1, "the server ended exactly one match")
    end = ends[0]
    need(a["matchId"] == b["matchId"] == end["match"], "both clients played the server's match")
    need({a["seat"], b["seat"]} == {1, 2}, "the clients held both seats")
    need(a["winner"] == b["winner"] == end["winner"], "the same winner as the referee's")
    need(a["reason"] == b["reason"] == end["reason"] == "score", "the match was played out")
    need(a["tallies"] == b["tallies"] == end["tallies"], "the same tallies as the referee's")
    need(a["posBits"] == b["posBits"], "both clients hold the same board")
    for r in res:
        need(r["disagreements"] == 0, "every shot a client ran agreed with the referee")
        need(r.get("ownPosBits") == r["posBits"], "a client's own run of the last shot is the referee's board")
    if mode == "full":
        need(a["checked"] == b["checked"] == end["shots"], "each client ran every shot of the match")
    else:
        need(max(a["reconnects"], b["reconnects"]) >= 1, "the restarted client took its seat back")
    print(f"online_match: {mode}: match {end['match']}, {end['shots']} shots, winner {end['winner']}, "
          f"tallies {end['tallies']}, shot round trip p50 {a['rttMs']['p50']:.1f} ms p99 {a['rttMs']['p99']:.1f} ms")
elif mode == "away":
    stayer, returner = res
    need(len(ends) == 1 and ends[0]["reason"] == "inactivity", "the server ended the match by inactivity")
    need(stayer["reason"] == "inactivity" and stayer["winner"] == stayer["seat"], "the player who stayed won")
    need(returner.get("lost") == "Match Lost! Due to Inactivity", "the returning player is told it lost")
    need(returner["seat"] == 3 - stayer["seat"], "the returning player knew its seat from the store")
    print(f"online_match: away: match {ends[0]['match']} lost by inactivity, the returner told so")
PY
}

# ---- 1. a whole seeded match, twice: the same match both times
if want 1; then
start_server main 60
main_url=$url
pair a1 11 b1 12
wait "$p1" || fail "client a1 exited with $?"
wait "$p2" || fail "client b1 exited with $?"
check full "$work/main.log" "$work/a1.out" "$work/b1.out"
start_server again 60
pair a2 11 b2 12
wait "$p1" || fail "client a2 exited with $?"
wait "$p2" || fail "client b2 exited with $?"
check full "$work/again.log" "$work/a2.out" "$work/b2.out"
python3 - "$work/a1.out" "$work/a2.out" <<'PY' || fail "the seeded match ended differently the second time"
import json, sys
a, b = (json.loads(open(p).read().splitlines()[-1]) for p in sys.argv[1:])
keys = ("seat", "winner", "reason", "tallies", "posBits", "shots")
sys.exit(0 if all(a[k] == b[k] for k in keys) else 1)
PY
echo "online_match: the seeded match ended the same way twice"
fi

# ---- 2. the transport against the same server
if want 2; then
[[ -n ${main_url:-} ]] || { start_server main 60; main_url=$url; }
QUORVEL_TEST_SERVER=$main_url "$live" >"$work/live.out" 2>"$work/live.err" ||
  fail "the live transport tests failed: $(grep -E 'FAILED|Failure' "$work/live.out" | head -5)"
echo "online_match: live transport tests passed ($(grep -c '\[       OK \]' "$work/live.out") tests)"
fi

# ---- 3. killed mid-match, back within the hold: the same match goes on
if want 3; then
start_server rejoin 60
pair a3 21 b3 22
wait_playing a3
sleep 1.5
kill -9 "$p1"
wait "$p1" 2>/dev/null
sleep 1
client a3 21; p1=$cpid
wait "$p1" || fail "the restarted client a3 exited with $?"
wait "$p2" || fail "client b3 exited with $?"
check rejoin "$work/rejoin.log" "$work/a3.out" "$work/b3.out"
fi

# ---- 4. away past the hold: lost by inactivity
if want 4; then
start_server away 3
pair a4 31 b4 32
wait_playing a4
kill -9 "$p1"
wait "$p1" 2>/dev/null
wait "$p2" || fail "client b4 exited with $?"
client a4 31; p1=$cpid
wait "$p1" || fail "the returning client a4 exited with $?"
check away "$work/away.log" "$work/b4.out" "$work/a4.out"
fi

# ---- 5. a real match in the game's window
if want 5; then
start_server window 5
python3 "$root/tests/online/window_match.py" "$bin" "$url" "$work/window.log" 5 "$work" \
  "${QUORVEL_SHOTS:-}" ||
  fail "the match in the game's window failed (see above)"
fi
echo "online_match: sections${sections% } passed"
