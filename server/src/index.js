// The game server: one Colyseus process with a room type per entry-fee room and one for private
// rooms made by code, each match judged by a pool of `quorvel --referee` children. With REDIS_URL
// set, matchmaking state lives in Redis, so any number of these processes, on any machines, share
// it, and a restart of Redis is lived through without restarting them.
import fs from "node:fs";
import http from "node:http";
import { WebSocket } from "ws";
import { Redis } from "ioredis";
import { Server, matchMaker } from "@colyseus/core";
import { WebSocketTransport } from "@colyseus/ws-transport";
import { loadConfig } from "./config.js";
import { logEvent, colyseusLogger, guardStandardStreams, LogBudget } from "./log.js";
import { RefereePool } from "./referee.js";
import { makeRoomClass } from "./match_room.js";
import { GatedWebSocket } from "./gate.js";
import { installFront } from "./http_front.js";
import { SeatAllowance } from "./seats.js";
import { PrivateCodes, PRIVATE_ROOM, makePrivateRoutes } from "./private_rooms.js";
import { RecoveringRedisDriver } from "./redis_driver.js";

export const ROOM_TYPES = ["mumbai", "moscow", "washington", "thailand"];
// SIGTERM drains the process (every match told it ended, every socket closed) and it exits within
// this many seconds whatever it is waiting for.
const STOP_SECONDS = 4;
// While Redis is away its connections try again every half second, and a request waiting for it
// fails after two tries instead of queueing for long: matchmaking answers an error at once and
// works again within a second of Redis coming back.
const REDIS_OPTIONS = { retryStrategy: (times) => Math.min(100 * times, 500), maxRetriesPerRequest: 2 };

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

// A Redis connection of ours: its loss and its return are logged once each, not at every try.
function redisConnection(url, name) {
  const client = new Redis(url, REDIS_OPTIONS);
  let up = false;
  client.on("ready", () => {
    if (!up) logEvent("redis_ready", { connection: name });
    up = true;
  });
  client.on("error", (err) => {
    if (up) logEvent("redis_lost", { connection: name, error: err.message });
    up = false;
  });
  return client;
}

async function main() {
  guardStandardStreams();
  const config = loadConfig();
  if (!fs.existsSync(config.quorvelBin)) {
    logEvent("fatal", { error: `referee binary not found: ${config.quorvelBin} (set QUORVEL_BIN or build the game)` });
    process.exit(2);
  }

  const pool = new RefereePool(config.quorvelBin, config.refereeCount);
  pool.start();

  let presence;
  let driver;
  let presenceConnection;
  if (config.redisUrl) {
    const { RedisPresence } = await import("@colyseus/redis-presence");
    presenceConnection = redisConnection(config.redisUrl, "presence");
    presence = new RedisPresence(presenceConnection);
    driver = new RecoveringRedisDriver(redisConnection(config.redisUrl, "listings"));
  }

  const httpServer = http.createServer();
  const server = new Server({
    transport: new WebSocketTransport({ server: httpServer, maxPayload: MAX_FRAME_BYTES, WebSocket: GatedWebSocket }),
    presence,
    driver,
    publicAddress: config.publicAddress || undefined,
    logger: colyseusLogger,
    selectProcessIdToCreateRoom: config.redisUrl ? makeProcessPicker() : undefined,
    greet: false,
    gracefullyShutdown: false, // ours below: it ends in time even when Redis is gone
  });

  const live = new Set(); // the rooms of this process
  const seats = new SeatAllowance({ perAddress: config.seatsPerAddress, seconds: config.reservationSeconds });
  const codes = new PrivateCodes({ seconds: config.privateCodeSeconds });
  const services = { pool, config, seats, codes, live };
  if (presenceConnection) {
    // A restarted Redis has forgotten this process: its room count and its private rooms' codes go
    // back at once (the rooms' listings go back through the driver, subscriptions through presence).
    let readyBefore = false;
    presenceConnection.on("ready", () => {
      if (readyBefore) {
        Promise.resolve(matchMaker.stats.persist(true)).catch(() => {});
        codes.restore();
      }
      readyBefore = true;
    });
  }
  // A room where a player already waits is offered before one held only by reservations.
  for (const type of ROOM_TYPES) server.define(type, makeRoomClass(type, services)).sortBy({ waiting: -1 });
  server.define(PRIVATE_ROOM, makeRoomClass(PRIVATE_ROOM, services));

  let stopping = null;
  const stop = (why, exitCode = 0) => {
    if (stopping) return;
    logEvent("stopping", { why, rooms: live.size });
    setTimeout(() => {
      logEvent("stopped", { late: true });
      process.exit(exitCode);
    }, STOP_SECONDS * 1000).unref();
    const within = (ms, work) => Promise.race([work, new Promise((r) => setTimeout(r, ms))]);
    stopping = (async () => {
      await within(1500, Promise.all([...live].map((room) => room.stop())));
      await within(1500, server.gracefullyShutdown(false).catch(() => {}));
      await pool.stop();
      logEvent("stopped", {});
      process.exit(exitCode);
    })();
  };
  process.on("SIGTERM", () => stop("SIGTERM"));
  process.on("SIGINT", () => stop("SIGINT"));
  process.on("uncaughtException", (err) => {
    logEvent("fatal", { error: err?.stack ?? String(err) });
    stop("uncaught exception", 1);
  });
  // Colyseus writes some presence updates without waiting for them; while Redis is away they fail
  // with nobody to hear it. They are written again when it is back, so such a failure is logged
  // (a few a second at most) and the process goes on.
  const rejections = new LogBudget(5, 1);
  process.on("unhandledRejection", (err) => {
    if (rejections.take()) logEvent("unhandled_rejection", { error: err?.message ?? String(err), unlogged: rejections.flush() });
  });

  await server.listen(config.port, config.host);
  installFront(httpServer, { trustProxy: config.trustProxy, privateRoutes: makePrivateRoutes(codes) });
  const bound = httpServer.address();
  logEvent("listening", {
    host: config.host, port: bound?.port ?? config.port, redis: Boolean(config.redisUrl),
    publicAddress: config.publicAddress || null, referees: config.refereeCount,
    seatHoldSeconds: config.seatHoldSeconds, turnSeconds: config.turnSeconds,
    reservationSeconds: config.reservationSeconds, seatsPerAddress: config.seatsPerAddress,
    idleTurns: config.idleTurns, privateCodeSeconds: config.privateCodeSeconds,
  });
}

main().catch((err) => {
  logEvent("fatal", { error: err?.stack ?? String(err) });
  process.exit(1);
});
