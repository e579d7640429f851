#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang (address + undefined sanitizers, the clang
# preset) and runs each for the given time. Findings fail the run and stay in the target's folder.
#   scripts/fuzz.sh [seconds-per-target] [target ...]     (defaults: 60, every fuzz/*.cpp)
# Per target <name> (fuzz/<name>.cpp), optional companions:
#   fuzz/<name>.dict       a libFuzzer dictionary
#   fuzz/<name>.seeds.sh   writes seed inputs into the folder it is given
# The corpus grows in build-clang/fuzz/<name>.corpus and is kept between runs.
# FUZZ_BUILD_DIR picks another build folder configured with -DQUORVEL_FUZZ=ON and clang.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
build="${FUZZ_BUILD_DIR:-$root/build-clang}"
jobs="${JOBS:-$(bash "$root/scripts/jobs.sh" 1500)}"

if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "fuzz: seconds must be a positive whole number, not '$seconds'" >&2
  exit 2
fi

targets=("$@")
if ((${#targets[@]} == 0)); then
  for f in "$root"/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

if [[ -z "${FUZZ_BUILD_DIR:-}" ]]; then
  (cd "$root" && cmake --preset clang >/dev/null)
fi
cmake --build "$build" --target "${targets[@]}" -j "$jobs" >/dev/null

# One target's run; its exit code is left in its work folder. The targets run side by side, up to
# $jobs at a time (each fuzzer uses one core), and are reported in order afterwards.
run_one() {
  local name="$1"
  local bin="$build/fuzz/$name" work="$build/fuzz/$name.run" corpus="$build/fuzz/$name.corpus"
  rm -rf "$work"
  mkdir -p "$work/seeds" "$corpus"
  [[ -x "$root/fuzz/$name.seeds.sh" ]] && "$root/fuzz/$name.seeds.sh" "$work/seeds"
  local args=(-max_total_time="$seconds" -max_len=4096 -print_final_stats=1
    -artifact_prefix="$work/")
  [[ -f "$root/fuzz/$name.dict" ]] && args+=(-dict="$root/fuzz/$name.dict")
  local rc=0
  (cd "$work" && "$bin" "${args[@]}" "$corpus" "$work/seeds") >"$work/fuzz.log" 2>&1 || rc=$?
  echo "$rc" >"$work/exit"
}

running=0
for name in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n || true
    running=$((running - 1))
  fi
  run_one "$name" &
  running=$((running + 1))
done
wait || true

status=0
for name in "${targets[@]}"; do
  bin="$build/fuzz/$name"
  work="$build/fuzz/$name.run"
  echo "== $name (${seconds}s)"
  rc="$(cat "$work/exit" 2>/dev/null || echo 1)"
  grep -E '^#[0-9]+ +DONE|^stat::number_of_executed_units|^stat::peak_rss' "$work/fuzz.log" || true
  if ((rc != 0)); then
    echo "fuzz: $name failed (exit $rc); the log is $work/fuzz.log" >&2
    grep -E 'ERROR|SUMMARY|Test unit written' "$work/fuzz.log" | head -n 20 >&2 || true
    echo "Replay a finding with: $bin <file from $work/>" >&2
    status=1
  else
    echo "fuzz: $name: no findings in ${seconds}s"
  fi
done
exit $status
