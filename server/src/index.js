// The game server: one Colyseus process with a room type per entry-fee room, each match judged by
// a pool of `quorvel --referee` children. With REDIS_URL set, matchmaking state lives in Redis, so
// any number of these processes, on any machines, share it.
import fs from "node:fs";
import { WebSocket } from "ws";
import { Server, matchMaker } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import { loadConfig } from "./config.js";
import { logEvent, colyseusLogger } from "./log.js";
import { RefereePool } from "./referee.js";
import { makeRoomClass } from "./match_room.js";

export const ROOM_TYPES = ["mumbai", "moscow", "washington", "thailand"];

// Frames up to this size reach the room, which refuses anything of 1 KiB or more with a reason;
// bigger ones make the socket layer close the connection.
const MAX_FRAME_BYTES = 64 * 1024;

// Colyseus checks a returning client's socket against the global WebSocket's OPEN, which Node 20
// has only behind a flag: without it every reconnection fails. The `ws` class has the same values.
if (globalThis.WebSocket === undefined) globalThis.WebSocket = WebSocket;

// Where a new room goes in a cluster: the process with the fewest rooms. Each process publishes its
// count at most once a second, so the rooms this process placed lately are counted on top, and a
// tie goes to a process at random: a burst of new matches spreads instead of piling on one.
function makeProcessPicker() {
  const placed = new Map(); // processId -> times this process placed a room there lately
  const WINDOW_MS = 2000;
  return async function pickProcess() {
    const stats = await matchMaker.stats.fetchAll();
    if (stats.length === 0) return undefined;
    const now = Date.now();
    let best = [];
    let bestLoad = Infinity;
    for (const s of stats) {
      const recent = (placed.get(s.processId) ?? []).filter((t) => now - t < WINDOW_MS);
      placed.set(s.processId, recent);
      const load = s.roomCount + recent.length;
      if (load < bestLoad) {
        bestLoad = load;
        best = [s.processId];
      } else if (load === bestLoad) {
        best.push(s.processId);
      }
    }
    const chosen = best[Math.floor(Math.random() * best.length)];
    placed.get(chosen).push(now);
    return chosen;
  };
}

async function main() {
  const config = loadConfig();
  if (!fs.existsSync(config.quorvelBin)) {
    logEvent("fatal", { error: `referee binary not found: ${config.quorvelBin} (set QUORVEL_BIN or build the game)` });
    process.exit(2);
  }

  const pool = new RefereePool(config.quorvelBin, config.refereeCount);
  pool.start();

  let presence;
  let driver;
  if (config.redisUrl) {
    const { RedisPresence } = await import("@colyseus/redis-presence");
    const { RedisDriver } = await import("@colyseus/redis-driver");
    presence = new RedisPresence(config.redisUrl);
    driver = new RedisDriver(config.redisUrl);
  }

  const server = new Server({
    transport: new WebSocketTransport({ maxPayload: MAX_FRAME_BYTES }),
    presence,
    driver,
    publicAddress: config.publicAddress || undefined,
    logger: colyseusLogger,
    selectProcessIdToCreateRoom: config.redisUrl ? makeProcessPicker() : undefined,
    greet: false,
  });

  for (const type of ROOM_TYPES) server.define(type, makeRoomClass(type, { pool, config }));

  server.onShutdown(async () => {
    await pool.stop();
    logEvent("stopped", {});
  });

  await server.listen(config.port, config.host);
  const bound = server.transport.server?.address?.();
  logEvent("listening", {
    host: config.host, port: bound?.port ?? config.port, redis: Boolean(config.redisUrl),
    publicAddress: config.publicAddress || null, referees: config.refereeCount,
    seatHoldSeconds: config.seatHoldSeconds, turnSeconds: config.turnSeconds,
  });
}

main().catch((err) => {
  logEvent("fatal", { error: err?.stack ?? String(err) });
  process.exit(1);
});
