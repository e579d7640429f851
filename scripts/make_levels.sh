#!/usr/bin/env bash
# Remakes resources/layouts/D11AUG2019_CARROM.txt: the generator's full series with a fixed seed,
# the editorial filter (game/levels/layout_filter.h), then proof by play. Every candidate level is
# played by the hard, normal and easy computers on three seeds (quorvel-levelgen solve); only
# levels the hard computer wins with lives to spare are kept, graded and shipped easiest first
# (tools/levelgen/grade_levels.py). The first kept candidate line stays layout 0, which no level
# plays. The grades go to tools/levelgen/levels_report.tsv and the plot to
# tools/levelgen/levels_difficulty.png; the shipped file is then played again by the hard and
# normal computers (tools/levelgen/levels_hard_after.tsv, levels_normal_after.tsv).
#   scripts/make_levels.sh [build-dir]      (default: build)
#   SOLVE_JOBS=6 (levels played at once), SOLVE_CACHE=DIR (keep and reuse the solver's reports)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
seed=20190811
jobs="${SOLVE_JOBS:-6}"
out="$root/tools/levelgen"
shipped="$root/resources/layouts/D11AUG2019_CARROM.txt"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quorvel quorvel-levelgen -j "$jobs" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cache="${SOLVE_CACHE:-$work/solved}"
mkdir -p "$cache"
"$build/quorvel-levelgen" generate tamsel --seed "$seed" --out "$work"
"$build/quorvel-levelgen" filter --in "$work/TamselLevelsV3.txt" --out "$work/candidates.txt" \
  --min-levels 300

# A cached report is reused only for the same candidates.
sum="$(sha256sum "$work/candidates.txt" | cut -d' ' -f1)"
if [[ "$(cat "$cache/candidates.sha256" 2>/dev/null)" != "$sum" ]]; then
  rm -f "$cache"/*.tsv
  echo "$sum" >"$cache/candidates.sha256"
fi
for strength in hard normal easy; do
  if [[ ! -s "$cache/$strength.tsv" ]]; then
    "$build/quorvel-levelgen" solve --layouts "$work/candidates.txt" --difficulty "$strength" \
      --seeds 3 --jobs "$jobs" --report "$cache/$strength.tsv"
  fi
done

python3 "$out/grade_levels.py" --layouts "$work/candidates.txt" --hard "$cache/hard.tsv" \
  --normal "$cache/normal.tsv" --easy "$cache/easy.tsv" --out "$shipped" \
  --report "$out/levels_report.tsv" --plot "$out/levels_difficulty.png" --min-levels 300
sha256sum "$shipped"

# The shipped order played for real (a level's lives depend on its place): the hard computer
# proves every level again, and the normal one shows what a weaker player clears.
for strength in hard normal; do
  "$build/quorvel-levelgen" solve --layouts "$shipped" --difficulty "$strength" --seeds 3 \
    --jobs "$jobs" --report "$out/levels_${strength}_after.tsv"
done
