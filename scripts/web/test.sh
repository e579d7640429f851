#!/usr/bin/env bash
# The browser test of the web build (web/test/browser_test.mjs) with its packages installed
# from their lock file. Extra arguments go to the test (--shots DIR, --measure).
#   usage: scripts/web/test.sh [build-web] [test options]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=$(realpath -m "${1:-$root/build-web}")
shift || true
tests=$root/web/test
if [[ ! -f $tests/node_modules/.package-lock.json ]] || [[ $tests/package-lock.json -nt $tests/node_modules/.package-lock.json ]]; then
  (cd "$tests" && npm ci --no-audit --no-fund --loglevel=error) || {
    echo "web test: npm ci in web/test failed (the npm registry must be reachable once)" >&2
    exit 1
  }
fi
if ! timeout 600 node "$tests/browser_test.mjs" "$out" "$@"; then
  echo "web test: FAILED: the web build in $out does not play in headless Chromium (see above)" >&2
  exit 1
fi
