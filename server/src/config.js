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
    // Seconds a client is given to play out a shot's animation before the next turn's clock starts.
    playoutFps: 60,
  };
}
