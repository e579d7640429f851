// The server's settings, all from the environment so one build runs alone, in a cluster or in a
// test with short clocks.
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "..", "..");

function num(name, fallback, { min = -Infinity, max = Infinity } = {}) {
  const raw = process.env[name];
  if (raw === undefined || raw === "") return fallback;
  const value = Number(raw);
  if (!Number.isFinite(value) || value < min || value > max) {
    throw new Error(`${name}=${raw} is not a number in [${min}, ${max}]`);
  }
  return value;
}

export function loadConfig() {
  return {
    port: num("PORT", 2567, { min: 0, max: 65535 }),
    host: process.env.HOST || "127.0.0.1",
    redisUrl: process.env.REDIS_URL || "",
    publicAddress: process.env.PUBLIC_ADDRESS || "",
    quorvelBin: process.env.QUORVEL_BIN || path.join(repoRoot, "build", "quorvel"),
    // Seconds a dropped player's seat is held before the match is lost by inactivity.
    seatHoldSeconds: num("SEAT_HOLD_SECONDS", 60, { min: 0.1 }),
    // Seconds of a turn on the server's clock.
    turnSeconds: num("TURN_SECONDS", 30, { min: 0.1 }),
    // Referee processes per server process; every room of the process shares them.
    refereeCount: num("REFEREE_COUNT", 2, { min: 1, max: 64 }),
    // A fixed seed for every match (tests); unset, each match draws its own.
    matchSeed: process.env.MATCH_SEED === undefined || process.env.MATCH_SEED === ""
      ? null
      : num("MATCH_SEED", 0, { min: 0, max: 2 ** 31 - 1 }),
    // Frames a second at which a client plays out a shot before the next turn's clock starts.
    playoutFps: 60,
    // Seconds a seat reservation waits for its socket before the seat is given back.
    reservationSeconds: num("RESERVATION_SECONDS", 5, { min: 1, max: 60 }),
    // Seconds a reservation not yet used keeps a waiting room closed to other players; past that
    // the room takes one more (the reservation still holds its own seat until it runs out).
    seatGraceSeconds: num("SEAT_GRACE_SECONDS", 1.5, { min: 0.2, max: 60 }),
    // Reservations one client address may hold unused at once (cluster-wide with Redis).
    seatsPerAddress: num("SEATS_PER_ADDRESS", 3, { min: 1, max: 1e6 }),
    // With TRUST_PROXY=1 the client's address is the one a reverse proxy puts in X-Real-IP or
    // X-Forwarded-For; otherwise those headers are replaced by the socket's own address.
    trustProxy: process.env.TRUST_PROXY === "1",
    // Turns in a row skipped by the clock, with no shot from either seat, that end a match.
    idleTurns: num("IDLE_TURNS", 6, { min: 2, max: 1000 }),
    // Shots of one turn the referee may refuse before the rest of that turn is refused unasked.
    refusedShotsPerTurn: num("REFUSED_SHOTS_PER_TURN", 5, { min: 1, max: 100 }),
    // Seconds a private room's code stays valid while nobody has answered it.
    privateCodeSeconds: num("PRIVATE_CODE_SECONDS", 600, { min: 1, max: 86400 }),
  };
}
