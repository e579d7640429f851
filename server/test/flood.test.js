// A client that floods the server with frames it will refuse: every frame counts against the
// connection's rate whether it is refused or not, so a flood closes that connection at once and
// says why in the log; below the limit every refusal is answered but the log of one connection is
// limited, so a hostile client cannot fill the disk. An honest match plays on meanwhile.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { pack } from "msgpackr";
import { startServer, HonestPlay, serverDir, sleep } from "./support/harness.js";

let server;
let honest;

before(async () => {
  server = await startServer({ MATCH_SEED: "12" });
  honest = await new HonestPlay(server.endpoint, "mumbai").start();
});

after(async () => {
  await honest?.stop();
  await server?.stop();
});

const message = (type, payload) => {
  const name = Buffer.from(type);
  return Buffer.concat([Buffer.from([0x0d, 0xa0 | name.length]), name, pack(payload)]);
};
// A shot sent while no match is in play: a well-formed message the room refuses.
const shootFrame = () => message("shoot", { shotNo: 0, place: 0, heading: 0, thrust: 3000 });
// A message of a type no client may send: refused before any handler sees it.
const unknownFrame = () => message("setCoins", { coins: 99999 });

function flood(room, seconds, perSecond, frame = shootFrame()) {
  const child = spawn(process.execPath, [path.join(serverDir, "test", "support", "flooder.js"),
    `http://127.0.0.1:${server.port}`, room, String(seconds), String(perSecond), frame.toString("hex")],
  { stdio: ["ignore", "pipe", "inherit"] });
  let out = "";
  child.stdout.on("data", (d) => { out += d; });
  return new Promise((resolve) => child.once("exit", () => resolve(JSON.parse(out))));
}

const joinedIn = (room) => server.logs.find((r) => r.event === "joined" && r.room === room && r.build === "flooder");

const rssMb = () => Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${server.child.pid}/status`, "utf8"))[1]) / 1024;

test("a flood of refused frames closes that connection at once, with the reason logged", { timeout: 30000 }, async () => {
  honest.mark();
  const rssBefore = rssMb();
  const result = await flood("thailand", 6, "max", unknownFrame());
  honest.report("a flood of refused frames");
  console.log(`# the flood: ${result.sent} frames sent, closed after ${result.closed?.afterMs} ms; `
    + `server memory ${rssBefore.toFixed(0)} MB before, ${rssMb().toFixed(0)} MB after`);
  assert.ok(result.closed?.byServer, `the server closed the flooding connection (${JSON.stringify(result)})`);
  assert.equal(result.closed.code, 4100, "closed as a flood");
  assert.ok(result.closed.afterMs < 2500, `closed ${result.closed.afterMs} ms after the flood began`);

  const { session } = joinedIn("thailand");
  const flooded = await server.waitForLog((r) => r.event === "flooded" && r.session === session, 5000);
  assert.match(flooded.reason, /more than 60 frames in a second/);
  const logged = server.logs.filter((r) => r.session === session && r.event === "refused").length;
  assert.ok(logged <= 40, `${logged} refusals logged of ${result.sent} frames`);
  assert.ok(honest.rate() > 0.1, "the honest match kept being judged");
});

test("below the limit every refused frame is answered, and the log of one connection is limited", { timeout: 30000 }, async () => {
  honest.mark();
  const result = await flood("washington", 3, 40);
  honest.report("40 refused frames a second");
  assert.equal(result.closed?.byServer, false, `never closed by the server (${JSON.stringify(result)})`);
  assert.ok(result.sent >= 100, `${result.sent} frames sent`);
  assert.equal(result.received, result.sent, "every frame was answered `refused`");

  const { session, match } = joinedIn("washington");
  await server.waitForLog((r) => r.event === "left" && r.match === match, 5000);
  await sleep(100);
  const lines = server.logs.filter((r) => r.session === session);
  const logged = lines.filter((r) => r.event === "refused");
  const unlogged = lines.filter((r) => r.event === "refusals_unlogged").reduce((n, r) => n + r.count, 0);
  assert.ok(logged.length <= 50, `${logged.length} of ${result.sent} refusals logged`);
  assert.ok(unlogged > 0, "the refusals not logged are counted");
  assert.equal(logged.length + unlogged, result.sent, "every refusal is either logged or counted");
  assert.ok(logged.every((r) => r.reason === "no match in play"));
});
