// One JSON object per line on stdout for every event the server logs, so a cluster's logs can be
// merged, filtered and counted by a machine. Colyseus's own messages go through the same path.

const toStdout = (line) => process.stdout.write(line + "\n");
let sink = toStdout;

export function setLogSink(fn) {
  sink = fn;
}

export function logEvent(event, fields = {}) {
  const record = { t: new Date().toISOString(), pid: process.pid, event, ...fields };
  let line;
  try {
    line = JSON.stringify(record);
  } catch {
    line = JSON.stringify({ t: record.t, pid: process.pid, event, note: "unprintable fields" });
  }
  sink(line);
}

// Whoever reads the log may go away (a `| head` that ends, a collector that dies): a write to a
// closed pipe fails with EPIPE on a later tick, as an 'error' event that would otherwise be an
// uncaught exception. The server goes on serving without its log rather than dying or spinning on it.
export function guardStandardStreams() {
  process.stdout.on("error", () => {
    if (sink === toStdout) sink = () => {};
  });
  process.stderr.on("error", () => {});
}

// How many lines one source (a connection) may add to the log: a burst, then a few a second. The
// lines held back are counted, and the count is logged when the source may log again or goes.
export class LogBudget {
  constructor(burst = 30, perSecond = 5, now = Date.now()) {
    this.burst = burst;
    this.perSecond = perSecond;
    this.tokens = burst;
    this.at = now;
    this.unlogged = 0;
  }

  take(now = Date.now()) {
    this.tokens = Math.min(this.burst, this.tokens + ((now - this.at) / 1000) * this.perSecond);
    this.at = now;
    if (this.tokens < 1) {
      this.unlogged += 1;
      return false;
    }
    this.tokens -= 1;
    return true;
  }

  // The lines held back since the last call.
  flush() {
    const n = this.unlogged;
    this.unlogged = 0;
    return n;
  }
}

// A logger object in the shape Colyseus expects (setLogger), writing JSON lines.
export const colyseusLogger = {
  info: (...args) => logEvent("colyseus", { level: "info", text: args.map(String).join(" ") }),
  warn: (...args) => logEvent("colyseus", { level: "warn", text: args.map(String).join(" ") }),
  error: (...args) => logEvent("colyseus", { level: "error", text: args.map(String).join(" ") }),
  debug: () => {},
  trace: () => {},
};
