// Friends by code: one player makes a private room and is given a short code, a friend types it
// and they play. Codes run out, a wrong one is told apart from one that ran out, a third player is
// refused, and strangers from matchmaking never land in such a room. Two processes share Redis,
// so the code is made on one and typed on the other.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, startChecker, RedisProcess, postJson, freePort, sleep } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

const CODE_SECONDS = 3;
let redis;
let servers = [];
let checker;

before(async () => {
  redis = await new RedisProcess().start();
  const ports = [await freePort(), await freePort()];
  servers = await Promise.all(ports.map((port) => startServer({
    PORT: String(port), REDIS_URL: redis.url, PUBLIC_ADDRESS: `127.0.0.1:${port}`, MATCH_SEED: "77",
    PRIVATE_CODE_SECONDS: String(CODE_SECONDS),
  })));
  checker = startChecker();
});

after(async () => {
  await checker?.stop();
  await Promise.all(servers.map((s) => s.stop()));
  await redis?.stop();
});

const http = (i) => `http://127.0.0.1:${servers[i].port}`;
const create = (i, name, localAddress) => postJson(`${http(i)}/private/create`, { name, avatar: 4, build: "private-test" }, { localAddress });
const joinCode = (i, code, name, localAddress) => postJson(`${http(i)}/private/join`, { code, name, avatar: 5, build: "private-test" }, { localAddress });
const CODE = /^[23456789ABCDEFGHJKLMNPQRSTUVWXYZ]{6}$/;

async function seated(i, reservation, name, shotSeed) {
  const bot = new Bot({ endpoint: servers[i].endpoint, room: "private", name, shotSeed, checker, thinkMs: 0 });
  await bot.joinReservation(reservation);
  return bot;
}

test("a private room is played end to end by two friends through its code", { timeout: 60000 }, async () => {
  const made = await create(0, "Maker", "127.0.0.21");
  assert.equal(made.status, 200, made.text);
  assert.match(made.body.code, CODE);
  assert.equal(made.body.codeSeconds, CODE_SECONDS);
  for (const key of ["name", "sessionId", "roomId", "processId", "publicAddress"]) assert.equal(typeof made.body[key], "string", key);
  const maker = await seated(0, made.body, "Maker", 61);

  // A stranger cannot reach the room: not by matchmaking, not by its id.
  const stranger = await postJson(`${http(0)}/matchmake/joinOrCreate/private`, { name: "Stranger", avatar: 1 });
  assert.equal(stranger.status, 525);
  assert.match(stranger.body.error, /private rooms are made with a code/);
  const byId = await postJson(`${http(1)}/matchmake/joinById/${made.body.roomId}`, { name: "Stranger", avatar: 1 });
  assert.notEqual(byId.status, 200);
  const publicSeat = await postJson(`${http(1)}/matchmake/joinOrCreate/mumbai`, { name: "Stranger", avatar: 1 });
  assert.notEqual(publicSeat.body.roomId, made.body.roomId);

  // The friend types the code on the other process, in small letters and with a space.
  const typed = `${made.body.code.slice(0, 3).toLowerCase()} ${made.body.code.slice(3)}`;
  const seat = await joinCode(1, typed, "Friend", "127.0.0.22");
  assert.equal(seat.status, 200, seat.text);
  assert.equal(seat.body.roomId, made.body.roomId);
  const friend = await seated(1, seat.body, "Friend", 62);

  // A third player with the same code is refused.
  const third = await joinCode(0, made.body.code, "Thirdwheel", "127.0.0.23");
  assert.equal(third.status, 409);
  assert.match(third.body.error, /already has two players/);

  const [end, endThere] = await Promise.all([maker.ended, friend.ended]);
  assert.deepEqual(end, endThere);
  assert.equal(end.reason, "score");
  for (const bot of [maker, friend]) {
    assert.deepEqual(bot.start.players, [{ name: "Maker", avatar: 4 }, { name: "Friend", avatar: 5 }]);
    assert.equal(bot.start.private, true);
    assert.deepEqual(bot.disagreements, []);
  }
  assert.ok(maker.checks > 0);
});

test("a wrong code, a code that ran out and a room closed by its maker are told apart", { timeout: 30000 }, async () => {
  const cases = [];
  cases.push(["a malformed code", await joinCode(0, "12", "Typist", "127.0.0.31"), 400, /6 letters and digits/]);
  cases.push(["a code nobody made", await joinCode(1, "ZZZZ22", "Typist", "127.0.0.31"), 404, /no room has this code/]);

  // Made and never answered: the maker is told when the code runs out, the friend after that.
  const made = await create(1, "Patient", "127.0.0.32");
  const maker = await seated(1, made.body, "Patient", 71);
  const expired = await maker.waitFor((m) => m.type === "expired", (CODE_SECONDS + 2) * 1000);
  assert.deepEqual(expired.payload, { code: made.body.code });
  const left = await maker.waitFor((m) => m.type === "left", 2000);
  assert.equal(left.payload.code, 4000);
  cases.push(["a code that ran out", await joinCode(0, made.body.code, "Toolate", "127.0.0.33"), 410, /has expired/]);

  // Made, and its maker gave up before the friend came.
  const gone = await create(0, "Giveup", "127.0.0.34");
  const quitter = await seated(0, gone.body, "Giveup", 72);
  await quitter.leave();
  await sleep(300);
  cases.push(["a room its maker left", await joinCode(1, gone.body.code, "Toolate", "127.0.0.35"), 410, /left before you came/]);

  // A name the room refuses is refused before the code is spent.
  const kept = await create(0, "Keeper", "127.0.0.36");
  await seated(0, kept.body, "Keeper", 73);
  cases.push(["a bad name", await joinCode(1, kept.body.code, "x", "127.0.0.37"), 525, /4 to 16/]);
  assert.equal((await joinCode(1, kept.body.code, "Rightname", "127.0.0.37")).status, 200, "the code still works");

  for (const [what, answer, status, reason] of cases) {
    assert.equal(answer.status, status, `${what}: ${answer.text}`);
    assert.equal(answer.body.code, status, what);
    assert.match(answer.body.error, reason, what);
  }
});
