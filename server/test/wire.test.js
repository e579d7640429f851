// The wire format of docs/online_protocol.md (section "wire"), spoken with a bare WebSocket and
// plain HTTP, no Colyseus client: what the game's own client must send and will receive.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { WebSocket } from "ws";
import { Packr, unpack } from "msgpackr";
import nodeHttp from "node:http";
import { startServer, HonestPlay, postJson } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let server;
let http;

before(async () => {
  server = await startServer({ MATCH_SEED: "3" });
  http = `http://127.0.0.1:${server.port}`;
});

after(async () => {
  await server?.stop();
});

const hex = (s) => Buffer.from(s.replace(/\s+/g, ""), "hex");

async function matchmake(method, room, body) {
  const res = await fetch(`${http}/matchmake/${method}/${room}`, {
    method: "POST",
    headers: { "Content-Type": "application/json", Accept: "application/json" },
    body: JSON.stringify(body),
  });
  return { status: res.status, body: await res.json() };
}

// A socket that queues every binary frame it receives, and how it closed.
function open(url) {
  const ws = new WebSocket(url);
  const frames = [];
  const waiters = [];
  ws.binaryType = "nodebuffer";
  ws.on("message", (data, isBinary) => {
    assert.equal(isBinary, true, "every frame is binary");
    frames.push(data);
    waiters.splice(0).forEach((w) => w());
  });
  ws.closed = new Promise((resolve) => ws.on("close", (code) => resolve(code)));
  ws.next = async (pred = () => true, ms = 10000) => {
    const deadline = Date.now() + ms;
    for (;;) {
      const i = frames.findIndex(pred);
      if (i >= 0) return frames.splice(i, 1)[0];
      if (Date.now() > deadline) throw new Error("no such frame");
      await new Promise((r) => { waiters.push(r); setTimeout(r, 50); });
    }
  };
  ws.opened = new Promise((resolve, reject) => { ws.once("open", resolve); ws.once("error", reject); });
  return ws;
}

// Reads a room message: 0x0D, a fixstr type, a msgpack payload.
function message(frame) {
  if (frame[0] !== 0x0d || (frame[1] & 0xe0) !== 0xa0) return null;
  const len = frame[1] & 0x1f;
  return { type: frame.subarray(2, 2 + len).toString("utf8"), payload: unpack(frame.subarray(2 + len)) };
}
const isMessage = (type) => (f) => message(f)?.type === type;

function roomFrame(type, payload, packr = new Packr()) {
  const name = Buffer.from(type);
  return Buffer.concat([Buffer.from([0x0d, 0xa0 | name.length]), name, packr.pack(payload)]);
}

// The join handshake: 0x0A, token length, token, 0x04 "none", 0x00.
function readJoin(frame) {
  assert.equal(frame[0], 0x0a);
  const tokenLength = frame[1];
  const token = frame.subarray(2, 2 + tokenLength).toString("ascii");
  assert.match(token, /^[A-Za-z0-9_-]+$/);
  assert.deepEqual([...frame.subarray(2 + tokenLength)], [0x04, ...Buffer.from("none"), 0x00]);
  return token;
}

async function join(room, name) {
  const seat = await matchmake("joinOrCreate", room, { name, avatar: 1, build: "wire-test" });
  assert.equal(seat.status, 200);
  for (const key of ["name", "sessionId", "roomId", "processId"]) assert.equal(typeof seat.body[key], "string", key);
  assert.equal(seat.body.name, room);
  assert.equal(seat.body.publicAddress, undefined, "a lone process names no public address");
  const ws = open(`ws://127.0.0.1:${server.port}/${seat.body.processId}/${seat.body.roomId}?sessionId=${seat.body.sessionId}`);
  await ws.opened;
  const token = readJoin(await ws.next());
  ws.send(Buffer.from([0x0a]));
  return { ws, token, seat: seat.body };
}

const DOC_SHOOT = `0D A5 73 68 6F 6F 74 84
  A6 73 68 6F 74 4E 6F 03
  A5 70 6C 61 63 65 CB 3F D0 00 00 00 00 00 00
  A7 68 65 61 64 69 6E 67 CB 40 57 60 00 00 00 00 00
  A6 74 68 72 75 73 74 CD 23 28`;
const DOC_CHAT = "0D A4 63 68 61 74 81 A6 73 6D 69 6C 65 79 02";

// The documented shot with another shot number (a positive fixint, the 16th byte).
function docShoot(shotNo) {
  const bytes = hex(DOC_SHOOT);
  assert.equal(bytes[15], 0x03);
  assert.ok(shotNo < 128);
  bytes[15] = shotNo;
  return bytes;
}

test("the documented example frames say what they are said to say", () => {
  assert.deepEqual(message(hex(DOC_SHOOT)), { type: "shoot", payload: { shotNo: 3, place: 0.25, heading: 93.5, thrust: 9000 } });
  assert.deepEqual(message(hex(DOC_CHAT)), { type: "chat", payload: { smiley: 2 } });
  // The server's own packer writes even a small map with a 16-bit count (0xDE): a reader must
  // take every msgpack map form.
  const packed = new Packr({ useRecords: false }).pack({ smiley: 2 });
  assert.deepEqual([...packed.subarray(0, 3)], [0xde, 0x00, 0x01]);
});

test("a match over the bare wire: matchmaking, join, messages, ping, reconnection, leave", async () => {
  const one = await join("washington", "WireOne");
  const two = await join("washington", "WireTwo");
  assert.equal(one.seat.roomId, two.seat.roomId);

  const startOne = message(await one.ws.next(isMessage("start"))).payload;
  const startTwo = message(await two.ws.next(isMessage("start"))).payload;
  assert.deepEqual([startOne.seat, startTwo.seat], [1, 2]);
  assert.equal(startOne.board.posBits, startTwo.board.posBits);
  const turn = message(await one.ws.next(isMessage("turn"))).payload;
  await two.ws.next(isMessage("turn"));

  // A shot in hand-made bytes from the one whose turn it is reaches both as `shot` and `outcome`.
  const [shooter, watcher] = turn.seat === 1 ? [one, two] : [two, one];
  shooter.ws.send(docShoot(turn.shotNo));
  for (const side of [shooter, watcher]) {
    const shot = message(await side.ws.next(isMessage("shot"))).payload;
    assert.deepEqual(shot, { seat: turn.seat, shotNo: turn.shotNo, place: 0.25, heading: 93.5, thrust: 9000 });
    const outcome = message(await side.ws.next(isMessage("outcome"))).payload;
    assert.equal(outcome.board.shotNo, turn.shotNo + 1);
  }

  // The documented chat bytes, forwarded with the sender's seat.
  one.ws.send(hex(DOC_CHAT));
  assert.deepEqual(message(await two.ws.next(isMessage("chat"))).payload, { seat: 1, smiley: 2 });

  // A refused message comes back as `refused`; the socket stays open.
  one.ws.send(Buffer.from([0x0d, 0xa4, ...Buffer.from("chat"), 0x81, 0xa6, 0x73]));
  assert.match(message(await one.ws.next(isMessage("refused"))).payload.reason, /malformed/);

  // Ping: one byte each way.
  one.ws.send(Buffer.from([0x12]));
  assert.deepEqual([...(await one.ws.next((f) => f[0] === 0x12))], [0x12]);

  // Reconnection: the socket dies; a reconnect request with the token gives the same seat back.
  two.ws.terminate();
  assert.equal(message(await one.ws.next(isMessage("away"))).payload.seat, 2);
  const again = await matchmake("reconnect", two.seat.roomId, { reconnectionToken: two.token });
  assert.equal(again.status, 200);
  assert.equal(again.body.sessionId, two.seat.sessionId);
  assert.equal(again.body.roomId, two.seat.roomId);
  const back = open(`ws://127.0.0.1:${server.port}/${again.body.processId}/${again.body.roomId}`
    + `?sessionId=${again.body.sessionId}&reconnectionToken=${two.token}`);
  await back.opened;
  const newToken = readJoin(await back.next());
  assert.notEqual(newToken, two.token, "every connection gets a new token");
  back.send(Buffer.from([0x0a]));
  const resumed = message(await back.next(isMessage("start"))).payload;
  assert.equal(resumed.seat, 2);
  assert.equal(resumed.matchId, startOne.matchId);
  await back.next(isMessage("turn"));
  assert.deepEqual(message(await one.ws.next(isMessage("back"))).payload, { seat: 2 });

  // The old token is spent.
  const stale = await matchmake("reconnect", two.seat.roomId, { reconnectionToken: two.token });
  assert.equal(stale.status, 524);
  assert.equal(stale.body.code, 524);

  // Leave: one byte; the server closes with 4000 and the other player wins by forfeit.
  back.send(Buffer.from([0x0c]));
  assert.equal(await back.closed, 4000);
  const end = message(await one.ws.next(isMessage("end"))).payload;
  assert.deepEqual([end.winner, end.reason], [1, "forfeit"]);
  assert.equal(await one.ws.closed, 4000, "after the end the server closes the match");
});

test("refusals at matchmaking and at the socket", async () => {
  const bad = await matchmake("joinOrCreate", "mumbai", { name: "x", avatar: 1 });
  assert.equal(bad.status, 525);
  assert.equal(bad.body.code, 525);
  assert.match(bad.body.error, /4 to 16/);
  const noRoom = await matchmake("joinOrCreate", "atlantis", { name: "Nobody", avatar: 1 });
  assert.equal(noRoom.status, 520);

  // A frame past 64 KiB is not even read: the socket is closed (1009) and the seat counts as dropped.
  const huge = await join("thailand", "Hugeframe");
  huge.ws.send(Buffer.alloc(70 * 1024, 0x0d));
  assert.equal(await huge.ws.closed, 1009);
  await server.waitForLog((r) => r.event === "left" && r.match === huge.seat.roomId);

  const stray = open(`ws://127.0.0.1:${server.port}/nothere/nothere?sessionId=nobody`);
  const error = await stray.next();
  assert.equal(error[0], 0x0b);
  assert.equal(error[1], 0xcd, "524 as 0xCD and two bytes little-endian");
  assert.equal(error.readUInt16LE(2), 524);
  assert.equal(await stray.closed, 4002);
});

// A body sent in chunks with no length given, as big as `bytes`.
function chunkedPost(url, bytes) {
  return new Promise((resolve, reject) => {
    const req = nodeHttp.request(url, { method: "POST", headers: { "Content-Type": "application/json" } }, (res) => {
      let text = "";
      res.on("data", (d) => { text += d; });
      res.on("end", () => resolve({ status: res.statusCode, body: JSON.parse(text) }));
    });
    req.on("error", (err) => (err.code === "EPIPE" || err.code === "ECONNRESET" ? null : reject(err)));
    req.write('{"name":"Bigbody","avatar":1,"pad":"');
    const chunk = Buffer.alloc(64 * 1024, 0x78);
    let sent = 0;
    const more = () => {
      while (sent < bytes) {
        sent += chunk.length;
        if (!req.write(chunk)) return req.once("drain", more);
      }
      req.end('"}');
    };
    more();
  });
}

test("a matchmaking body of more than a few kilobytes is answered 413 without being read", { timeout: 30000 }, async () => {
  const honest = await new HonestPlay(server.endpoint, "thailand").start();
  honest.mark();
  const big = Buffer.from(JSON.stringify({ name: "Bigbody", avatar: 1, pad: "x".repeat(8 * 1024 * 1024) }));
  // Two seconds of 8 MB bodies, with and without a length given.
  let sent = 0;
  for (const until = Date.now() + 2000; Date.now() < until; sent++) {
    const at = Date.now();
    const answer = sent % 2 === 0
      ? await postJson(`${http}/matchmake/joinOrCreate/mumbai`, null, { raw: big }).catch((err) => ({ status: err.code }))
      : await chunkedPost(`${http}/matchmake/joinOrCreate/mumbai`, 8 * 1024 * 1024);
    assert.equal(answer.status, 413, JSON.stringify(answer.body));
    assert.match(answer.body.error, /request body too large \(limit 4096 bytes\)/);
    assert.equal(answer.body.code, 413);
    assert.ok(Date.now() - at < 2000);
  }
  honest.report(`${sent} matchmaking bodies of 8 MB`);
  assert.ok(honest.rate() > 0.1, "the honest match kept being judged");
  await honest.stop();
  // A body just under the limit is read as usual (and refused for what it says).
  const near = await postJson(`${http}/matchmake/joinOrCreate/mumbai`, { name: "Nearlimit", avatar: 1, pad: "x".repeat(4000) });
  assert.equal(near.status, 525);
  assert.match(near.body.error, /unexpected join option "pad"/);
});

test("names are shown as normalised, and hidden or direction-changing characters refused", async () => {
  // Precomposed and trimmed: "Zoë" typed as an e and a combining diaeresis, with spaces round it.
  const a = new Bot({ endpoint: server.endpoint, room: "moscow", name: "  Zoe\u0308 Lind ", shotSeed: 1 });
  const b = new Bot({ endpoint: server.endpoint, room: "moscow", name: "Ömer", shotSeed: 2 });
  a.autoplay = false;
  b.autoplay = false;
  await a.join();
  await b.join();
  const start = await b.waitFor((m) => m.type === "start");
  assert.deepEqual(start.payload.players.map((p) => p.name), ["Zo\u00eb Lind", "\u00d6mer"]);
  await a.leave();
  await b.ended;

  const refused = [
    ["\u202Egnirts", /direction/],
    ["Ash\u2066ley\u2069", /direction/],
    ["Ash\u200Bley", /invisible/],
    ["Ash\uFEFFley", /invisible/],
    ["Ash\u0085ley", /control/],
    ["Ash\u009Bley", /control/],
    ["\u3164\u3164\u3164\u3164", /invisible/],
    ["    ", /4 to 16/],
  ];
  // Asked for over and over for a second, beside an honest match.
  const honest = await new HonestPlay(server.endpoint, "washington").start();
  honest.mark();
  const logged = () => server.logs.filter((r) => r.event === "refused" && r.what === "join").length;
  const before = logged();
  let asked = 0;
  for (const until = Date.now() + 1000; Date.now() < until;) {
    for (const [name, reason] of refused) {
      const answer = await matchmake("joinOrCreate", "mumbai", { name, avatar: 1 });
      assert.equal(answer.status, 525, JSON.stringify(name));
      assert.match(answer.body.error, reason, JSON.stringify(name));
      asked += 1;
    }
  }
  honest.report(`${asked} names with hidden characters`);
  await honest.stop();
  // The log takes a few of them from one address, not every one.
  assert.ok(asked > 50);
  assert.ok(logged() - before <= 15, `${logged() - before} of ${asked} refused names logged`);
});
