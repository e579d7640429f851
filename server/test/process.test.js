// The server process itself: a log pipe that closes under it (a `| head` that ends, a log
// collector that dies) does not make it spin or stop serving, and SIGTERM stops it within a few
// seconds in every state, telling the players of a match in play that it ended.
import { test, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import fs from "node:fs";
import path from "node:path";
import { startServer, serverDir, quorvelBin, freePort, postJson, sleep, HonestPlay } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

const CLOCK_TICKS = 100;
const children = [];
after(() => {
  for (const child of children) if (child.exitCode === null && child.signalCode === null) child.kill("SIGKILL");
});
const cpuSeconds = (pid) => {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
  const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
  return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
};

async function timedStop(child, exited) {
  const at = Date.now();
  child.kill("SIGTERM");
  const timer = setTimeout(() => child.kill("SIGKILL"), 8000);
  const result = await exited;
  clearTimeout(timer);
  return { ...result, seconds: (Date.now() - at) / 1000 };
}

test("a closed log pipe: the server keeps serving without spinning, and SIGTERM stops it", { timeout: 30000 }, async () => {
  const port = await freePort();
  const child = spawn(process.execPath, [path.join(serverDir, "src", "index.js")], {
    env: { ...process.env, QUORVEL_BIN: quorvelBin, PORT: String(port) }, stdio: ["ignore", "pipe", "pipe"],
  });
  children.push(child);
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));
  await new Promise((resolve) => createInterface({ input: child.stdout }).on("line", (l) => {
    if (/"listening"/.test(l)) resolve();
  }));
  // Whoever read the log is gone: every later write to it fails with EPIPE.
  child.stdout.destroy();
  child.stderr.destroy();
  for (let i = 0; i < 20; i++) {
    const seat = await postJson(`http://127.0.0.1:${port}/matchmake/joinOrCreate/mumbai`, { name: `Logger${i}`, avatar: 0 },
      { localAddress: `127.0.1.${i + 1}` });
    assert.equal(seat.status, 200, "matchmaking still answers");
  }
  // An honest match goes on meanwhile, and the process does no more than it asks.
  const honest = await new HonestPlay(`ws://127.0.0.1:${port}`, "thailand").start();
  honest.mark();
  const before = cpuSeconds(child.pid);
  await sleep(2000);
  const used = cpuSeconds(child.pid) - before;
  honest.report("a closed log pipe");
  await honest.stop();
  assert.ok(honest.rate() > 0.1, "the honest match kept being judged");
  assert.ok(used < 0.5, `${used.toFixed(2)} CPU seconds in 2 s of one match`);
  const seat = await postJson(`http://127.0.0.1:${port}/matchmake/joinOrCreate/moscow`, { name: "Lastone", avatar: 0 });
  assert.equal(seat.status, 200);

  const stop = await timedStop(child, exited);
  assert.deepEqual([stop.code, stop.signal], [0, null], `stopped by SIGTERM in ${stop.seconds} s`);
  assert.ok(stop.seconds < 5, `stopped after ${stop.seconds} s`);
});

test("SIGTERM in every state stops the server within a few seconds", { timeout: 60000 }, async () => {
  const states = {
    "nothing going on": async () => ({}),
    "a seat reserved and never taken": async (server) => {
      await postJson(`http://127.0.0.1:${server.port}/matchmake/joinOrCreate/mumbai`, { name: "Reserver", avatar: 0 });
      return {};
    },
    "a player waiting for an opponent": async (server) => {
      const a = new Bot({ endpoint: server.endpoint, room: "moscow", name: "Waiter" });
      await a.join();
      return { waiting: a };
    },
    "a match in play": async (server) => {
      const a = new Bot({ endpoint: server.endpoint, room: "washington", name: "Player One", thinkMs: 100 });
      const b = new Bot({ endpoint: server.endpoint, room: "washington", name: "Player Two", thinkMs: 100 });
      await a.join();
      await b.join();
      await a.waitFor((m) => m.type === "outcome");
      return { playing: [a, b] };
    },
    "a player away, its seat held": async (server) => {
      const a = new Bot({ endpoint: server.endpoint, room: "thailand", name: "Stays", thinkMs: 100 });
      const b = new Bot({ endpoint: server.endpoint, room: "thailand", name: "Drops", thinkMs: 100 });
      await a.join();
      await b.join();
      await a.waitFor((m) => m.type === "outcome");
      b.drop();
      await a.waitFor((m) => m.type === "away");
      return { playing: [a] };
    },
  };
  for (const [state, arrange] of Object.entries(states)) {
    const server = await startServer({ MATCH_SEED: "4" });
    const { waiting, playing = [] } = await arrange(server);
    const at = Date.now();
    const exited = await server.stop("SIGTERM");
    const seconds = (Date.now() - at) / 1000;
    assert.deepEqual([exited.code, exited.signal], [0, null], `${state}: ended by itself after ${seconds} s`);
    assert.ok(seconds < 5, `${state}: stopped after ${seconds} s`);
    await server.waitForLog((r) => r.event === "stopped", 100);
    // Players were told: a match in play ended for nobody, and every socket closed as a shutdown.
    for (const bot of playing) {
      const end = await bot.waitFor((m) => m.type === "end", 1000);
      assert.deepEqual([end.payload.winner, end.payload.reason], [0, "aborted"], state);
    }
    for (const bot of [waiting, ...playing].filter(Boolean)) {
      const left = await bot.waitFor((m) => m.type === "left", 1000);
      assert.equal(left.payload.code, 4001, `${state}: closed as a shutdown`);
    }
  }
});
