#!/usr/bin/env bash
# Runs every benchmark program and keeps its JSON results in build/bench-results/.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/bench-results
mkdir -p "$out"
shopt -s nullglob
status=0
for b in build/bench/bench_*; do
  name=$(basename "$b")
  echo "== $name"
  if ! "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json --benchmark_min_time=0.2; then
    echo "bench: $name failed" >&2
    status=1
  fi
done
for c in build/bench/*_calibrate; do
  echo "== $(basename "$c")"
  "$c" | tee "$out/$(basename "$c").txt" || status=1
done
exit $status
