// The turn clock runs on the server: a player who lets it run out loses the turn ("Time's up!
// Turn Skipped"), both players are told, and a late shot is refused. Shots the referee refuses
// never stop the clock, and a match nobody plays any more ends.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker, HonestPlay, sleep } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

const TURN_SECONDS = 1.5;
const IDLE_TURNS = 3;
let server;
let idleServer;
let checker;

before(async () => {
  server = await startServer({ MATCH_SEED: "8", TURN_SECONDS: String(TURN_SECONDS) });
  idleServer = await startServer({ MATCH_SEED: "8", TURN_SECONDS: "0.4", IDLE_TURNS: String(IDLE_TURNS) });
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await server?.stop();
  await idleServer?.stop();
});

async function pairUp(endpoint, room) {
  const a = new Bot({ endpoint, room, name: "Seat One", checker });
  const b = new Bot({ endpoint, room, name: "Seat Two", checker });
  a.autoplay = false;
  b.autoplay = false;
  await a.join();
  await b.join();
  await Promise.all([a.waitFor((m) => m.type === "turn"), b.waitFor((m) => m.type === "turn")]);
  return [a, b];
}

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

// With seed 8 seat 1 breaks; this break leaves a puck on seat 2's baseline at x = 0, where seat 2's
// striker cannot stand: the referee refuses every shot of seat 2 from place 0.
const BREAK = { place: -0.036, heading: 354.87, thrust: 8856 };

test("shots the referee refuses never hold the clock, and past a few it is not asked again", { timeout: 30000 }, async () => {
  const honest = await new HonestPlay(server.endpoint, "mumbai").start();
  const [one, two] = await pairUp(server.endpoint, "thailand");
  assert.deepEqual([one.seat, two.seat], [1, 2]);
  one.shoot({ shotNo: 0, ...BREAK });
  const broken = await two.waitFor((m) => m.type === "outcome" && m.payload.shotNo === 0);
  const turn = await two.waitFor((m) => m.type === "turn" && m.payload.shotNo === 1);
  assert.equal(turn.payload.seat, 2);
  // The clock starts once the break has played out and the 1 s hand-over is over.
  const due = broken.payload.outcome.frames / 60 + 1 + TURN_SECONDS;

  // Forty shots a second from the place on the puck, until the turn is skipped (or 2 s past due).
  honest.mark();
  const from = two.messages.length;
  let skipped = null;
  two.waitFor((m) => m.type === "skipped", (due + 3) * 1000, from).then((m) => { skipped = m; }, () => {});
  const until = Date.now() + (due + 2) * 1000;
  while (!skipped && Date.now() < until) {
    two.room.send("shoot", { shotNo: 1, place: 0, heading: 0, thrust: two.bands.thrust[0] });
    await sleep(25);
  }
  honest.report("forty refused shots a second");
  await honest.stop();
  assert.ok(skipped, "the turn was skipped");
  const waited = (skipped.at - turn.at) / 1000;
  assert.ok(waited >= due - 0.05 && waited < due + 0.5, `skipped ${waited} s after the turn began (due after ${due} s)`);

  const during = two.messages.slice(from, two.messages.indexOf(skipped));
  const refusals = during.filter((m) => m.type === "refused").map((m) => m.payload.reason);
  const asked = refusals.filter((r) => /^referee: the striker sits on a puck/.test(r));
  assert.equal(asked.length, 5, "the referee was asked five times");
  const cheap = refusals.filter((r) => /too many refused shots this turn \(5\)/.test(r));
  assert.ok(cheap.length >= 10, `${cheap.length} later shots refused without the referee`);
  // Besides: a shot sent while the referee judged the one before, or just as the clock ran out.
  const others = refusals.filter((r) => !asked.includes(r) && !cheap.includes(r));
  assert.ok(others.every((r) => /one shot per turn|the turn's time is up/.test(r)), JSON.stringify(others));

  // The next turn's shots are judged again.
  const next = await one.waitFor((m) => m.type === "turn" && m.payload.shotNo === 2);
  assert.equal(next.payload.seat, 1);
  one.shoot({ shotNo: 2, place: 0.3, heading: 5, thrust: one.bands.thrust[1] });
  await two.waitFor((m) => m.type === "outcome" && m.payload.shotNo === 2);
  await Promise.all([...one.pendingChecks, ...two.pendingChecks]);
  assert.deepEqual([one.disagreements, two.disagreements], [[], []]);
  await one.leave();
  await two.ended;
});

test("a match in which nobody shoots for a few turns in a row ends as abandoned", { timeout: 20000 }, async () => {
  const honest = await new HonestPlay(idleServer.endpoint, "mumbai").start();
  honest.mark();
  const [a, b] = await pairUp(idleServer.endpoint, "moscow");
  // Two turns run out; a shot; then turns run out until the third in a row ends the match.
  await a.waitFor((m) => m.type === "turn" && m.payload.shotNo === 2, 10000);
  const shooter = a.lastTurn.seat === a.seat ? a : b;
  shooter.shoot({ shotNo: 2, place: 0.2, heading: 10, thrust: shooter.bands.thrust[1] });
  const end = await a.ended;
  honest.report("a match nobody plays");
  await honest.stop();
  assert.deepEqual(end, await b.ended);
  assert.deepEqual([end.winner, end.reason], [0, "abandoned"]);
  const kinds = a.messages.filter((m) => m.type === "skipped" || m.type === "outcome").map((m) => m.type);
  assert.deepEqual(kinds, ["skipped", "skipped", "outcome", ...Array(IDLE_TURNS).fill("skipped")]);
  assert.equal(end.board.shotNo, 3 + IDLE_TURNS);
  assert.deepEqual(end.tallies, end.board.tallies);
  const logged = await idleServer.waitForLog((r) => r.event === "match_end" && r.match === a.matchId);
  assert.deepEqual([logged.winner, logged.reason], [0, "abandoned"]);
  await Promise.all([...a.pendingChecks, ...b.pendingChecks]);
  assert.deepEqual([a.disagreements, b.disagreements], [[], []]);
});
