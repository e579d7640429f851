#!/usr/bin/env bash
# Fuzzes the challenge layout loader with libFuzzer (clang, address + undefined sanitizers).
# The corpus starts from the shipped layouts, one line per seed, plus CRLF and multi-line seeds.
#   scripts/fuzz_levels.sh [seconds] [out-dir]      (defaults: 60, build-fuzz)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
out="${2:-$root/build-fuzz}"
mkdir -p "$out"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Wpedantic -Werror -I "$root" \
  "$root/fuzz/level_loader_fuzz.cpp" \
  "$root/game/levels/layout_parser.cpp" "$root/game/levels/layout_filter.cpp" \
  "$root/game/levels/level_generator.cpp" \
  "$root/engine/core/log.cpp" "$root/engine/core/random.cpp" \
  -o "$out/level_loader_fuzz"

corpus="$out/level_corpus"
seeds="$out/level_seeds"
rm -rf "$seeds"
mkdir -p "$corpus" "$seeds"
shipped="$root/resources/layouts/D11AUG2019_CARROM.txt"
n=0
while IFS= read -r line; do
  printf '%s\n' "$line" >"$seeds/line_$n"
  n=$((n + 1))
done <"$shipped"
head -n 5 "$shipped" | sed 's/$/\r/' >"$seeds/crlf"
printf '0:3.6:0:1\n\n1.5:3.6:-2:0,,0:3.6:0:2,\n' >"$seeds/mixed"

cat >"$out/level.dict" <<'DICT'
":"
","
"\x0a"
"\x0d\x0a"
"3.6"
"-"
"."
":1"
":0"
":2"
DICT

"$out/level_loader_fuzz" -max_total_time="$seconds" -max_len=4096 -dict="$out/level.dict" \
  -print_final_stats=1 "$corpus" "$seeds" 2>&1 | tee "$out/level_fuzz.log" | grep -E \
  '^#[0-9]+ +DONE|^stat::|ERROR|SUMMARY|crash-|leak-|timeout-' || true
if grep -qE 'ERROR|SUMMARY: |crash-|leak-|timeout-' "$out/level_fuzz.log"; then
  echo "fuzz_levels: findings, see $out/level_fuzz.log"
  exit 1
fi
echo "fuzz_levels: no findings in ${seconds}s"
