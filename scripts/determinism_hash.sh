#!/usr/bin/env bash
# The committed determinism hash (tests/data/determinism_hash.txt): the final board of one seeded
# computer-against-computer match. Builds the test program and runs it.
#   scripts/determinism_hash.sh [--update] [build-dir]     (default build dir: build)
# Without --update it prints the current hash and says whether it matches the record; with
# --update it rewrites the record from this build (commit the file afterwards).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
update=0
if [[ "${1:-}" == "--update" ]]; then
  update=1
  shift
fi
build="${1:-$root/build}"
[[ "$build" = /* ]] || build="$root/$build"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  (cd "$root" && cmake --preset release >/dev/null)
fi
cmake --build "$build" --target test_determinism -j "${JOBS:-$(bash "$root/scripts/jobs.sh")}" >/dev/null

run=("$build/tests/test_determinism" --gtest_filter='DeterminismHash.*' --gtest_brief=1)
if ((update)); then
  QUORVEL_UPDATE_DETERMINISM=1 "${run[@]}"
  git -C "$root" --no-pager diff --stat -- tests/data/determinism_hash.txt
else
  "${run[@]}"
fi
