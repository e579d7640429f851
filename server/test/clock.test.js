// The turn clock runs on the server: a player who lets it run out loses the turn ("Time's up!
// Turn Skipped"), both players are told, and a late shot is refused.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

const TURN_SECONDS = 1.5;
let server;
let checker;

before(async () => {
  server = await startServer({ MATCH_SEED: "8", TURN_SECONDS: String(TURN_SECONDS) });
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await server?.stop();
});

test("a turn that runs out is skipped by the server's clock", async () => {
  const a = new Bot({ endpoint: server.endpoint, room: "moscow", name: "Slowpoke", checker });
  const b = new Bot({ endpoint: server.endpoint, room: "moscow", name: "Waiting", checker });
  a.autoplay = false;
  b.autoplay = false;
  await a.join();
  await b.join();
  const turn = await a.waitFor((m) => m.type === "turn");
  assert.equal(turn.payload.secondsLeft, TURN_SECONDS);
  assert.equal(a.start.turnSeconds, TURN_SECONDS);
  const idle = turn.payload.seat === a.seat ? a : b;
  const other = idle === a ? b : a;

  const skipped = await other.waitFor((m) => m.type === "skipped");
  const waited = (skipped.at - turn.at) / 1000;
  assert.ok(waited >= TURN_SECONDS - 0.05 && waited < TURN_SECONDS + 1, `skipped after ${waited} s`);
  assert.equal(skipped.payload.seat, idle.seat);
  assert.equal(skipped.payload.board.shotNo, turn.payload.shotNo + 1);
  assert.equal(skipped.payload.board.turn, other.seat, "the turn passes");
  assert.equal(skipped.payload.board.posBits, idle.start.board.posBits, "nothing moved");
  await idle.waitFor((m) => m.type === "skipped");

  // The next turn is the other player's; the idle one's late shot is refused.
  const next = await other.waitFor((m) => m.type === "turn" && m.payload.shotNo === turn.payload.shotNo + 1);
  assert.equal(next.payload.seat, other.seat);
  const at = idle.messages.length;
  idle.room.send("shoot", { shotNo: turn.payload.shotNo, place: 0, heading: 0, thrust: idle.bands.thrust[1] });
  const refused = await idle.waitFor((m) => m.type === "refused", 5000, at);
  assert.match(refused.payload.reason, /not your turn/);

  // Each clock runs out in turn while nobody shoots; both replays of every skip agree.
  await other.waitFor((m) => m.type === "skipped" && m.payload.seat === other.seat, 5000);
  await Promise.all([...a.pendingChecks, ...b.pendingChecks]);
  assert.ok(a.checks >= 2);
  assert.deepEqual(a.disagreements, []);
  assert.deepEqual(b.disagreements, []);
  assert.ok(server.logs.filter((r) => r.event === "turn_skipped").length >= 2);
  await a.leave();
  await b.ended;
});
