#!/usr/bin/env bash
# Remakes resources/layouts/D11AUG2019_CARROM.txt byte for byte: the generator's full series
# with a fixed seed, then the editorial filter (game/levels/layout_filter.h), in the generator's
# order. The first kept line is layout 0, which no level plays.
#   scripts/make_levels.sh [build-dir]      (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
seed=20190811

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target quorvel-levelgen -j "$(nproc)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/quorvel-levelgen" generate tamsel --seed "$seed" --out "$work"
"$build/quorvel-levelgen" filter --in "$work/TamselLevelsV3.txt" \
  --out "$root/resources/layouts/D11AUG2019_CARROM.txt" --min-levels 300
sha256sum "$root/resources/layouts/D11AUG2019_CARROM.txt"
