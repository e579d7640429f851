// Starting real server processes (and Redis) for the tests, reading their JSON-line logs.
import { spawn, execFileSync } from "node:child_process";
import { createInterface } from "node:readline";
import net from "node:net";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { RefereeProcess } from "../../src/referee.js";
import { setLogSink } from "../../src/log.js";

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
  async start() {
    this.port = await freePort();
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-redis-"));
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

  async stop() {
    this.child.kill("SIGTERM");
    await this.exitPromise;
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
