#!/usr/bin/env bash
# Seeds of level_loader_fuzz: every shipped layout line on its own, CRLF lines and a mix of empty
# lines and trailing commas.   fuzz/level_loader_fuzz.seeds.sh <seed-dir>
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seeds="$1"
shipped="$root/resources/layouts/D11AUG2019_CARROM.txt"
n=0
while IFS= read -r line; do
  printf '%s\n' "$line" >"$seeds/line_$n"
  n=$((n + 1))
done <"$shipped"
head -n 5 "$shipped" | sed 's/$/\r/' >"$seeds/crlf"
printf '0:3.6:0:1\n\n1.5:3.6:-2:0,,0:3.6:0:2,\n' >"$seeds/mixed"
# A good entry beside malformed ones: the line is refused whole.
printf '0:3.6:0:1,x:3.6:0:1,1:3.6\n1:3.6:1:0\n' >"$seeds/malformed"
