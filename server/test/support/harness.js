// Starting real server processes (and Redis) for the tests, reading their JSON-line logs.
import { spawn, execFileSync } from "node:child_process";
import http from "node:http";
import { createInterface } from "node:readline";
import net from "node:net";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { RefereeProcess } from "../../src/referee.js";
import { setLogSink } from "../../src/log.js";
import { Bot } from "../../bots/bot.js";

// The local referees' own log lines stay out of the test report.
export const localLog = [];
setLogSink((line) => localLog.push(line));

const here = path.dirname(fileURLToPath(import.meta.url));
export const serverDir = path.resolve(here, "..", "..");
export const repoRoot = path.resolve(serverDir, "..");
export const quorvelBin = process.env.QUORVEL_BIN || path.join(repoRoot, "build", "quorvel");

export function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.once("error", reject);
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

export class ServerProcess {
  constructor(env) {
    this.env = env;
    this.logs = [];
    this.listeners = new Set();
    this.exited = null;
  }

  async start() {
    this.port = this.env.PORT ? Number(this.env.PORT) : await freePort();
    this.child = spawn(process.execPath, [path.join(serverDir, "src", "index.js")], {
      env: { ...process.env, QUORVEL_BIN: quorvelBin, ...this.env, PORT: String(this.port) },
      stdio: ["ignore", "pipe", "pipe"],
    });
    this.exitPromise = new Promise((resolve) => this.child.once("exit", (code, signal) => {
      this.exited = { code, signal };
      resolve(this.exited);
    }));
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      let record;
      try {
        record = JSON.parse(line);
      } catch {
        record = { event: "not_json", text: line };
      }
      this.logs.push(record);
      for (const l of [...this.listeners]) l(record);
    });
    this.stderr = "";
    this.child.stderr.on("data", (d) => { this.stderr += d; });
    await this.waitForLog((r) => r.event === "listening", 15000);
    this.endpoint = `ws://127.0.0.1:${this.port}`;
    return this;
  }

  waitForLog(pred, timeoutMs = 20000) {
    const found = this.logs.find(pred);
    if (found) return Promise.resolve(found);
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(l);
        reject(new Error(`no such log line within ${timeoutMs} ms; stderr: ${this.stderr.slice(-500)}`));
      }, timeoutMs);
      const l = (r) => {
        if (pred(r)) {
          clearTimeout(timer);
          this.listeners.delete(l);
          resolve(r);
        }
      };
      this.listeners.add(l);
      this.exitPromise.then(() => {
        if (this.listeners.has(l)) {
          clearTimeout(timer);
          this.listeners.delete(l);
          reject(new Error(`server exited ${JSON.stringify(this.exited)}: ${this.stderr.slice(-800)}`));
        }
      });
    });
  }

  refusals() {
    return this.logs.filter((r) => r.event === "refused");
  }

  async stop(signal = "SIGTERM") {
    if (this.exited) return this.exited;
    this.child.kill(signal);
    const timer = setTimeout(() => this.child.kill("SIGKILL"), 5000);
    const result = await this.exitPromise;
    clearTimeout(timer);
    return result;
  }
}

export async function startServer(env = {}) {
  return new ServerProcess(env).start();
}

// A local referee for the clients' own checks.
export function startChecker(index = 0) {
  const ref = new RefereeProcess(quorvelBin, index);
  ref.start();
  return ref;
}

export class RedisProcess {
  // Started again after kill(), it comes back on the same port, empty, as a restarted Redis does.
  async start() {
    this.port ??= await freePort();
    this.dir ??= fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-redis-"));
    this.child = spawn("redis-server", [
      "--port", String(this.port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no",
      "--dir", this.dir,
    ], { stdio: ["ignore", "pipe", "pipe"] });
    this.exitPromise = new Promise((resolve) => this.child.once("exit", resolve));
    const deadline = Date.now() + 10000;
    for (;;) {
      try {
        execFileSync("redis-cli", ["-p", String(this.port), "ping"], { stdio: "pipe" });
        break;
      } catch {
        if (Date.now() > deadline) throw new Error("redis did not start");
        await new Promise((r) => setTimeout(r, 100));
      }
    }
    this.url = `redis://127.0.0.1:${this.port}`;
    return this;
  }

  // Redis gone at once, as when its machine dies.
  async kill() {
    this.child.kill("SIGKILL");
    await this.exitPromise;
  }

  async stop() {
    this.child.kill("SIGTERM");
    await this.exitPromise;
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Consecutive free ports on loopback.
export async function freePortRun(count) {
  for (let attempt = 0; attempt < 50; attempt++) {
    const base = 20000 + Math.floor(Math.random() * 30000);
    const held = [];
    try {
      for (let i = 0; i < count; i++) {
        const s = net.createServer();
        await new Promise((resolve, reject) => { s.once("error", reject); s.listen(base + i, "127.0.0.1", resolve); });
        held.push(s);
      }
      await Promise.all(held.map((s) => new Promise((r) => s.close(r))));
      return base;
    } catch {
      await Promise.all(held.map((s) => new Promise((r) => s.close(r))));
    }
  }
  throw new Error("no run of free ports");
}

// `scripts/cluster.sh` as `make server-cluster` runs it: Redis and its server processes, their
// merged log lines told apart by pid.
export class ClusterScript {
  async start(processes = 4) {
    this.basePort = await freePortRun(processes);
    this.redisPort = await freePort();
    this.logs = [];
    this.listeners = new Set();
    this.child = spawn("bash", [path.join(serverDir, "scripts", "cluster.sh")], {
      env: {
        ...process.env, QUORVEL_BIN: quorvelBin, PROCESSES: String(processes), BASE_PORT: String(this.basePort),
        REDIS_PORT: String(this.redisPort),
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
    this.exitPromise = new Promise((resolve) => this.child.once("exit", resolve));
    createInterface({ input: this.child.stdout }).on("line", (line) => {
      let record;
      try {
        record = JSON.parse(line);
      } catch {
        return;
      }
      this.logs.push(record);
      for (const l of [...this.listeners]) l(record);
    });
    const deadline = Date.now() + 20000;
    while (this.logs.filter((r) => r.event === "listening").length < processes) {
      if (Date.now() > deadline) throw new Error("the cluster did not come up");
      await sleep(50);
    }
    this.servers = this.logs.filter((r) => r.event === "listening").sort((a, b) => a.port - b.port).map((r) => ({
      pid: r.pid, port: r.port, publicAddress: r.publicAddress, endpoint: `ws://127.0.0.1:${r.port}`,
      logs: () => this.logs.filter((x) => x.pid === r.pid),
    }));
    return this;
  }

  async stop() {
    this.child.kill("SIGTERM");
    await this.exitPromise;
  }
}

// A JSON POST answered as {status, body, text}. `localAddress` picks the client's own address on
// loopback (any 127.x.y.z reaches a server on 127.0.0.1), so one test can be several clients.
export function postJson(url, body, { localAddress, headers = {}, raw } = {}) {
  const data = raw ?? Buffer.from(JSON.stringify(body));
  return new Promise((resolve, reject) => {
    const req = http.request(url, {
      method: "POST", localAddress, agent: false,
      headers: { "Content-Type": "application/json", Accept: "application/json", "Content-Length": data.length, ...headers },
    }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => {
        const text = Buffer.concat(chunks).toString("utf8");
        let parsed = null;
        try {
          parsed = JSON.parse(text);
        } catch {
          // not JSON: the caller reads `text`
        }
        resolve({ status: res.statusCode, body: parsed, text });
      });
      res.on("error", reject);
    });
    req.on("error", reject);
    req.end(data);
  });
}

// An honest match played beside an attack, started again whenever one ends, so a test can tell
// how many shots a second the server still judges for fair players while it is under attack.
export class HonestPlay {
  constructor(endpoint, room = "mumbai") {
    this.endpoint = endpoint;
    this.room = room;
    this.judged = [];
    this.stopped = false;
    this.matches = 0;
  }

  async start() {
    this.loop = (async () => {
      while (!this.stopped) {
        const i = ++this.matches;
        const a = new Bot({ endpoint: this.endpoint, room: this.room, name: `Fair${i}a`, shotSeed: 900 + i, thinkMs: 100 });
        const b = new Bot({ endpoint: this.endpoint, room: this.room, name: `Fair${i}b`, shotSeed: 950 + i, thinkMs: 100 });
        try {
          await a.join();
          await b.join();
        } catch {
          await sleep(200);
          continue;
        }
        a.listeners.add((m) => { if (m.type === "outcome") this.judged.push(Date.now()); });
        this.current = [a, b];
        await Promise.race([a.ended, new Promise((r) => { this.wake = r; })]);
        await a.leave();
        await b.leave();
      }
    })();
    // The first judged shot shows the match is under way.
    const deadline = Date.now() + 20000;
    while (this.judged.length === 0) {
      if (Date.now() > deadline) throw new Error("the honest match never got going");
      await sleep(20);
    }
    return this;
  }

  mark() {
    this.markedAt = Date.now();
    return this;
  }

  // Shots judged a second since mark().
  rate() {
    const seconds = (Date.now() - this.markedAt) / 1000;
    return this.judged.filter((t) => t >= this.markedAt).length / seconds;
  }

  report(what) {
    const rate = this.rate();
    console.log(`# honest match during ${what}: ${rate.toFixed(2)} judged shots a second`);
    return rate;
  }

  async stop() {
    this.stopped = true;
    this.wake?.();
    await this.loop;
  }
}
