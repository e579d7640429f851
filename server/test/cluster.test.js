// Four server processes sharing Redis: matchmaking on any of them places matches on all of them,
// and a process killed mid-match loses its own rooms only; the others' matches play to their end
// and new matches are still made.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker, RedisProcess, freePort, sleep } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let redis;
let servers = [];
let checker;

before(async () => {
  redis = await new RedisProcess().start();
  const ports = [];
  for (let i = 0; i < 4; i++) ports.push(await freePort());
  servers = await Promise.all(ports.map((port) => startServer({
    PORT: String(port), REDIS_URL: redis.url, PUBLIC_ADDRESS: `127.0.0.1:${port}`,
  })));
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await Promise.all(servers.map((s) => s.stop()));
  await redis?.stop();
});

async function pair(endpoint, room, i, thinkMs) {
  const a = new Bot({ endpoint, room, name: `Left${i}`, shotSeed: 100 + i, checker, thinkMs });
  const b = new Bot({ endpoint, room, name: `Right${i}`, shotSeed: 200 + i, checker, thinkMs });
  await a.join();
  await b.join();
  await Promise.all([a.waitFor((m) => m.type === "start"), b.waitFor((m) => m.type === "start")]);
  return [a, b];
}

const processOf = (matchId) => servers.findIndex((s) => s.logs.some((r) => r.event === "match_start" && r.match === matchId));

test("a killed process loses only its own rooms", async () => {
  // Every matchmaking request goes to the first process; the rooms land across the cluster.
  const rooms = ["mumbai", "moscow", "washington", "thailand"];
  const pairs = [];
  for (let i = 0; i < 12; i++) pairs.push(await pair(servers[0].endpoint, rooms[i % 4], i, 150));
  const homes = pairs.map(([a]) => processOf(a.matchId));
  assert.ok(homes.every((h) => h >= 0), "every match started on some process");
  const used = new Set(homes);
  assert.ok(used.size >= 3, `matches spread over the processes (${[...homes]})`);

  // Kill a process other than the matchmaking one that holds matches.
  const victim = [...used].find((h) => h !== 0);
  servers[victim].child.kill("SIGKILL");
  await servers[victim].exitPromise;

  const results = await Promise.all(pairs.map(async ([a, b], i) => {
    if (homes[i] === victim) {
      await Promise.all([a.waitFor((m) => m.type === "left"), b.waitFor((m) => m.type === "left")]);
      return { lost: true, a, b };
    }
    const [ea, eb] = await Promise.all([a.ended, b.ended]);
    return { lost: false, ea, eb, a, b };
  }));
  for (const r of results) {
    if (r.lost) {
      assert.equal(r.a.result, null, "a lost room has no result");
      continue;
    }
    assert.deepEqual(r.ea, r.eb);
    assert.equal(r.ea.reason, "score");
    assert.deepEqual(r.a.disagreements, []);
    assert.deepEqual(r.b.disagreements, []);
  }
  assert.ok(results.some((r) => r.lost) && results.some((r) => !r.lost));

  // Matchmaking goes on on the processes left, from any of them.
  const survivors = servers.map((_, i) => i).filter((i) => i !== victim);
  for (const i of survivors) {
    const [a, b] = await pair(servers[i].endpoint, "mumbai", 50 + i, 0);
    const home = processOf(a.matchId);
    assert.notEqual(home, victim);
    const [end] = await Promise.all([a.ended, b.ended]);
    assert.equal(end.reason, "score");
  }
  await sleep(10);
});
