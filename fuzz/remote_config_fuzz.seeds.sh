#!/usr/bin/env bash
# Seeds of remote_config_fuzz: the game's keys with usable values, values of every JSON type, and
# files that are no object.   fuzz/remote_config_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '%s' '{"s3": "0", "e3": "1", "l3": "4", "cf3": "3", "ocf3": 5}' >"$out/usable"
printf '%s' '{"cf3": [1, 2], "ocf3": {"a": 1}, "s3": 12345678901234567890, "e3": true, "l3": null}' >"$out/types"
printf '%s' '{"cf3": 1e400, "ocf3": -0.0, "s3": "\u0000", "e3": 3.5e-320}' >"$out/numbers"
printf '%s' '[1, 2]' >"$out/array"
printf '%s' '{"cf3": 4' >"$out/cut"
