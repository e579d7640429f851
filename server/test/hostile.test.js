// A hostile player: shots out of turn, out of band, twice in a turn; malformed, unknown and
// oversized messages; a flood of chat. Each is refused to the sender with its reason and logged,
// none reaches the other player, and the match goes on.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { pack } from "msgpackr";
import { startServer, startChecker } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let server;
let checker;

before(async () => {
  server = await startServer({ MATCH_SEED: "5" });
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await server?.stop();
});

function rawFrame(type, payloadBytes) {
  const name = Buffer.from(type);
  return Buffer.concat([Buffer.from([0x0d, 0xa0 | name.length]), name, payloadBytes]);
}

test("a hostile client is refused and logged, and the match goes on", async () => {
  const x = new Bot({ endpoint: server.endpoint, room: "thailand", name: "Mallory", shotSeed: 3, checker });
  const y = new Bot({ endpoint: server.endpoint, room: "thailand", name: "Honest", shotSeed: 4, checker });
  x.autoplay = false;
  y.autoplay = false;
  await x.join();
  await y.join();
  const firstTurn = await x.waitFor((m) => m.type === "turn");
  await y.waitFor((m) => m.type === "turn");
  const [hostile, fair] = firstTurn.payload.seat === x.seat ? [y, x] : [x, y];
  // `hostile` is the one NOT to shoot first, so its first shot is out of turn.
  const refusalsBefore = hostile.refusals.length;
  const expectRefusal = async (reason, send) => {
    const from = hostile.messages.length;
    send();
    const m = await hostile.waitFor((msg) => msg.type === "refused", 5000, from);
    assert.match(m.payload.reason, reason);
    return m.payload;
  };
  const good = (shotNo) => ({ shotNo, place: 0, heading: 0, thrust: hostile.bands.thrust[1] });

  const opening = firstTurn.payload.shotNo;
  await expectRefusal(/not your turn/, () => hostile.room.send("shoot", good(opening)));

  // The fair player shoots (again while its shots keep the turn); then it is the hostile one's turn.
  let turn = firstTurn;
  while (turn.payload.seat === fair.seat) {
    const at = fair.messages.length;
    const prev = turn.payload.shotNo;
    fair.shoot({ shotNo: turn.payload.shotNo, place: 0.1, heading: 10, thrust: fair.bands.thrust[1] });
    turn = await fair.waitFor((m) => m.type === "turn" && m.payload.shotNo > prev, 20000, at);
  }
  const shotNo = turn.payload.shotNo;
  const b = hostile.bands;

  await expectRefusal(/thrust .* outside/, () => hostile.room.send("shoot", { ...good(shotNo), thrust: b.thrust[1] * 10 }));
  await expectRefusal(/place .* outside/, () => hostile.room.send("shoot", { ...good(shotNo), place: b.place[1] + 1 }));
  await expectRefusal(/heading is not finite/, () => hostile.room.send("shoot", { ...good(shotNo), heading: NaN }));
  await expectRefusal(/not the shot due/, () => hostile.room.send("shoot", good(shotNo + 5)));
  await expectRefusal(/unexpected field/, () => hostile.room.send("shoot", { ...good(shotNo), coins: 1000 }));
  await expectRefusal(/malformed/, () => hostile.room.connection.send(rawFrame("shoot", Buffer.from([0x84, 0xa6, 0x73]))));
  await expectRefusal(/not a map/, () => hostile.room.connection.send(rawFrame("shoot", pack([1, 2, 3]))));
  await expectRefusal(/unknown message type/, () => hostile.room.send("setCoins", { coins: 99999 }));
  await expectRefusal(/oversized/, () => hostile.room.send("chat", { smiley: 1, pad: "x".repeat(4000) }));
  await expectRefusal(/kind 21/, () => hostile.room.connection.send(Buffer.from([0x15, 0x00, 0xa4, ...Buffer.from("chat"), 0x80])));
  await expectRefusal(/smiley/, () => hostile.room.send("chat", { smiley: 42 }));

  // A flood of chat: the first three pass, the rest are refused.
  const from = hostile.messages.length;
  for (let i = 0; i < 12; i++) hostile.room.send("chat", { smiley: i % 6 });
  await hostile.waitFor((msg) => msg.type === "refused" && /too many chat/.test(msg.payload.reason), 5000, from);

  // Two shots sent together: one is judged, the other refused.
  hostile.room.send("shoot", good(shotNo));
  hostile.room.send("shoot", good(shotNo));
  const outcome = await hostile.waitFor((m) => m.type === "outcome" && m.payload.shotNo === shotNo);
  await hostile.waitFor((m) => m.type === "refused" && /one shot per turn/.test(m.payload.reason), 5000, from);

  // The fair player saw the hostile player's one shot and three smileys, and nothing else of it.
  const fairOutcome = await fair.waitFor((m) => m.type === "outcome" && m.payload.shotNo === shotNo);
  assert.equal(fairOutcome.payload.board.posBits, outcome.payload.board.posBits);
  const turnAt = fair.messages.findIndex((m) => m.type === "turn" && m.payload.shotNo === shotNo);
  const outcomeAt = fair.messages.indexOf(fairOutcome);
  assert.deepEqual(fair.messages.slice(turnAt + 1, outcomeAt + 1).map((m) => m.type),
    ["chat", "chat", "chat", "shot", "outcome"]);
  assert.deepEqual(fair.messages.filter((m) => m.type === "chat").map((m) => m.payload.smiley), [0, 1, 2]);
  assert.equal(fair.messages.filter((m) => m.type === "shot" && m.payload.seat === hostile.seat).length, 1);
  assert.equal(fair.refusals.length, 0);

  // Every refusal the hostile player got was logged with the same reason, against its session.
  const got = hostile.refusals.slice(refusalsBefore);
  const logged = server.refusals().filter((r) => r.session === hostile.room.sessionId);
  assert.equal(got.length, 12 + 9 + 1, "twelve refusals, nine flooded smileys, one double shot");
  assert.deepEqual(logged.map((r) => r.reason), got.map((r) => r.reason));

  // The match goes on: the next turn is played and judged, with every replay agreeing.
  const next = await fair.waitFor((m) => m.type === "turn" && m.payload.shotNo === shotNo + 1);
  const shooter = next.payload.seat === fair.seat ? fair : hostile;
  shooter.shoot({ shotNo: shotNo + 1, place: -0.2, heading: 350, thrust: b.thrust[0] * 2 });
  await fair.waitFor((m) => m.type === "outcome" && m.payload.shotNo === shotNo + 1);
  await Promise.all([...fair.pendingChecks, ...hostile.pendingChecks]);
  assert.deepEqual(fair.disagreements, []);
  assert.deepEqual(hostile.disagreements, []);
  await hostile.leave();
  await fair.waitFor((m) => m.type === "end");
});
