// The game server: one Colyseus process with a room type per entry-fee room, each match judged by
// a pool of `quorvel --referee` children. With REDIS_URL set, matchmaking state lives in Redis, so
// any number of these processes, on any machines, share it.
import fs from "node:fs";
import { Server } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import { loadConfig } from "./config.js";
import { logEvent, colyseusLogger } from "./log.js";
import { RefereePool } from "./referee.js";
import { makeRoomClass } from "./match_room.js";

export const ROOM_TYPES = ["mumbai", "moscow", "washington", "thailand"];

// Frames up to this size reach the room, which refuses anything of 1 KiB or more with a reason;
// bigger ones make the socket layer close the connection.
const MAX_FRAME_BYTES = 64 * 1024;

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
