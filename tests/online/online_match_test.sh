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
#      one back too late told it lost, the second seat played from its own side; then friends by
#      code: a wrong code and the right one typed into Play a friend, the match moved to another
#      device, a code of its own shared, run out, made anew and joined (window_match.py;
#      QUORVEL_SHOTS=dir keeps its pictures);
#   6. friends by code: a private room made by one headless client and played to its end with a
#      friend who typed its code (small letters, a space), refused for a third player, a wrong
#      code, a code that ran out (the maker told so) and one whose maker left, and malformed
#      private options refused before anything starts;
#   7. the same stored seat started in a second headless client takes the match over: the first
#      ends saying the match goes on on the other device, the second plays it to its end.
# Nothing is skipped: a missing node or server packages fail with the reason.
#
#   online_match_test.sh <quorvel binary> <online_room_live binary> [sections (default: 1 to 7)]
# (ctest runs all but 5 as online_match, and 5, which takes minutes of real time, as
# online_window_match)
set -uo pipefail
bin=$(realpath "$1")
live=$(realpath "$2")
sections=" ${3:-1 2 3 4 5 6 7} "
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

# start_server NAME HOLD_SECONDS [VAR=VALUE...]: sets $url
start_server() {
  local name=$1 hold=$2 port
  port=$(free_port)
  (cd "$root/server" && exec env PORT=$port HOST=127.0.0.1 MATCH_SEED=7 SEAT_HOLD_SECONDS=$hold \
    QUORVEL_BIN=$bin "${@:3}" node src/index.js >"$work/$name.log" 2>&1) &
  pids+=($!)
  for _ in $(seq 1 150); do
    grep -q '"event":"listening"' "$work/$name.log" 2>/dev/null && { url=ws://127.0.0.1:$port; return; }
    sleep 0.1
  done
  fail "the server $name did not start listening within 15 s"
}

# client NAME SEED [OPTIONS...]: a headless client in the background, its pid in $cpid; its data
# in NAME.data
client() {
  local name=$1 seed=$2
  mkdir -p "$work/$name.data"
  "$bin" --server "$url" --mode online --room 1 --autoplay --headless --seed "$seed" \
    --data-dir "$work/$name.data" "${@:3}" >>"$work/$name.out" 2>>"$work/$name.err" &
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
if mode == "refused":
    outs = outs[:1]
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
elif mode == "private":
    maker, friend = res
    need(len(ends) == 1 and ends[0]["reason"] == "score", "the server played one private match out")
    end = ends[0]
    need(maker["matchId"] == friend["matchId"] == end["match"], "both played the code's match")
    need(maker.get("private") and friend.get("private"), "both say the match was private")
    need({maker["seat"], friend["seat"]} == {1, 2}, "maker and friend held both seats")
    need(maker["winner"] == friend["winner"] == end["winner"], "the same winner as the referee's")
    need(maker["posBits"] == friend["posBits"] and maker["tallies"] == end["tallies"],
         "both hold the referee's end of the match")
    need(maker["disagreements"] == friend["disagreements"] == 0, "every shot agreed with the referee")
    print(f"online_match: private: code {maker.get('code')}, match {end['match']}, {end['shots']} shots, "
          f"winner {end['winner']}")
elif mode == "refused":
    # refused WANT OUT: the client's line says the server's words and it exited 1
    r = res[0]
    want = sys.argv[-1]
    need(r.get("error") == want, f"the refusal is the server's words: {want!r}")
    need("winner" not in r and r["shots"] == 0, "no match was played")
    print(f"online_match: refused as the server says: {want}")
elif mode == "takeover":
    old, new, other = res
    need(len(ends) == 1 and ends[0]["reason"] == "score", "the match went on to its end")
    end = ends[0]
    need(old.get("movedAway") is True and old.get("error") == "This match goes on on your other device",
         "the first client says the match goes on on the other device")
    need(old["matchId"] == new["matchId"] == other["matchId"] == end["match"], "one match throughout")
    need(new["seat"] == old["seat"] and new["reconnects"] >= 1, "the second client took the same seat")
    need(new["winner"] == other["winner"] == end["winner"] and new["posBits"] == other["posBits"],
         "the second client and the other player end the same, as the referee")
    moved = [json.loads(l) for l in open(log) if '"taken_over"' in l]
    need(len(moved) == 1, "the server logged one takeover")
    print(f"online_match: takeover: match {end['match']} moved from one client to the other, "
          f"{end['shots']} shots, winner {end['winner']}")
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
start_server window 5 PRIVATE_CODE_SECONDS=8
python3 "$root/tests/online/window_match.py" "$bin" "$url" "$work/window.log" 5 "$work" \
  "${QUORVEL_SHOTS:-}" 8 ||
  fail "the match in the game's window failed (see above)"
fi
# ---- 6. friends by code
# code_of NAME: the code the client printed first, once it did
code_of() {
  for _ in $(seq 1 200); do
    local c
    c=$(python3 -c 'import json,sys
for l in open(sys.argv[1]):
    if "privateCode" in l: print(json.loads(l)["privateCode"]); break' "$work/$1.out" 2>/dev/null)
    [[ -n $c ]] && { echo "$c"; return; }
    sleep 0.05
  done
  fail "$1 printed no code within 10 s"
}
# refused NAME WANT: the client exited 1 with the server's words WANT
refused() {
  wait "$cpid"
  local rc=$?
  ((rc == 1)) || fail "$1 exited with $rc, not 1"
  check refused "$work/$srv.log" "$work/$1.out" "$2"
}
if want 6; then
start_server private 60 PRIVATE_CODE_SECONDS=4
srv=private
# Malformed private options are refused before anything starts.
for args in "--private join --code 12" "--private join" "--code K7PX3M" "--private create --code K7PX3M" \
            "--private maybe"; do
  # shellcheck disable=SC2086
  "$bin" --server "$url" --mode online --autoplay --headless $args --data-dir "$work/bad.data" \
    >"$work/bad.out" 2>"$work/bad.err"
  rc=$?
  ((rc != 0)) || fail "'$args' was not refused"
  grep -q -- '--private\|--code' "$work/bad.err" || fail "'$args' was refused without saying why: $(cat "$work/bad.err")"
  [[ ! -s $work/bad.out ]] || fail "'$args' started a match"
done
"$bin" --server "$url" --mode online --private join --code 12 --autoplay --headless \
  --data-dir "$work/bad.data" 2>"$work/bad.err"
grep -qx "quorvel: --code must be a friend's code of 6 letters and digits (no 0, O, 1 or I), not '12'" \
  "$work/bad.err" || fail "a malformed code: $(cat "$work/bad.err")"
echo "online_match: malformed private options refused before anything started"
# Made, typed by a friend in small letters with a space, played to its end; a third is refused.
client m6 41 --private create; maker=$cpid
code=$(code_of m6)
typed="$(tr 'A-Z' 'a-z' <<<"${code:0:3}") ${code:3}"
client f6 42 --private join --code "$typed"; friend=$cpid
wait_playing f6
client t6 43 --private join --code "$code"
refused t6 "this room already has two players"
client w6 44 --private join --code "$([[ $code == 222222 ]] && echo 333333 || echo 222222)"
refused w6 "no room has this code: check it with your friend"
wait "$maker" || fail "the maker exited with $?"
wait "$friend" || fail "the friend exited with $?"
check private "$work/private.log" "$work/m6.out" "$work/f6.out"
# Made and never answered: the maker is told when it runs out, and the code is refused after.
client x6 45 --private create; maker=$cpid
code=$(code_of x6)
wait "$maker"
rc=$?
((rc == 1)) || fail "the maker whose code ran out exited with $rc"
python3 - "$work/x6.out" "$code" <<'PY' || fail "the maker was not told its code ran out"
import json, sys
r = json.loads(open(sys.argv[1]).read().splitlines()[-1])
sys.exit(0 if r.get("codeExpired") and r.get("error") == f"the code {sys.argv[2]} ran out before a friend joined" else 1)
PY
client e6 46 --private join --code "$code"
refused e6 "this code has expired: ask your friend for a new one"
# Made, and its maker went away before the friend came.
client y6 47 --private create; maker=$cpid
code=$(code_of y6)
wait_for y6 waiting
kill -9 "$maker"
wait "$maker" 2>/dev/null
for _ in $(seq 1 100); do grep -q '"event":"room_disposed"' "$work/private.log" && \
  [[ $(grep -c '"event":"room_disposed"' "$work/private.log") -ge 3 ]] && break; sleep 0.05; done
client l6 48 --private join --code "$code"
refused l6 "the friend who made this code left before you came"
fi

# ---- 7. the same seat started on another device takes the match over
if want 7; then
start_server takeover 60
pair a7 51 b7 52
wait_playing a7
sleep 1
# The second device: the first one's data, with its stored seat.
cp -r "$work/a7.data" "$work/c7.data"
client c7 51; p3=$cpid
wait "$p1"
rc=$?
((rc == 1)) || fail "the client whose seat was taken over exited with $rc, not 1"
wait "$p3" || fail "the client that took the seat over exited with $?"
wait "$p2" || fail "client b7 exited with $?"
check takeover "$work/takeover.log" "$work/a7.out" "$work/c7.out" "$work/b7.out"
fi
echo "online_match: sections${sections% } passed"
