#!/usr/bin/env bash
# A cluster on this machine: Redis on loopback and four server processes sharing its presence and
# matchmaking, each answering on its own port and naming it as its public address, so a seat
# reservation sends the player to the process that holds the room. Ctrl-C stops them all.
#   PROCESSES (4), BASE_PORT (2567), REDIS_PORT (6479), HOST (127.0.0.1)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
processes="${PROCESSES:-4}"
base_port="${BASE_PORT:-2567}"
redis_port="${REDIS_PORT:-6479}"
host="${HOST:-127.0.0.1}"
public_host="${PUBLIC_HOST:-$host}"

command -v redis-server >/dev/null || { echo "redis-server is missing (apt-get install redis-server)" >&2; exit 2; }
redis_dir="$(mktemp -d)"
pids=()
stop() {
    trap - INT TERM EXIT
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$redis_dir"
}
trap stop INT TERM EXIT

redis-server --port "$redis_port" --bind 127.0.0.1 --save "" --appendonly no --dir "$redis_dir" \
    --loglevel warning &
pids+=($!)
for _ in $(seq 50); do
    redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break
    sleep 0.1
done
redis-cli -p "$redis_port" ping >/dev/null

for i in $(seq 0 $((processes - 1))); do
    port=$((base_port + i))
    PORT="$port" HOST="$host" PUBLIC_ADDRESS="$public_host:$port" REDIS_URL="redis://127.0.0.1:$redis_port" \
        node "$here/src/index.js" &
    pids+=($!)
done
wait -n "${pids[@]}"
