// The referee child dying mid-match: the match ends for both players as aborted, the server
// starts a new referee, and the next match plays to its end.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let server;

before(async () => {
  server = await startServer({ REFEREE_COUNT: "1" });
});

after(async () => {
  await server?.stop();
});

const refereePid = () => server.logs.filter((r) => r.event === "referee_started").at(-1).childPid;

test("a dead referee ends its matches cleanly and is replaced", async () => {
  const a = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Asha", shotSeed: 1, thinkMs: 200 });
  const b = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Boris", shotSeed: 2, thinkMs: 200 });
  await a.join();
  await b.join();
  await a.waitFor((m) => m.type === "outcome");
  const first = refereePid();
  process.kill(first, "SIGKILL");

  const [endA, endB] = await Promise.all([a.ended, b.ended]);
  assert.deepEqual(endA, endB);
  assert.deepEqual([endA.winner, endA.reason], [0, "aborted"]);
  assert.equal(endA.board.posBits, a.board.posBits, "the end carries the last judged board");
  await server.waitForLog((r) => r.event === "referee_died" && r.matches === 1);
  await server.waitForLog((r) => r.event === "referee_restarted");
  assert.notEqual(refereePid(), first);

  const c = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Chen", shotSeed: 3 });
  const d = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Dana", shotSeed: 4 });
  await c.join();
  await d.join();
  const [end] = await Promise.all([c.ended, d.ended]);
  assert.equal(end.reason, "score");
  assert.equal(server.exited, null, "the server itself never went down");
});
