#!/usr/bin/env python3
"""A real online match in the game's window, against the headless bot client, on a real server.

The game runs window-less with its automation driver on standard input (--headless --script -),
so this script plays it the way a person does: taps on the Online screen's cards and buttons, and
a drag on the striker for every shot of its own. Checked as it plays:
  - the room cards say the match is friendly (no fee, no prize) and no coins move;
  - the matchmaking screen searches, then names the real opponent;
  - after every shot, the pucks on the board stand exactly (bit for bit) where a referee of our
    own, fed the same shots from the same start, puts them, and the turn goes to the seat it says;
  - the match played out to its end, and the result screen saying who won as the referee does
    ("YOU WON!" or "YOU LOST.."), the bot ending the same way;
  - a window killed mid-match and started again within the hold is back in the same match and
    plays on; one started again after the hold is told "Match Lost! Due to Inactivity".
  - Home on the matchmaking screen before anyone came gives the seat up;
  - friends by code: "Play a friend" takes a typed code, says a wrong one is wrong in the server's
    words and closes on the back key; the right code (typed in small letters) seats the window in
    the headless client's private room, and the same seat started in another headless client
    moves the match there ("This match goes on on your other device"); a code of the window's own
    is shown, shared, runs out (the window says so), is made anew and brings the headless friend.

  window_match.py <quorvel> <server url> <server log> <hold seconds> <work dir> <shots dir or ""> \
    [code seconds of the server]
"""
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import time

BIN, URL, SERVER_LOG = sys.argv[1], sys.argv[2], sys.argv[3]
HOLD, WORK, SHOTS = float(sys.argv[4]), sys.argv[5], sys.argv[6]
CODE_SECONDS = float(sys.argv[7]) if len(sys.argv) > 7 else 600.0
procs = []


def fail(what):
    print(f"window_match: FAIL: {what}", file=sys.stderr)
    for p in procs:
        if p.poll() is None:
            p.kill()
    sys.exit(1)


class Game:
    """The game's window, driven through its automation driver."""

    def __init__(self, name):
        self.name = name
        self.data = os.path.join(WORK, name + ".data")
        os.makedirs(self.data, exist_ok=True)
        self.p = subprocess.Popen(
            [BIN, "--headless", "--script", "-", "--server", URL, "--data-dir", self.data],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE,
            stderr=open(os.path.join(WORK, name + ".err"), "a"), text=True)
        procs.append(self.p)

    def cmd(self, **c):
        try:
            self.p.stdin.write(json.dumps(c) + "\n")
            self.p.stdin.flush()
        except BrokenPipeError:
            fail(f"{self.name} went away")
        line = self.p.stdout.readline()
        if not line:
            fail(f"{self.name} exited at {c}")
        return json.loads(line)

    def wait(self, seconds):
        self.cmd(cmd="wait", seconds=seconds)

    def texts(self):
        return [t["text"] for t in self.cmd(cmd="texts").get("texts", [])]

    def text_of(self, name):
        for t in self.cmd(cmd="texts").get("texts", []):
            if t["object"] == name:
                return t["text"]
        return None

    def shown(self, name):
        r = self.cmd(cmd="find", object=name)
        return r.get("ok") and r.get("active") and r.get("visible", True)

    def tap(self, name):
        r = self.cmd(cmd="tap", object=name)
        if not r.get("ok"):
            fail(f"{self.name}: tap {name}: {r}")
        self.wait(0.5)

    def state(self):
        return self.cmd(cmd="state").get("state")

    def until(self, what, seconds, test):
        end = time.time() + seconds
        while time.time() < end:
            v = test()
            if v:
                return v
            self.wait(0.25)
        fail(f"{self.name}: {what} within {seconds} s")

    def shot(self, path):
        if SHOTS:
            self.cmd(cmd="screenshot", path=os.path.join(SHOTS, path))

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait()

    def quit(self):
        try:
            self.p.stdin.write(json.dumps({"cmd": "quit"}) + "\n")
            self.p.stdin.flush()
        except BrokenPipeError:
            pass
        self.p.wait(timeout=30)


def bot(name, seed, *extra):
    data = os.path.join(WORK, name + ".data")
    os.makedirs(data, exist_ok=True)
    p = subprocess.Popen([BIN, "--server", URL, "--mode", "online", "--room", "1", "--autoplay",
                          "--headless", "--seed", str(seed), "--data-dir", data, *extra],
                         stdout=open(os.path.join(WORK, name + ".out"), "a"),
                         stderr=open(os.path.join(WORK, name + ".err"), "a"))
    procs.append(p)
    return p


class Referee:
    """Our own referee, fed the same match: what the board must show."""

    def __init__(self):
        self.p = subprocess.Popen([BIN, "--referee"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True)
        procs.append(self.p)

    def ask(self, req):
        self.p.stdin.write(json.dumps(req) + "\n")
        self.p.stdin.flush()
        return json.loads(self.p.stdout.readline())

    def board_after(self, online, base=None):
        """The board after every turn the game was sent, played from the match's start (or from
        `base`, the board a window came back to)."""
        self.ask({"cmd": "end", "match": "w"})
        if base:
            b = self.ask({"cmd": "load", "match": "w", "board": base})
        else:
            b = self.ask({"cmd": "new", "match": "w", "seed": online["seed"],
                          "first": online["first"]})
        if not b.get("ok"):
            fail(f"referee: {b}")
        for s in online["shots"]:
            if "skip" in s:
                b = self.ask({"cmd": "skip", "match": "w", "seat": s["skip"]})
            else:
                b = self.ask({"cmd": "shot", "match": "w", "seat": s["seat"], "place": s["place"],
                              "heading": s["heading"], "thrust": s["thrust"]})
            if not b.get("ok"):
                fail(f"referee refused a shot the server judged: {s}: {b}")
        return b["board"]


def bits(v):
    return "%08x" % struct.unpack("<I", struct.pack("<f", v))[0]


def board_shown(state):
    """Every puck in play on the board as the player sees it: index -> (x bits, z bits)."""
    out = {}
    for i, c in enumerate(state["coins"]):
        if c["visible"] and c["isCoinActive"]:
            out[i] = (bits(c["position"][0]), bits(c["position"][2]))
    return out


def board_of(referee_board):
    hexes = referee_board["posBits"]
    out = {}
    for i, (_, _, in_play) in enumerate(referee_board["pucks"]):
        if in_play:
            out[i] = (hexes[16 * i:16 * i + 8], hexes[16 * i + 8:16 * i + 16])
    return out


def open_rooms(g, first_run=True):
    g.until("the home screen", 30, lambda: g.shown("OnlineCard") or g.shown("SkipButton"))
    if g.shown("SkipButton"):
        g.tap("SkipButton")
    g.tap("OnlineCard")


def my_turn_shot(g, st, pull):
    """A drag on our striker when it waits on its baseline for us: True if one was made."""
    o = st["online"]
    me = o["seat"]
    s = st["strikers"][me - 1]
    if (st["turnPhase"] != "Aiming" or st["currentPlayerTurn"] != f"PLAYER_{me}" or
            not s["isStrikerRested"] or s["isMouseDown"] or "screen" not in s):
        return False
    x, y = s["screen"]
    # Straight back from the board (down the screen: each seat sees its own baseline at the
    # bottom), a little to one side so the shots differ.
    r = g.cmd(cmd="drag", **{"from": [x, y], "to": [x + 6 * (len(o["shots"]) % 5 - 2), y + pull],
                             "frames": 20})
    if not r.get("ok"):
        fail(f"drag: {r}")
    return True


def coins_stored(g):
    r = g.cmd(cmd="prefs_get", key="PlayerCoin")
    if not r.get("ok") or r.get("missing"):
        fail(f"the stored coins cannot be read: {r}")
    return r["value"]


# ---------------------------------------------------------------- 1. a real match, won
ref = Referee()
g = Game("window1")
g.cmd(cmd="prefs_set", key="PlayerCoin", type="float", value=1234.0)
g.cmd(cmd="prefs_set", key="tutorialShown", type="string", value="1")
open_rooms(g)
texts = g.texts()
if "Friendly: no entry fee" not in texts or "No prize" not in texts:
    fail(f"the room cards do not say the match is friendly: {texts}")
if any(t.startswith("Entry: ") or t.startswith("Winning: ") for t in texts):
    fail(f"a room card still shows a fee or a prize: {texts}")
coins_before = coins_stored(g)


def server_events(kind):
    return [json.loads(l) for l in open(SERVER_LOG) if f'"event":"{kind}"' in l]


# Home before anyone comes: the seat is given up and the rooms are back.
g.tap("PlayRoomButton1")
g.until("the searching view", 10, lambda: "FINDING OPPONENT" in g.texts())
g.until("a seat taken", 10, lambda: server_events("joined"))
g.tap("FindingHomeButton")
g.until("the seat given up", 10, lambda: server_events("left"))
if "FINDING OPPONENT" in g.texts():
    fail("Home left the matchmaking screen up")
if not g.shown("PlayRoomButton1"):
    g.tap("OnlineCard")
g.until("the rooms again", 10, lambda: g.shown("PlayRoomButton1"))
print("window_match: Home on the matchmaking screen gave the seat up")
g.tap("PlayRoomButton1")
g.until("the searching view", 10, lambda: "FINDING OPPONENT" in g.texts())
g.wait(1.5)
g.shot("matchmaking.png")
if g.state():
    fail("the match started with nobody in the other seat")
b1 = bot("bot1", 11)
g.until("the opponent found", 30, lambda: "OPPONENT FOUND" in g.texts())
if not any(t.startswith("Bot") for t in g.texts()):
    fail(f"the matchmaking screen does not name the real opponent: {g.texts()}")
g.shot("opponent_found.png")
st = g.until("the board of the real match", 15, lambda: (lambda s: s and "online" in s and s)(g.state()))
me = st["online"]["seat"]
print(f"window_match: seat {me} of match {st['online']['matchId']}")

judged = 0
mine = theirs = 0
checked = 0
deadline = time.time() + 420
end = None
while time.time() < deadline:
    st = g.state()
    if not st or "online" not in st:
        fail("the board went away mid-match")
    o = st["online"]
    if o["shotsJudged"] > judged and st["turnPhase"] in ("HandingOver", "Aiming", "Over"):
        judged = o["shotsJudged"]
        # The board as the referee of our own plays the same match.
        expect = ref.board_after({"seed": o["seed"], "first": o["first"],
                                  "shots": o["shots"][:judged]})
        shown = board_shown(st)
        if shown != board_of(expect):
            diff = {i: (shown.get(i), board_of(expect).get(i))
                    for i in set(shown) | set(board_of(expect))
                    if shown.get(i) != board_of(expect).get(i)}
            fail(f"after turn {judged} the board is not the referee's: {diff}")
        if o["posBits"] != expect["posBits"]:
            fail(f"after turn {judged} the board held is not the referee's")
        last = o["shots"][judged - 1]
        if "seat" in last:
            if last["seat"] == me:
                mine += 1
            else:
                theirs += 1
        checked += 1
        if expect["over"]:
            end = expect["over"]
            break
        # The turn goes to the seat the referee says, once the hand-over has run.
        want = f"PLAYER_{expect['turn']}"
        st2 = g.until("the next turn given", 10,
                      lambda: (lambda s: s if s and (s["turnPhase"] == "Aiming" or
                                                     s["online"]["shotsJudged"] > judged)
                               else None)(g.state()))
        if st2["turnPhase"] == "Aiming" and st2["online"]["shotsJudged"] == judged and \
                st2["currentPlayerTurn"] != want:
            fail(f"after turn {judged} the turn went to {st2['currentPlayerTurn']}, not {want}")
        if mine == 1 and theirs >= 1 and SHOTS and not os.path.exists(
                os.path.join(SHOTS, "real_match.png")):
            g.shot("real_match.png")
        continue
    if not my_turn_shot(g, st, 110 + 10 * (judged % 4)):
        g.wait(0.25)
if not end:
    fail(f"the match was not played out in time ({checked} turns checked)")
if mine < 2 or theirs < 2:
    fail(f"too few shots of each side: {mine} ours, {theirs} theirs")
print(f"window_match: the match played out: {checked} turns checked bit for bit against the "
      f"referee ({mine} by the window's drags, {theirs} by the bot), winner seat {end['winner']}")

# The result screen says who won, as the referee does; nothing was staked or paid.
verdict = "YOU WON!" if end["winner"] == me else "YOU LOST.."
g.until(f"the result screen saying {verdict}", 15, lambda: verdict in g.texts())
if "GAME COMPLETE" not in g.texts():
    fail(f"the result screen has no title: {g.texts()}")
g.wait(1.0)
g.shot("result_score.png")
if coins_stored(g) != coins_before:
    fail(f"a friendly match moved coins: {coins_before} -> {coins_stored(g)}")
b1.wait(timeout=60)
res = json.loads(open(os.path.join(WORK, "bot1.out")).read().splitlines()[-1])
if res.get("winner") != end["winner"] or res.get("posBits") != expect["posBits"]:
    fail(f"the bot's end of the match is not the window's: {res}")
g.quit()
print(f"window_match: the result screen said {verdict}; the bot ended the same; no coins moved")

# ---------------------------------------------------------------- 2. back in, then away too long
# The headless client waits in the room first, so the window takes the second seat: the board
# seen from the other side, and its drags made from there.
b2 = bot("bot2", 12)
g = Game("window2")
g.cmd(cmd="prefs_set", key="tutorialShown", type="string", value="1")
open_rooms(g)
g.until("the headless client waiting", 20, lambda: "waiting" in open(os.path.join(WORK, "bot2.err")).read())
g.tap("PlayRoomButton1")
st = g.until("the board of the real match", 30,
             lambda: (lambda s: s and "online" in s and s)(g.state()))
if st["online"]["seat"] != 2:
    fail(f"the window came second but holds seat {st['online']['seat']}")
end_at = time.time() + 90
while time.time() < end_at:
    st = g.state()
    o = st["online"]
    if o["shotsJudged"] >= 2 and st["turnPhase"] in ("HandingOver", "Aiming") and \
            any(x.get("seat") == 2 for x in o["shots"][:o["shotsJudged"]]):
        expect = ref.board_after(o)
        if board_shown(st) != board_of(expect):
            fail("from the second seat, the board is not the referee's")
        g.shot("real_match_seat2.png")
        break
    if not my_turn_shot(g, st, 115):
        g.wait(0.25)
else:
    fail("the window in the second seat played no shot")
print("window_match: from the second seat, its drags played and the board the referee's")
match_id = st["online"]["matchId"]
g.kill()  # the window is gone mid-match; its seat is in its store
g = Game("window2")
st = g.until("the board of the same match again", HOLD + 10,
             lambda: (lambda s: s and "online" in s and s)(g.state()))
if st["online"]["matchId"] != match_id:
    fail(f"the restarted window is in match {st['online']['matchId']}, not {match_id}")
held = st["online"]["posBits"]
shown = board_shown(st)
want = {i: (held[16 * i:16 * i + 8], held[16 * i + 8:16 * i + 16]) for i in shown}
if shown != want:
    fail("the restarted window does not show the server's board")
# The match goes on from there: the next turn ends where the referee puts it too, played from
# the board the window came back to.
base = st["online"]["board"]
base_judged = st["online"]["shotsJudged"]
end_at = time.time() + 60
while time.time() < end_at:
    st = g.state()
    o = st["online"]
    if o.get("end"):
        fail("the match ended before a turn was played after coming back")
    if o["shotsJudged"] > base_judged and st["turnPhase"] in ("HandingOver", "Aiming"):
        expect = ref.board_after(o, base)
        if board_shown(st) != board_of(expect) or o["posBits"] != expect["posBits"]:
            fail(f"after coming back, turn {o['shotsJudged']} is not the referee's board")
        break
    if not my_turn_shot(g, st, 120):
        g.wait(0.25)
else:
    fail("no turn was played after coming back")
print(f"window_match: the window killed mid-match was back in match {match_id} and played on")
g.kill()
time.sleep(HOLD + 3)
g = Game("window2")
g.until("the inactivity result", 30, lambda: "Match Lost! Due to Inactivity" in g.texts())
g.wait(1.0)
g.shot("result_inactivity.png")
if "YOU WON!" in g.texts():
    fail("the window that stayed away was told it won")
g.quit()
b2.wait(timeout=60)
res = json.loads(open(os.path.join(WORK, "bot2.out")).read().splitlines()[-1])
if res.get("reason") != "inactivity" or res.get("winner") != res.get("seat"):
    fail(f"the bot that stayed did not win by inactivity: {res}")
print("window_match: the window that came back too late was told \"Match Lost! Due to Inactivity\"")


# ---------------------------------------------------------------- 3. a friend's code, then moved
def code_of(name):
    """The code a headless client printed, once it did."""
    path = os.path.join(WORK, name + ".out")
    end = time.time() + 15
    while time.time() < end:
        for line in open(path).read().splitlines() if os.path.exists(path) else []:
            if "privateCode" in line:
                return json.loads(line)["privateCode"]
        time.sleep(0.05)
    fail(f"{name} printed no code")


def result_of(name):
    return json.loads(open(os.path.join(WORK, name + ".out")).read().splitlines()[-1])


g = Game("window3")
g.cmd(cmd="prefs_set", key="tutorialShown", type="string", value="1")
open_rooms(g)
g.tap("FriendButton")
g.until("the Play a friend popup", 5, lambda: g.shown("FriendPopup"))
g.tap("CodeInput")
g.cmd(cmd="type", text="zzzz22")
g.tap("JoinCodeButton")
g.until("a wrong code refused in the server's words", 10,
        lambda: "no room has this code: check it with your friend" in g.texts())
g.shot("friend_refused.png")
g.cmd(cmd="back")
g.wait(0.5)
if g.shown("FriendPopup") or not g.shown("PlayRoomButton1"):
    fail("the back key did not close the Play a friend popup alone")
print("window_match: a wrong code was refused in the server's words; the back key closed the popup")
maker = bot("friend3", 61, "--private", "create")
code = code_of("friend3")
g.tap("FriendButton")
g.until("the Play a friend popup", 5, lambda: g.shown("FriendPopup"))
g.tap("CodeInput")
g.cmd(cmd="type", text=code[:3].lower() + " " + code[3:].lower(), backspaces=12)
g.tap("JoinCodeButton")
g.until("the friend named", 15, lambda: "OPPONENT FOUND" in g.texts() and "Bot61" in g.texts())
st = g.until("the board of the friend's match", 15,
             lambda: (lambda s: s and "online" in s and s)(g.state()))
print(f"window_match: the code {code}, typed in small letters, seated the window in its friend's "
      f"match {st['online']['matchId']}")
# The same seat started on another device takes the match over.
g.wait(1.0)
shutil.copytree(os.path.join(WORK, "window3.data"), os.path.join(WORK, "device3.data"))
other = bot("device3", 62)
# The status line and the title come in over a few frames: both are waited for.
g.until("the match moved to the other device", 20,
        lambda: (lambda t: "This match goes on on your other device" in t and "MATCH MOVED" in t)(g.texts()))
if "MATCH MOVED" not in g.texts() or "YOU LOST.." in g.texts() or "YOU WON!" in g.texts():
    fail(f"the moved match's result screen: {g.texts()}")
g.wait(1.0)
g.shot("result_moved.png")
maker.wait(timeout=120)
other.wait(timeout=120)
a, b = result_of("friend3"), result_of("device3")
if a.get("matchId") != b.get("matchId") or a.get("winner") != b.get("winner") or \
        b.get("seat") != st["online"]["seat"] or a.get("reason") != "score":
    fail(f"the match did not go on to its end on the other device: {a} {b}")
g.quit()
print("window_match: the seat started on another device moved the match there, which played it "
      "to its end; the window said so")

# ---------------------------------------------------------------- 4. a code of its own
g = Game("window4")
g.cmd(cmd="prefs_set", key="tutorialShown", type="string", value="1")
open_rooms(g)
g.tap("FriendButton")
g.until("the Play a friend popup", 5, lambda: g.shown("FriendPopup"))
g.tap("MakeCodeButton")
first = g.until("a code on the matchmaking screen", 10, lambda: g.text_of("CodeText"))
g.tap("ShareCodeButton")
if "Sharing is not available" not in g.texts():
    fail(f"the share said nothing: {g.texts()}")
g.shot("code.png")
g.until("the code running out", CODE_SECONDS + 10, lambda: "CODE EXPIRED" in g.texts())
if not any(first in t and "ran out" in t for t in g.texts()):
    fail(f"the window does not say its code ran out: {g.texts()}")
g.shot("code_expired.png")
g.tap("NewCodeButton")
second = g.until("a new code", 10, lambda: (lambda c: c if c and c != first else None)(
    g.text_of("CodeText")))
friend = bot("friend4", 63, "--private", "join", "--code", second)
g.until("the friend named", 15, lambda: "OPPONENT FOUND" in g.texts() and "Bot63" in g.texts())
g.until("the board of the window's own private match", 15,
        lambda: (lambda s: s and "online" in s and s)(g.state()))
g.wait(1.0)
g.tap("PauseButton")
g.tap("PauseHomeButton")
friend.wait(timeout=60)
r = result_of("friend4")
if r.get("reason") != "forfeit" or r.get("winner") != r.get("seat") or not r.get("private"):
    fail(f"the friend did not win the private match the window left: {r}")
g.quit()
print(f"window_match: the window's code {first} was shared and ran out, the new code {second} "
      f"brought the friend, and leaving gave them the match")
ref.p.stdin.write('{"cmd":"quit"}\n')
ref.p.stdin.flush()

