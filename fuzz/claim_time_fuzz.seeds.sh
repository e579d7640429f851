#!/usr/bin/env bash
# Seeds of claim_time_fuzz: never claimed, a claim of today as the game writes it, plain ticks as
# an older or hand-made value holds, the first and last moments of the stored form, a kind the
# game never writes, and text that is no number.   fuzz/claim_time_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '%s' '0' >"$out/never"
printf '%s' '-8573175252854775808' >"$out/today"
printf '%s' '630822816000000000' >"$out/plain"
printf '%s' '-9223372036854775808' >"$out/year-one"
printf '%s' '-6067993060854775809' >"$out/year-9999"
printf '%s' '4611686018427387904' >"$out/other-kind"
printf '%s' '-1' >"$out/both-kinds"
printf '%s' '99999999999999999999' >"$out/too-long"
printf '%s' 'not a time' >"$out/words"
