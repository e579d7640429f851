#!/usr/bin/env bash
# Seeds of referee_request_fuzz: a match started and shot at from both seats, every other request,
# a board loaded back, and lines that are no requests.   fuzz/referee_request_fuzz.seeds.sh <dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '%s\n' '{"cmd":"bands"}' '{"cmd":"new","match":"m","seed":7,"first":1,"freeStyle":true}' \
  '{"cmd":"shot","match":"m","seat":1,"place":0.2,"heading":3.5,"thrust":9000}' \
  '{"cmd":"shot","match":"m","seat":2,"place":-0.4,"heading":350,"thrust":14400}' >"$out/match"
printf '%s\n' '{"cmd":"new","match":"b","freeStyle":false}' '{"cmd":"skip","match":"b","seat":1}' \
  '{"cmd":"suggest","match":"b","seed":3}' '{"cmd":"forfeit","match":"b","seat":2,"reason":"inactivity"}' \
  '{"cmd":"board","match":"b"}' '{"cmd":"end","match":"b"}' '{"cmd":"quit"}' >"$out/others"
pucks='[0.5,0.5,true]'
for _ in $(seq 18); do pucks+=',[0.5,0.5,true]'; done
printf '%s\n' "{\"cmd\":\"load\",\"match\":\"l\",\"board\":{\"turn\":2,\"shotNo\":4,\"pucks\":[$pucks],\"queen\":\"waiting\",\"pucksWon\":[[1,2],[0,0]],\"over\":null}}" \
  '{"cmd":"shot","match":"l","seat":2,"place":1.35,"heading":360,"thrust":2880}' >"$out/load"
printf '%s\n' 'not json' '[1,2]' '{"cmd":5}' '{"cmd":"shot","match":"m","seat":"1"}' '' >"$out/junk"
