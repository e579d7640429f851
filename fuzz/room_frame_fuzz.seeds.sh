#!/usr/bin/env bash
# Seeds of room_frame_fuzz: the server's join, error and room-message frames, a bare message and
# a numbered one.   fuzz/room_frame_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '\x0a\x09GIIYDqvJk\x04none\x00' >"$out/join"
printf '\x0a\x09GIIYDqvJk\x04none\x00\x09\x03abc' >"$out/join-section"
printf '\x0b\xcd\x0c\x02\xa5gone.' >"$out/error"
printf '\x0d\xa4chat\x81\xa6smiley\x02' >"$out/chat"
printf '\x0d\xa4turn\x83\xa4seat\x01\xa6shotNo\x03\xabsecondsLeft\xcb\x40\x3e\x00\x00\x00\x00\x00\x00' >"$out/turn"
printf '\x0d\xa6resync' >"$out/bare"
printf '\x0d\xcc\xc8\x80' >"$out/numbered"
printf '\x12' >"$out/ping"
