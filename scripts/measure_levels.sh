#!/usr/bin/env bash
# How many shipped challenge levels the computer's search clears: every level is played headless
# with --autoplay on three seeds, each run on a fresh data folder; a level counts as cleared when
# any seed wins it within its lives.
#   scripts/measure_levels.sh [build-dir] [levels]   (default: build, every shipped level)
# Prints one line per level (level, targets, seeds won, shots per seed) and a summary line.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
layouts="$root/resources/layouts/D11AUG2019_CARROM.txt"
shipped=$(( $(grep -c . "$layouts") - 1 ))
levels="${2:-$shipped}"
(( levels > shipped )) && levels=$shipped
seeds=(1 2 3)
jobs="$(nproc)"

if [[ ! -x "$build/quorvel" ]]; then
  echo "measure_levels: $build/quorvel is not built" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Targets of level N: the black (type 1) and white (type 0) entries of non-empty line N + 1.
grep . "$layouts" | awk -F, '{n = 0; for (i = 1; i <= NF; i++) if ($i ~ /:[01]$/) n++; print n}' >"$work/targets"

run() {
  local level="$1" seed="$2" dir
  dir="$(mktemp -d "$work/run.XXXXXX")"
  local out
  out="$("$build/quorvel" --headless --mode challenge --level "$level" --seed "$seed" --autoplay \
    --data-dir "$dir" 2>/dev/null | tail -n 1 || true)"
  rm -rf "$dir"
  local won=0 shots=?
  [[ "$out" == *'"wonIndex":"PLAYER_1"'* ]] && won=1
  # The match's own shot count: the per-player "shots" inside p1Shots and p2Shots are scored
  # shots, which a challenge never scores, so they are dropped before the match.
  local flat
  flat="$(sed -E 's/"p[12]Shots":\{[^}]*\},?//g' <<<"$out")"
  [[ "$flat" =~ \"shots\":([0-9]+) ]] && shots="${BASH_REMATCH[1]}"
  echo "$level $seed $won $shots"
}
export -f run
export build work

for ((l = 1; l <= levels; l++)); do
  for s in "${seeds[@]}"; do echo "$l $s"; done
done | xargs -P "$jobs" -n 2 bash -c 'run "$0" "$1"' >"$work/runs"

cleared=0
printf '%-6s %-7s %-5s %s\n' level targets won "shots(seed 1 2 3)"
for ((l = 1; l <= levels; l++)); do
  t="$(sed -n "$((l + 1))p" "$work/targets")"
  won="$(awk -v l="$l" '$1 == l && $3 == 1' "$work/runs" | wc -l)"
  shots="$(awk -v l="$l" '$1 == l {print $2, $4}' "$work/runs" | sort -n | awk '{printf "%s ", $2}')"
  (( won > 0 )) && cleared=$((cleared + 1))
  printf '%-6s %-7s %-5s %s\n' "$l" "$t" "$won/3" "$shots"
done
awk -v c="$cleared" -v n="$levels" 'BEGIN {printf "cleared %d of %d levels (%.1f %%) on any of 3 seeds\n", c, n, n ? 100 * c / n : 0}'
