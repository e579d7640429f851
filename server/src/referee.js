// The referee: headless `quorvel --referee` children speaking JSON lines. One request per line,
// one answer per request, in order, so each child keeps a FIFO of the promises it owes. A pool
// of children serves every room of this server process; a room keeps the child its match was
// created on (the child holds the match), and learns when that child dies so it can end its match.
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import { EventEmitter } from "node:events";
import { logEvent } from "./log.js";

const REQUEST_TIMEOUT_MS = 15000;
const MAX_LINE = 1 << 20;

export class RefereeError extends Error {
  constructor(message, { refused = false } = {}) {
    super(message);
    this.refused = refused; // the referee answered ok:false (a judgement, not a failure)
  }
}

export class RefereeProcess extends EventEmitter {
  constructor(bin, index) {
    super();
    this.bin = bin;
    this.index = index;
    this.child = null;
    this.pending = [];
    this.matches = new Set();
    this.alive = false;
    this.generation = 0;
    this.requests = 0;
  }

  start() {
    this.generation += 1;
    const child = spawn(this.bin, ["--referee"], { stdio: ["pipe", "pipe", "pipe"] });
    this.child = child;
    this.alive = true;
    const generation = this.generation;
    const lines = createInterface({ input: child.stdout, crlfDelay: Infinity });
    lines.on("line", (line) => this.onLine(line));
    const errLines = createInterface({ input: child.stderr, crlfDelay: Infinity });
    errLines.on("line", (line) => {
      if (line.trim() !== "") logEvent("referee_stderr", { referee: this.index, text: line.slice(0, 400) });
    });
    child.stdin.on("error", () => {}); // a dead child's pipe; the exit handler does the work
    child.on("error", (err) => this.onExit(generation, null, null, err));
    child.on("exit", (code, signal) => this.onExit(generation, code, signal));
    logEvent("referee_started", { referee: this.index, childPid: child.pid, bin: this.bin });
  }

  onLine(line) {
    const waiter = this.pending.shift();
    if (!waiter) {
      logEvent("referee_unexpected_line", { referee: this.index, text: line.slice(0, 200) });
      return;
    }
    clearTimeout(waiter.timer);
    let answer;
    try {
      if (line.length > MAX_LINE) throw new Error("answer too long");
      answer = JSON.parse(line);
    } catch (err) {
      waiter.reject(new RefereeError(`unreadable referee answer: ${err.message}`));
      return;
    }
    if (answer && answer.ok === true) waiter.resolve(answer);
    else waiter.reject(new RefereeError(String(answer?.error ?? "refused"), { refused: true }));
  }

  onExit(generation, code, signal, err) {
    if (generation !== this.generation || !this.alive) return;
    this.alive = false;
    logEvent("referee_died", {
      referee: this.index, code, signal, error: err?.message, matches: this.matches.size,
    });
    const owed = this.pending;
    this.pending = [];
    for (const waiter of owed) {
      clearTimeout(waiter.timer);
      waiter.reject(new RefereeError("referee died"));
    }
    const lost = [...this.matches];
    this.matches.clear();
    this.emit("died", lost);
  }

  request(obj) {
    if (!this.alive) return Promise.reject(new RefereeError("referee not running"));
    this.requests += 1;
    return new Promise((resolve, reject) => {
      const waiter = { resolve, reject, timer: null };
      waiter.timer = setTimeout(() => {
        // An answer that never comes leaves the FIFO out of step: the child is no use any more.
        logEvent("referee_timeout", { referee: this.index, cmd: obj.cmd });
        this.kill();
      }, REQUEST_TIMEOUT_MS);
      this.pending.push(waiter);
      this.child.stdin.write(JSON.stringify(obj) + "\n");
    });
  }

  kill(signal = "SIGKILL") {
    if (this.child && this.alive) this.child.kill(signal);
  }

  async stop() {
    if (!this.alive) return;
    const child = this.child;
    const exited = new Promise((resolve) => child.once("exit", resolve));
    try {
      child.stdin.write(JSON.stringify({ cmd: "quit" }) + "\n");
      child.stdin.end();
    } catch {
      // already gone
    }
    const timer = setTimeout(() => child.kill("SIGKILL"), 2000);
    await exited;
    clearTimeout(timer);
  }
}

export class RefereePool {
  constructor(bin, count) {
    this.bin = bin;
    this.referees = [];
    this.lostHandlers = new Map(); // matchId -> callback
    this.stopping = false;
    for (let i = 0; i < count; i++) {
      const ref = new RefereeProcess(bin, i);
      ref.on("died", (lost) => this.onDied(ref, lost));
      this.referees.push(ref);
    }
    this.bandsCache = null;
  }

  start() {
    for (const ref of this.referees) ref.start();
  }

  onDied(ref, lost) {
    for (const matchId of lost) {
      const handler = this.lostHandlers.get(matchId);
      this.lostHandlers.delete(matchId);
      if (handler) handler();
    }
    if (this.stopping) return;
    // Restart at once, then with a pause if the child keeps dying young.
    const now = Date.now();
    const young = ref.startedAt !== undefined && now - ref.startedAt < 1000;
    const delay = young ? 1000 : 0;
    setTimeout(() => {
      if (this.stopping) return;
      ref.startedAt = Date.now();
      ref.start();
      logEvent("referee_restarted", { referee: ref.index });
    }, delay);
  }

  async bands() {
    if (!this.bandsCache) {
      const answer = await this.pick().request({ cmd: "bands" });
      this.bandsCache = answer.bands;
    }
    return this.bandsCache;
  }

  pick() {
    const live = this.referees.filter((r) => r.alive);
    if (live.length === 0) throw new RefereeError("no referee running");
    return live.reduce((a, b) => (b.matches.size < a.matches.size ? b : a));
  }

  // Lays out a new match on the least busy referee; `onLost` runs if that referee dies.
  async newMatch(matchId, seed, first, onLost) {
    const ref = this.pick();
    ref.matches.add(matchId);
    this.lostHandlers.set(matchId, onLost);
    try {
      const answer = await ref.request({ cmd: "new", match: matchId, seed, first, freeStyle: true });
      return { ref, answer };
    } catch (err) {
      ref.matches.delete(matchId);
      this.lostHandlers.delete(matchId);
      throw err;
    }
  }

  async endMatch(ref, matchId) {
    this.lostHandlers.delete(matchId);
    if (!ref.matches.delete(matchId) || !ref.alive) return;
    try {
      await ref.request({ cmd: "end", match: matchId });
    } catch (err) {
      logEvent("referee_end_failed", { match: matchId, error: err.message });
    }
  }

  async stop() {
    this.stopping = true;
    await Promise.all(this.referees.map((r) => r.stop()));
  }
}
