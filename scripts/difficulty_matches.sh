#!/usr/bin/env bash
# Seeded computer-against-computer matches between two strengths, each strength in both seats
# for half of the seeds: prints how many each won.
#   scripts/difficulty_matches.sh STRONG WEAK [MATCHES] [FIRST_SEED]
set -euo pipefail
strong=${1:?strong level}; weak=${2:?weak level}; n=${3:-100}; first=${4:-1}
bin=${QUORVEL_BIN:-build/quorvel}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
play() {  # seed p1 p2
    "$bin" --headless --mode cpu --autoplay --seed "$1" --autoplay-difficulty "$2" --difficulty "$3" \
        --data-dir "$tmp/$1" </dev/null 2>/dev/null | grep -o '"wonIndex":"[A-Z_0-9]*"' || echo '"wonIndex":"NONE"'
}
export -f play; export bin tmp
strongWins=0; weakWins=0; other=0
for ((i = 0; i < n; i++)); do
    seed=$((first + i))
    if ((i % 2 == 0)); then echo "$seed $strong $weak S"; else echo "$seed $weak $strong W"; fi
done >"$tmp/plan"
while read -r seed p1 p2 who; do
    won=$(play "$seed" "$p1" "$p2")
    # S: the strong computer sits as player 1; W: as player 2.
    if [[ $won == *PLAYER_1* && $who == S ]] || [[ $won == *PLAYER_2* && $who == W ]]; then
        strongWins=$((strongWins + 1))
    elif [[ $won == *PLAYER_1* || $won == *PLAYER_2* ]]; then
        weakWins=$((weakWins + 1))
    else
        other=$((other + 1))
    fi
done <"$tmp/plan"
echo "$strong against $weak over $n seeded matches: $strong won $strongWins, $weak won $weakWins, unfinished $other"
