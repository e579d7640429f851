#!/usr/bin/env bash
# Installs the Debian packages the game server needs (Node and Redis), only those that are
# missing (scripts/install_packages.sh, as for the game); then checks Node is 20 or newer.
set -euo pipefail
missing=()
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
command -v redis-server >/dev/null || missing+=(redis-server)
# Node from another source than Debian's will do, so only what is not on the PATH is installed.
if [[ ${#missing[@]} -gt 0 ]]; then
  bash "$(dirname "$0")/../../scripts/install_packages.sh" "server deps" "${missing[@]}"
fi
major="$(node -p 'process.versions.node.split(".")[0]')"
if (( major < 20 )); then
  echo "server deps: Node $major is too old; the server needs Node 20 or newer" >&2
  exit 1
fi
