// Redis restarted under two server processes sharing it: matchmaking comes back within seconds of
// Redis without restarting the processes, the match in play goes on, and a player who dropped
// while Redis was down takes the seat back once it is up. SIGTERM stops a process even while Redis
// is down.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker, RedisProcess, HonestPlay, postJson, freePort, sleep } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let redis;
let servers = [];
let checker;

before(async () => {
  redis = await new RedisProcess().start();
  const ports = [await freePort(), await freePort()];
  servers = await Promise.all(ports.map((port) => startServer({
    PORT: String(port), REDIS_URL: redis.url, PUBLIC_ADDRESS: `127.0.0.1:${port}`, SEAT_HOLD_SECONDS: "30",
  })));
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await Promise.all(servers.map((s) => s.stop()));
  await redis?.stop();
});

async function matchmakes(server) {
  try {
    const r = await postJson(`http://127.0.0.1:${server.port}/matchmake/joinOrCreate/thailand`, { name: "Probe", avatar: 0 });
    return r.status === 200;
  } catch {
    return false;
  }
}

async function tryReconnect(token) {
  const bot = new Bot({ endpoint: servers[0].endpoint, room: "mumbai", name: "Dropper", shotSeed: 31, checker, thinkMs: 100 });
  try {
    await bot.reconnect(token);
    return bot;
  } catch (err) {
    return err;
  }
}

test("a Redis restart: matchmaking back in seconds, the match goes on, a dropped seat is taken back", { timeout: 90000 }, async () => {
  const honest = await new HonestPlay(servers[1].endpoint, "moscow").start();
  const dropper = new Bot({ endpoint: servers[0].endpoint, room: "mumbai", name: "Dropper", shotSeed: 31, checker, thinkMs: 100 });
  const stayer = new Bot({ endpoint: servers[0].endpoint, room: "mumbai", name: "Stayer", shotSeed: 32, checker, thinkMs: 100 });
  await dropper.join();
  await stayer.join();
  await stayer.waitFor((m) => m.type === "outcome" && m.payload.shotNo >= 2);
  const token = dropper.token;
  const seat = dropper.seat;

  // Redis dies; the dropping player's network goes with it; two seconds later Redis is back, empty.
  honest.mark();
  await redis.kill();
  dropper.drop();
  await stayer.waitFor((m) => m.type === "away" && m.payload.seat === seat);
  await sleep(2000);
  await redis.start();
  const backAt = Date.now();

  // The player asks for its seat again until it is given back (a real client retries the same way).
  let again = null;
  let lastError = null;
  while (Date.now() - backAt < 10000) {
    const r = await tryReconnect(token);
    if (r instanceof Bot) {
      again = r;
      break;
    }
    lastError = r;
    await sleep(250);
  }
  assert.ok(again, `the seat was given back within 10 s of Redis (${lastError?.code} ${lastError?.message})`);
  console.log(`# the seat was taken back ${((Date.now() - backAt) / 1000).toFixed(1)} s after Redis was back`);
  await again.waitFor((m) => m.type === "start");
  assert.equal(again.seat, seat);
  assert.equal(again.matchId, stayer.matchId);
  await stayer.waitFor((m) => m.type === "back" && m.payload.seat === seat);

  // Matchmaking on both processes.
  const since = Date.now();
  for (const server of servers) {
    while (!(await matchmakes(server))) {
      assert.ok(Date.now() - backAt < 10000, "matchmaking back within 10 s of Redis");
      await sleep(250);
    }
  }
  console.log(`# matchmaking was back ${((since - backAt) / 1000).toFixed(1)} to ${((Date.now() - backAt) / 1000).toFixed(1)} s after Redis`);
  const a = new Bot({ endpoint: servers[0].endpoint, room: "washington", name: "Newcomer", shotSeed: 41, thinkMs: 0 });
  const b = new Bot({ endpoint: servers[1].endpoint, room: "washington", name: "Latecomer", shotSeed: 42, thinkMs: 0 });
  await a.join();
  await b.join();
  assert.equal((await a.ended).reason, "score", "a new match across the cluster plays to its end");

  // The match of the dropped player plays to its end, every replay agreeing.
  const [end, endThere] = await Promise.all([stayer.ended, again.ended]);
  honest.report("a Redis restart");
  await honest.stop();
  assert.deepEqual(end, endThere);
  assert.equal(end.reason, "score");
  for (const bot of [stayer, again, dropper]) assert.deepEqual(bot.disagreements, []);
  for (const s of servers) assert.equal(s.exited, null, "no process went down");
});

test("a private room's code made before a Redis restart still seats the friend after it", { timeout: 30000 }, async () => {
  const made = await postJson(`http://127.0.0.1:${servers[0].port}/private/create`, { name: "Maker", avatar: 1 });
  assert.equal(made.status, 200, made.text);
  const maker = new Bot({ endpoint: servers[0].endpoint, room: "private", name: "Maker", thinkMs: 0 });
  await maker.joinReservation(made.body);
  await redis.kill();
  await sleep(1000);
  await redis.start();
  let seat;
  for (const until = Date.now() + 10000; Date.now() < until; await sleep(250)) {
    seat = await postJson(`http://127.0.0.1:${servers[1].port}/private/join`, { code: made.body.code, name: "Friend", avatar: 2 });
    if (seat.status === 200) break;
  }
  assert.equal(seat.status, 200, seat.text);
  const friend = new Bot({ endpoint: servers[1].endpoint, room: "private", name: "Friend", thinkMs: 0 });
  await friend.joinReservation(seat.body);
  assert.equal((await maker.ended).reason, "score");
});

test("SIGTERM stops a process within a few seconds while Redis is down", { timeout: 30000 }, async () => {
  const a = new Bot({ endpoint: servers[1].endpoint, room: "mumbai", name: "Caught", shotSeed: 51, thinkMs: 100 });
  const b = new Bot({ endpoint: servers[1].endpoint, room: "mumbai", name: "Outer", shotSeed: 52, thinkMs: 100 });
  await a.join();
  await b.join();
  await a.waitFor((m) => m.type === "outcome");
  await redis.kill();
  await sleep(500);
  const at = Date.now();
  const exited = await servers[1].stop("SIGTERM");
  const took = (Date.now() - at) / 1000;
  assert.equal(exited.signal, null, `exited by itself (${JSON.stringify(exited)}) after ${took} s`);
  assert.ok(took < 5, `stopped after ${took} s`);
  await redis.start();
});
