// A seeded match between two scripted players on the official client, played through a real
// server to its end: every shot the server's referee judged is replayed by each player in a local
// referee from the board before it, and both players and the server end on the same result.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker } from "./support/harness.js";
import { Bot, sameBoard } from "../bots/bot.js";

let server;
let checker;

before(async () => {
  server = await startServer({ MATCH_SEED: "20261224" });
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await server?.stop();
});

test("a seeded match is played to its end, every outcome equal to the local replay", async () => {
  const a = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Asha", avatar: 2, shotSeed: 11, checker });
  const b = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Boris", avatar: 7, shotSeed: 12, checker });
  await a.join();
  await b.join();
  const [endA, endB] = await Promise.all([a.ended, b.ended]);

  // Both were told who the other is, in seat order, and play the seed the server chose.
  for (const bot of [a, b]) {
    assert.deepEqual(bot.start.players, [{ name: "Asha", avatar: 2 }, { name: "Boris", avatar: 7 }]);
    assert.equal(bot.start.seed, 20261224);
    assert.equal(bot.start.friendly, true);
  }
  assert.deepEqual([a.seat, b.seat], [1, 2]);
  assert.equal(a.matchId, b.matchId);

  // Every judged shot was replayed and agreed with, by both.
  const outcomes = a.messages.filter((m) => m.type === "outcome");
  assert.ok(outcomes.length > 0, "shots were played");
  assert.deepEqual(a.disagreements, []);
  assert.deepEqual(b.disagreements, []);
  assert.equal(a.checks, outcomes.length + a.messages.filter((m) => m.type === "skipped").length);
  assert.equal(b.checks, a.checks);

  // Both saw the same end, the one the referee's last board says and the server logged.
  assert.deepEqual(endA, endB);
  assert.equal(sameBoard(endA.board, a.board), null);
  assert.equal(endA.reason, "score");
  assert.ok(endA.winner === 1 || endA.winner === 2);
  assert.deepEqual(endA.board.over, { winner: endA.winner, reason: "score" });
  assert.deepEqual(endA.tallies, endA.board.tallies);
  const logged = await server.waitForLog((r) => r.event === "match_end" && r.match === a.matchId);
  assert.equal(logged.winner, endA.winner);
  assert.deepEqual(logged.tallies, endA.tallies);

  // Each shot went to both players, in turn order, once: the shot numbers run without a gap.
  const shotNos = a.messages.filter((m) => m.type === "outcome" || m.type === "skipped")
    .map((m) => m.payload.board.shotNo);
  assert.deepEqual(shotNos, shotNos.map((_, i) => i + 1));
  assert.deepEqual(
    b.messages.filter((m) => m.type === "outcome").map((m) => m.payload.board.posBits),
    outcomes.map((m) => m.payload.board.posBits),
  );
  // Two fair players are refused nothing but a striker placed on a puck, which the referee will
  // not fire (and the player then places it elsewhere).
  const refused = server.refusals().filter((r) => r.match === a.matchId);
  assert.deepEqual(refused.filter((r) => !/striker sits on a puck/.test(r.reason)), []);
  assert.equal(refused.length, a.refusals.length + b.refusals.length);
});

test("the same seed and the same shots give the same match again", async () => {
  const play = async (room) => {
    const a = new Bot({ endpoint: server.endpoint, room, name: "Asha", shotSeed: 11 });
    const b = new Bot({ endpoint: server.endpoint, room, name: "Boris", shotSeed: 12 });
    await a.join();
    await b.join();
    const [end] = await Promise.all([a.ended, b.ended]);
    return { end, bits: a.messages.filter((m) => m.type === "outcome").map((m) => m.payload.board.posBits) };
  };
  const first = await play("moscow");
  const second = await play("washington");
  assert.deepEqual(second.bits, first.bits);
  assert.deepEqual(second.end, first.end);
});
