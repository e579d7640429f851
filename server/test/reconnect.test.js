// A player whose app dies mid-match: started again within the seat hold it continues the same
// match; one that stays away loses it by inactivity, and its seat is gone. A seat taken with the
// token of a connection still open moves the match to the new connection and closes the old one
// with a code of its own.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { startServer, serverDir, sleep, HonestPlay } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

const HOLD_SECONDS = 3;
let server;
let dir;

before(async () => {
  server = await startServer({ MATCH_SEED: "99", SEAT_HOLD_SECONDS: String(HOLD_SECONDS) });
  dir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-reconnect-"));
});

after(async () => {
  await server?.stop();
  fs.rmSync(dir, { recursive: true, force: true });
});

// A player process; `events` fills with what it printed.
function player(room, name, tokenFile, reconnect = false) {
  const args = [path.join(serverDir, "bots", "play.js"), server.endpoint, room, name, tokenFile];
  if (reconnect) args.push("--reconnect");
  const child = spawn(process.execPath, args, { stdio: ["ignore", "pipe", "inherit"], env: { ...process.env, BOT_THINK_MS: "50" } });
  const p = { child, events: [], waiters: new Set() };
  p.exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  createInterface({ input: child.stdout }).on("line", (line) => {
    const e = JSON.parse(line);
    p.events.push(e);
    for (const w of [...p.waiters]) w(e);
  });
  p.waitFor = (pred, ms = 15000) => {
    const hit = p.events.find(pred);
    if (hit) return Promise.resolve(hit);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error(`${name}: timed out; it printed ${JSON.stringify(p.events).slice(-600)}`)), ms);
      const w = (e) => {
        if (pred(e)) {
          clearTimeout(timer);
          p.waiters.delete(w);
          resolve(e);
        }
      };
      p.waiters.add(w);
    });
  };
  return p;
}

test("a client killed mid-match and started again within the hold continues the same match", async () => {
  const tokenFile = path.join(dir, "back.token");
  const stay = new Bot({ endpoint: server.endpoint, room: "mumbai", name: "Stayer", shotSeed: 5, thinkMs: 50 });
  await stay.join();
  const first = player("mumbai", "Comer", tokenFile);
  const started = await first.waitFor((e) => e.event === "start");
  assert.equal(started.matchId, stay.matchId);
  await first.waitFor((e) => e.event === "outcome" && e.shotNo >= 2);

  first.child.kill("SIGKILL");
  await first.exited;
  const away = await stay.waitFor((m) => m.type === "away");
  assert.equal(away.payload.seat, started.seat);
  assert.equal(away.payload.secondsLeft, HOLD_SECONDS);
  const shotsWhileAway = stay.messages.length;

  const again = player("mumbai", "Comer", tokenFile, true);
  const resumed = await again.waitFor((e) => e.event === "start");
  assert.equal(resumed.matchId, started.matchId, "the same match");
  assert.equal(resumed.seat, started.seat, "the same seat");
  assert.equal(resumed.posBits, stay.board.posBits, "the board where the other player sees it");
  await stay.waitFor((m) => m.type === "back" && m.payload.seat === started.seat, 5000, shotsWhileAway);

  // Play goes on past the hold, with both sides seeing the same shots.
  const later = stay.board.shotNo + 2;
  const seen = await again.waitFor((e) => e.event === "outcome" && e.shotNo >= later, 20000);
  const mine = await stay.waitFor((m) => m.type === "outcome" && m.payload.shotNo === seen.shotNo);
  assert.equal(mine.payload.board.posBits, seen.posBits);
  await sleep(HOLD_SECONDS * 1000 + 500);
  assert.equal(stay.result, null, "no loss for a player who came back");
  assert.ok(server.logs.some((r) => r.event === "back" && r.match === stay.matchId));

  await stay.leave();
  const end = await again.waitFor((e) => e.event === "end");
  assert.deepEqual([end.winner, end.reason], [started.seat, "forfeit"]);
  await again.exited;
});

test("a client that stays away past the hold loses by inactivity and cannot come back", async () => {
  const tokenFile = path.join(dir, "gone.token");
  const stay = new Bot({ endpoint: server.endpoint, room: "moscow", name: "Stayer", shotSeed: 6, thinkMs: 50 });
  await stay.join();
  const gone = player("moscow", "Goner", tokenFile);
  const started = await gone.waitFor((e) => e.event === "start");
  await gone.waitFor((e) => e.event === "outcome" && e.shotNo >= 1);
  gone.child.kill("SIGKILL");
  const droppedAt = Date.now();

  const end = await stay.ended;
  const waited = (Date.now() - droppedAt) / 1000;
  assert.deepEqual([end.winner, end.reason], [stay.seat, "inactivity"]);
  assert.deepEqual(end.board.over, { winner: stay.seat, reason: "inactivity" });
  assert.ok(waited >= HOLD_SECONDS - 0.2 && waited < HOLD_SECONDS + 5, `ended ${waited} s after the drop`);
  assert.notEqual(started.seat, stay.seat);

  const late = player("moscow", "Goner", tokenFile, true);
  const failed = await late.waitFor((e) => e.event === "failed");
  assert.match(failed.message, /disposed|expired|not found|invalid/);
  await late.exited;
});

test("a seat taken over with a live connection's token closes the old socket, saying so", { timeout: 30000 }, async () => {
  const honest = await new HonestPlay(server.endpoint, "thailand").start();
  const first = new Bot({ endpoint: server.endpoint, room: "washington", name: "Firstphone", shotSeed: 7, thinkMs: 50 });
  const other = new Bot({ endpoint: server.endpoint, room: "washington", name: "Opponent", shotSeed: 8, thinkMs: 50 });
  await first.join();
  await other.join();
  await other.waitFor((m) => m.type === "outcome" && m.payload.shotNo >= 1);
  const seat = first.seat;
  const from = other.messages.length;

  // The same player on a second device (the token copied over), while the first is still connected.
  honest.mark();
  const second = new Bot({ endpoint: server.endpoint, room: "washington", name: "Firstphone", shotSeed: 9, thinkMs: 50 });
  const takenAt = Date.now();
  await second.reconnect(first.token);
  const left = await first.waitFor((m) => m.type === "left", 3000);
  assert.equal(left.payload.code, 4101, "closed as moved to another connection");
  assert.ok(left.at - takenAt < 2000, `the old socket closed ${left.at - takenAt} ms after the takeover`);

  const resumed = await second.waitFor((m) => m.type === "start");
  assert.equal(resumed.payload.seat, seat);
  assert.equal(resumed.payload.matchId, other.matchId);
  await other.waitFor((m) => m.type === "back" && m.payload.seat === seat, 5000, from);
  const logged = await server.waitForLog((r) => r.event === "taken_over" && r.match === other.matchId);
  assert.equal(logged.seat, seat);

  // The match goes on with the new connection, and is its to lose.
  const later = other.board.shotNo + 2;
  await second.waitFor((m) => m.type === "outcome" && m.payload.shotNo >= later, 20000);
  honest.report("a seat taken over and played on");
  await honest.stop();
  await second.leave();
  const end = await other.ended;
  assert.deepEqual([end.winner, end.reason], [other.seat, "forfeit"]);
  assert.equal(first.result, null, "the old connection heard nothing more");
});
