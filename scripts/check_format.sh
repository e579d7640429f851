#!/usr/bin/env bash
# Checks that the C++ lines changed since the format base (.ci/format-base) follow .clang-format.
# Older lines are left as they are, so a change is never asked to reformat code it did not touch.
#   scripts/check_format.sh          report the files whose changed lines need formatting (exit 1)
#   scripts/check_format.sh --fix    reformat those lines in place
# The changes checked are those of the working tree (committed or not) against the point where
# this branch left the base, so the check works in a fresh clone without any remote branch. New
# files take part once git knows them (committed, or git add -N).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: scripts/check_format.sh [--fix]" >&2; exit 2 ;;
esac

formatter="$(command -v clang-format-diff || command -v clang-format-diff-14 || true)"
if [[ -z "$formatter" ]] || ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format and clang-format-diff are needed (Debian package clang-format)" >&2
  exit 2
fi

base="$(tr -d '[:space:]' <.ci/format-base)"
if ! git rev-parse --quiet --verify "$base^{commit}" >/dev/null; then
  echo "check_format: the format base $base (.ci/format-base) is not in this clone;" \
    "fetch the full history (git fetch --unshallow) and run again" >&2
  exit 2
fi
since="$(git merge-base "$base" HEAD)"

# Only our own sources; file names with spaces do not occur in this tree.
paths=(app bench engine fuzz game tests tools)
changes="$(git diff -U0 --no-color --no-ext-diff --diff-filter=ACMR "$since" -- "${paths[@]}")"
regex='.*\.(cpp|cc|h|hpp)'

if ((fix)); then
  printf '%s\n' "$changes" | "$formatter" -p1 -i -regex "$regex" -style=file
  echo "check_format: changed lines reformatted; review with git diff"
  exit 0
fi

report="$(printf '%s\n' "$changes" | "$formatter" -p1 -regex "$regex" -style=file)"
if [[ -z "$report" ]]; then
  echo "check_format: changed lines since $base follow .clang-format"
  exit 0
fi
echo "check_format: lines changed since $base do not follow .clang-format in:" >&2
printf '%s\n' "$report" | sed -n 's/^--- \([^\t]*\).*/  \1/p' | sort -u >&2
echo "The needed changes:" >&2
printf '%s\n' "$report" >&2
echo "Fix them with: scripts/check_format.sh --fix   (then review and commit)" >&2
exit 1
