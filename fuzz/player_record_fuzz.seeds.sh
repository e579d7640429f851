#!/usr/bin/env bash
# Seeds of player_record_fuzz: a whole record, one with a member missing, one of the wrong types,
# and numbers at the edges.   fuzz/player_record_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
rec='{"playerName":"Asha","guestName":"Guest1234","playerAvatar":"3","guestAvatar":"5","playerCoin":2000,"playerToken":0,"playerCurrentExp":12.5,"targetExp":100,"playerLevel":2}'
printf '%s' "$rec" >"$out/whole"
printf '%s' "${rec/\"playerLevel\":2/\"playerLevel\":2.5}" >"$out/level-fraction"
printf '%s' "${rec/\"playerCoin\":2000/\"playerCoin\":1e300}" >"$out/coin-huge"
printf '%s' "${rec/\"playerCoin\":2000/\"playerCoin\":\"2000\"}" >"$out/coin-text"
printf '%s' '{"playerName":"x"}' >"$out/partial"
printf '%s' '[1,2,3]' >"$out/array"
