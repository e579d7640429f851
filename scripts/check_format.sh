#!/usr/bin/env bash
# Checks that every C++ file of our own follows .clang-format (the whole tree was formatted once;
# since then every file is held to it).
#   scripts/check_format.sh          name the files that need formatting (exit 1)
#   scripts/check_format.sh --fix    reformat them in place
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *) echo "usage: scripts/check_format.sh [--fix]" >&2; exit 2 ;;
esac

if ! command -v clang-format >/dev/null; then
  echo "check_format: clang-format is needed (Debian package clang-format)" >&2
  exit 2
fi

# Our own sources, as git knows them (new files once added); file names have no spaces here.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
  'app/*.cpp' 'app/*.h' 'bench/*.cpp' 'bench/*.h' 'engine/*.cpp' 'engine/*.h' \
  'fuzz/*.cpp' 'fuzz/*.h' 'game/*.cpp' 'game/*.h' 'tests/*.cpp' 'tests/*.h' \
  'tools/*.cpp' 'tools/*.h' | sort -u)

if ((fix)); then
  printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 20 clang-format -i -style=file
  echo "check_format: ${#files[@]} files formatted; review with git diff"
  exit 0
fi

bad=()
while IFS= read -r f; do
  [[ -n "$f" ]] && bad+=("$f")
done < <(printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -n 20 sh -c '
  for f in "$@"; do clang-format --dry-run -Werror -style=file "$f" >/dev/null 2>&1 || echo "$f"; done
' sh | sort)
if ((${#bad[@]} == 0)); then
  echo "check_format: all ${#files[@]} C++ files follow .clang-format"
  exit 0
fi
echo "check_format: ${#bad[@]} files do not follow .clang-format:" >&2
printf '  %s\n' "${bad[@]}" >&2
echo "Fix them with: scripts/check_format.sh --fix   (then review and commit)" >&2
exit 1
