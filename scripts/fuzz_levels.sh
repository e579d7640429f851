#!/usr/bin/env bash
# The layout loader's fuzz target alone: scripts/fuzz_levels.sh [seconds]   (default: 60)
exec "$(dirname "$0")/fuzz.sh" "${1:-60}" level_loader_fuzz
