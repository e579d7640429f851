#!/usr/bin/env bash
# The web build: the libraries (cached, scripts/web/deps.sh), then the game alone with
# Emscripten into build-web/: index.html, index.js, index.wasm and index.data.
#   usage: scripts/web/build.sh [build-web]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
jobs=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

bash "$here/setup.sh"
JOBS=$jobs bash "$here/deps.sh" "$out"
# Once configured, the build reruns CMake itself when a CMake file changes.
[[ -f $out/Makefile ]] ||
  emcmake cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release >"$out/configure.log" 2>&1 || {
  tail -n 30 "$out/configure.log" >&2
  echo "web build: configuring failed (log: $out/configure.log)" >&2
  exit 1
}
cmake --build "$out" --target quorvel -j "$jobs"
ls -l "$out"/site/
