#!/usr/bin/env bash
# Plays many whole computer-against-computer matches headless and checks that every one ends.
#   scripts/soak.sh [count] [build-dir]        (defaults: 200, build)
# Seeds 1..count; odd seeds play free style, even seeds black and white. Every match gets a fresh
# data folder and must exit 0 with a {"result": ...} line. A stuck match (exit 3) prints the
# board it was stuck on; failures keep their output under the work folder named at the end.
# SOAK_JOBS sets how many matches run at once (default: half the cores); SOAK_TIMEOUT the wall
# seconds one match may take (default 600); SOAK_DIFFICULTY the strength of both computers (easy,
# normal or hard; default normal). The summary names the longest match.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
count="${1:-200}"
build="${2:-build}"
[[ "$build" = /* ]] || build="$root/$build"
game="$build/quorvel"
jobs="${SOAK_JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}"
limit="${SOAK_TIMEOUT:-600}"
difficulty="${SOAK_DIFFICULTY:-normal}"

if ! [[ "$count" =~ ^[0-9]+$ ]] || ((count < 1)); then
  echo "soak: count must be a positive whole number, not '$count'" >&2
  exit 2
fi
if [[ ! "$difficulty" =~ ^(easy|normal|hard)$ ]]; then
  echo "soak: SOAK_DIFFICULTY must be easy, normal or hard, not '$difficulty'" >&2
  exit 2
fi
if [[ ! -x "$game" ]]; then
  echo "soak: no game at $game (build the quorvel target first)" >&2
  exit 2
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/quorvel-soak-XXXXXX")"

# One match: its output, errors and exit status go to files named after the seed.
play() {
  local seed="$1" game="$2" work="$3" limit="$4" difficulty="$5" style=() data rc
  ((seed % 2 == 0)) && style=(--black-white)
  data="$(mktemp -d "$work/data-$seed-XXXXXX")"
  set +e
  timeout "$limit" "$game" --headless --autoplay --mode cpu --seed "$seed" "${style[@]}" \
    --difficulty "$difficulty" --autoplay-difficulty "$difficulty" \
    --data-dir "$data" >"$work/$seed.out" 2>"$work/$seed.err"
  rc=$?
  set -e
  echo "$rc" >"$work/$seed.rc"
  rm -rf "$data"
}
export -f play

echo "soak: $count $difficulty matches of $game, $jobs at a time (work folder $work)"
start=$(date +%s)
seq 1 "$count" | xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {} "$game" "$work" "$limit" "$difficulty"
wall=$(($(date +%s) - start))

failed=0 matches=0 shots=0 seconds=0 free=0 bw=0
longest=0 longestSeed=0 longestSeconds=0
cpuShots=0 cpuPotted=0 cpuFouls=0
failures=()
for ((seed = 1; seed <= count; seed++)); do
  rc="$(cat "$work/$seed.rc" 2>/dev/null || echo missing)"
  line="$(grep -m1 '^{"result":' "$work/$seed.out" || true)"
  style="free style"
  ((seed % 2 == 0)) && style="black-white"
  if [[ "$rc" != 0 || -z "$line" ]]; then
    failed=$((failed + 1))
    case "$rc" in
      3) why="stuck after an hour of game time" ;;
      124) why="no end within $limit s of wall time" ;;
      0) why="exit 0 but no result line" ;;
      missing) why="did not run" ;;
      *) if ((rc > 128)); then why="killed by signal $((rc - 128))"; else why="exit $rc"; fi ;;
    esac
    failures+=("seed $seed ($style): $why")
    continue
  fi
  rm -f "$work/$seed.out" "$work/$seed.err" "$work/$seed.rc"
  matches=$((matches + 1))
  s="$(sed -n 's/.*"shots":\([0-9]*\).*/\1/p' <<<"$line")"
  g="$(sed -n 's/.*"gameSeconds":\([0-9.eE+-]*\).*/\1/p' <<<"$line")"
  shots=$((shots + ${s:-0}))
  if ((${s:-0} > longest)); then
    longest=${s:-0} longestSeed=$seed longestSeconds=${g:-0}
  fi
  # Player 2 is the computer proper (player 1 is the autoplay bot driving the same search).
  p2="$(sed -n 's/.*"p2Shots":{\([^}]*\)}.*/\1/p' <<<"$line")"
  cpuShots=$((cpuShots + $(sed -n 's/.*"shots":\([0-9]*\).*/\1/p' <<<"$p2")))
  cpuPotted=$((cpuPotted + $(sed -n 's/.*"potted":\([0-9]*\).*/\1/p' <<<"$p2")))
  cpuFouls=$((cpuFouls + $(sed -n 's/.*"fouls":\([0-9]*\).*/\1/p' <<<"$p2")))
  seconds="$(awk -v a="$seconds" -v b="${g:-0}" 'BEGIN { printf "%.3f", a + b }')"
  if [[ "$style" == "free style" ]]; then free=$((free + 1)); else bw=$((bw + 1)); fi
done

echo "soak: $matches of $count matches ended with a result ($free free style, $bw black-white) in ${wall}s"
if ((matches > 0)); then
  awk -v n="$matches" -v s="$shots" -v g="$seconds" -v w="$wall" 'BEGIN {
    printf "soak: mean %.1f shots and %.1f game seconds a match; %.0f game seconds in all\n", s / n, g / n, g
  }'
  awk -v n="$longest" -v seed="$longestSeed" -v g="$longestSeconds" 'BEGIN {
    printf "soak: the longest, seed %d: %d shots, %.0f game seconds\n", seed, n, g
  }'
  awk -v t="$cpuShots" -v p="$cpuPotted" -v f="$cpuFouls" 'BEGIN {
    if (t > 0) printf "soak: the computer potted in %.1f %% of its %d turns and fouled in %.1f %%\n", 100 * p / t, t, 100 * f / t
  }'
fi
if ((failed > 0)); then
  echo "soak: $failed failed:"
  for f in "${failures[@]}"; do echo "  $f"; done
  for ((seed = 1; seed <= count; seed++)); do
    [[ -f "$work/$seed.out" ]] || continue
    if grep -q '^{"stuck":' "$work/$seed.out"; then
      echo "  seed $seed was stuck on: $(grep -m1 '^{"stuck":' "$work/$seed.out" | cut -c1-600)..."
    fi
    if [[ -s "$work/$seed.err" ]]; then
      echo "  seed $seed, last lines on stderr:"
      tail -n 3 "$work/$seed.err" | sed 's/^/    /'
    fi
  done
  echo "soak: the failed runs' output is in $work"
  exit 1
fi
rm -rf "$work"
