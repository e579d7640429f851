#!/usr/bin/env bash
# How many jobs a build may run side by side here: the cores this process may use (nproc, so a
# taskset or a CPU set counts), and no more than the memory free right now (MemAvailable) holds
# at the given megabytes a job. At least one.
#   usage: scripts/jobs.sh [megabytes a job, default 1000]
# The figures the Makefile passes come from the largest compiles of each build: about 0.6 GB for
# a release or clang one, 1 GB under the sanitizers (see the README's "Building on a small machine").
set -euo pipefail
per_job="${1:-1000}"
if ! [[ "$per_job" =~ ^[0-9]+$ ]] || ((per_job < 1)); then
  echo "jobs: megabytes a job must be a positive whole number, not '$per_job'" >&2
  exit 2
fi
jobs=$(nproc)
# Where the kernel does not say (not Linux), the cores alone.
available_kb=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
if [[ "$available_kb" =~ ^[0-9]+$ ]]; then
  by_memory=$((available_kb / 1024 / per_job))
  ((by_memory < jobs)) && jobs=$by_memory
fi
((jobs < 1)) && jobs=1
echo "$jobs"
