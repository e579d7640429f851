// What a referee child costs, to choose between a child per room and a pool per process: the
// time from spawning `quorvel --referee` to its first answer, its memory once it holds a match,
// and the time of one judged shot (`load` of a board and a `shot` on it), over many shots.
//   node load/referee_cost.js [--spawns 20] [--shots 500]
import { spawn } from "node:child_process";
import { createInterface } from "node:readline";
import fs from "node:fs";
import { quorvelBin } from "../test/support/harness.js";

const arg = (name, fallback) => {
  const i = process.argv.indexOf(`--${name}`);
  return i > 0 ? Number(process.argv[i + 1]) : fallback;
};
const spawns = arg("spawns", 20);
const shots = arg("shots", 500);

function child() {
  const c = spawn(quorvelBin, ["--referee"], { stdio: ["pipe", "pipe", "ignore"] });
  const lines = createInterface({ input: c.stdout });
  const waiting = [];
  lines.on("line", (l) => waiting.shift()(JSON.parse(l)));
  c.ask = (obj) => new Promise((resolve) => { waiting.push(resolve); c.stdin.write(JSON.stringify(obj) + "\n"); });
  return c;
}

const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const startMs = [];
const rssKb = [];
for (let i = 0; i < spawns; i++) {
  const t = performance.now();
  const c = child();
  await c.ask({ cmd: "bands" });
  startMs.push(performance.now() - t);
  await c.ask({ cmd: "new", match: "m", seed: i });
  rssKb.push(Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${c.pid}/status`, "utf8"))[1]));
  c.stdin.end();
}

const c = child();
const { bands } = await c.ask({ cmd: "bands" });
const { board } = await c.ask({ cmd: "new", match: "m", seed: 1, first: 1 });
let judged = 0;
const t = performance.now();
for (let i = 0; i < shots; i++) {
  await c.ask({ cmd: "load", match: `t${i}`, board });
  const place = bands.place[0] + ((bands.place[1] - bands.place[0]) * (i % 17)) / 16;
  const answer = await c.ask({ cmd: "shot", match: `t${i}`, seat: 1, place, heading: (i * 7) % 360, thrust: bands.thrust[1] });
  if (answer.ok) judged += 1;
  await c.ask({ cmd: "end", match: `t${i}` });
}
const perShot = (performance.now() - t) / shots;
c.stdin.end();
console.log(JSON.stringify({
  startToFirstAnswerMs: Number(median(startMs).toFixed(1)), rssKbHoldingAMatch: median(rssKb),
  loadShotEndMs: Number(perShot.toFixed(2)), shotsJudged: judged, shotsTried: shots,
}));
