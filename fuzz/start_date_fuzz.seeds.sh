#!/usr/bin/env bash
# Seeds of start_date_fuzz: times in the stored form, the ends of its range, a leap day, an
# impossible day and the form an older build wrote.   fuzz/start_date_fuzz.seeds.sh <seed-dir>
set -euo pipefail
out="$1"
mkdir -p "$out"
printf '%s' '2026-12-24 03:05:09' >"$out/today"
printf '%s' '2024-02-29 12:00:00' >"$out/leap"
printf '%s' '2023-02-29 12:00:00' >"$out/not-leap"
printf '%s' '0000-01-01 00:00:00' >"$out/first"
printf '%s' '9999-12-31 23:59:59' >"$out/last"
printf '%s' '12/24/2026 3:05 PM' >"$out/old-form"
