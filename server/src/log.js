// One JSON object per line on stdout for every event the server logs, so a cluster's logs can be
// merged, filtered and counted by a machine. Colyseus's own messages go through the same path.

let sink = (line) => process.stdout.write(line + "\n");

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

// A logger object in the shape Colyseus expects (setLogger), writing JSON lines.
export const colyseusLogger = {
  info: (...args) => logEvent("colyseus", { level: "info", text: args.map(String).join(" ") }),
  warn: (...args) => logEvent("colyseus", { level: "warn", text: args.map(String).join(" ") }),
  error: (...args) => logEvent("colyseus", { level: "error", text: args.map(String).join(" ") }),
  debug: () => {},
  trace: () => {},
};
