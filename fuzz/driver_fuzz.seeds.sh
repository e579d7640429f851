#!/usr/bin/env bash
# Seeds of driver_fuzz: the README's session (seat choice, a shot, the state), every command once,
# and numbers at the edges of their ranges.   fuzz/driver_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
cat >"$out/session" <<'S'
{"cmd": "wait", "seconds": 1}
{"cmd": "tap", "object": "SameSideButton"}
{"cmd": "wait", "seconds": 2}
{"cmd": "drag", "from": [270, 642], "to": [262, 742], "frames": 20}
{"cmd": "wait", "seconds": 2}
{"cmd": "state"}
S
cat >"$out/every" <<'S'
{"cmd": "step", "frames": 3}
{"cmd": "find", "object": "WhichSidePopup/Bg"}
{"cmd": "texts"}
{"cmd": "world_to_screen", "point": [0, 0, 0]}
{"cmd": "scene"}
{"cmd": "prefs_set", "key": "PlayerCoin", "type": "float", "value": 2150.5}
{"cmd": "prefs_get", "key": "PlayerCoin"}
{"cmd": "clock_advance", "seconds": 86400}
{"cmd": "focus", "value": false}
{"cmd": "pause", "value": true}
{"cmd": "pause", "value": false}
{"cmd": "back"}
{"cmd": "network", "value": "offline"}
{"cmd": "pointer", "phase": "down", "x": 270, "y": 642}
{"cmd": "pointer", "phase": "move", "x": 270, "y": 700}
{"cmd": "pointer", "phase": "up", "x": 270, "y": 700}
S
cat >"$out/edges" <<'S'
{"cmd": "drag", "from": [0, 0], "to": [0, 1e39]}
{"cmd": "pointer", "phase": "down", "x": -1000000, "y": 1000000}
{"cmd": "prefs_set", "key": "k", "type": "int", "value": 4294967297}
{"cmd": "prefs_set", "key": "k", "type": "float", "value": 1e300}
{"cmd": "step", "frames": 1e30}
S
