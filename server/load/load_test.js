// A bounded load test on loopback: Redis and several server processes, a fixed number of bot
// matches kept going at once for a fixed time. Every bot replays every judged shot in a local
// referee. Reports matches finished, disagreements, crashes, the shot round trip (p50, p99) and
// matches per process per core-second of CPU, and fails on any disagreement or crash. With
// --redis-restart-at S, Redis is killed S seconds in and started again (empty) --redis-down
// seconds later: matchmaking must be back within 10 s of Redis and every match in play at the
// kill must still be played to its end.
//   node load/load_test.js [--seconds 60] [--matches 200] [--processes 4] [--think-ms 100]
//                          [--tries 3] [--checkers 4] [--referees 2] [--json FILE]
//                          [--redis-restart-at 0] [--redis-down 2]
import fs from "node:fs";
import { execFileSync } from "node:child_process";
import { startServer, startChecker, RedisProcess, freePort } from "../test/support/harness.js";
import { Bot } from "../bots/bot.js";

function args() {
  const out = {
    seconds: 60, matches: 200, processes: 4, thinkMs: 100, tries: 3, checkers: 4, referees: 2, json: "",
    redisRestartAt: 0, redisDown: 2,
  };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, "").replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    if (!(key in out)) throw new Error(`unknown option ${argv[i]}`);
    out[key] = key === "json" ? argv[i + 1] : Number(argv[i + 1]);
  }
  return out;
}

const CLOCK_TICKS = Number(execFileSync("getconf", ["CLK_TCK"]).toString().trim()) || 100;

// CPU seconds a process has used (user + system), from /proc.
function cpuSeconds(pid) {
  try {
    const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    return (Number(fields[11]) + Number(fields[12])) / CLOCK_TICKS;
  } catch {
    return null;
  }
}

const percentile = (sorted, p) => (sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : null);

async function main() {
  const opt = args();
  const redis = await new RedisProcess().start();
  const ports = [];
  for (let i = 0; i < opt.processes; i++) ports.push(await freePort());
  const servers = await Promise.all(ports.map((port) => startServer({
    PORT: String(port), REDIS_URL: redis.url, PUBLIC_ADDRESS: `127.0.0.1:${port}`, REFEREE_COUNT: String(opt.referees),
    // Every bot comes from 127.0.0.1: the address stands for thousands of players here.
    SEATS_PER_ADDRESS: String(4 * opt.matches),
  })));
  const checkers = Array.from({ length: opt.checkers }, (_, i) => startChecker(i));
  const refereePids = () => servers.map((s) => s.logs.filter((r) => r.event === "referee_started").map((r) => r.childPid));
  const cpuAtStart = servers.map((s, i) => [s.child.pid, ...refereePids()[i]].map(cpuSeconds));

  const rooms = ["mumbai", "moscow", "washington", "thailand"];
  const stats = {
    joined: 0, finished: 0, notByScore: 0, unfinishedPlayers: 0, disagreements: [], rtts: [], shots: 0, failures: [], checks: 0,
  };
  const ends = new Map(); // matchId -> the first player's view of the end, until the second's comes
  const inPlay = new Set(); // matches started and not yet ended for both players
  const finishedIds = new Set();
  const restart = { inPlayAtKill: [], killedAt: null, backAt: null, firstJoinAfter: null };
  const startedAt = Date.now();
  const deadline = startedAt + opt.seconds * 1000;
  let serial = 0;

  async function oneMatch(slot) {
    const i = ++serial;
    const room = rooms[i % rooms.length];
    const endpoint = servers[i % servers.length].endpoint; // matchmaking through every process in turn
    const checker = checkers[i % checkers.length];
    const mk = (side) => new Bot({
      endpoint, room, name: `${side}${String(i).padStart(5, "0")}`.slice(0, 16), shotSeed: i * 2 + (side === "L" ? 0 : 1),
      checker, thinkMs: opt.thinkMs, tries: opt.tries,
    });
    // Both players go through matchmaking; each lands in whatever room is waiting for a player.
    const bots = [mk("L"), mk("R")];
    for (const bot of bots) {
      await bot.join();
      stats.joined += 1;
      if (restart.backAt && !restart.firstJoinAfter) restart.firstJoinAfter = Date.now();
    }
    bots[0].waitFor((m) => m.type === "start", 60000).then((m) => inPlay.add(m.payload.matchId), () => {});
    const timeout = new Promise((resolve) => setTimeout(() => resolve("timeout"), Math.max(0, deadline - Date.now()) + 30000));
    await Promise.all(bots.map(async (bot) => {
      const end = await Promise.race([bot.ended, timeout]);
      if (end === "timeout") {
        stats.unfinishedPlayers += 1;
        await bot.leave();
        return;
      }
      const seen = ends.get(bot.matchId);
      if (seen === undefined) ends.set(bot.matchId, JSON.stringify(end));
      else {
        ends.delete(bot.matchId);
        if (seen !== JSON.stringify(end)) stats.disagreements.push({ match: bot.matchId, why: "the two players saw different ends" });
        stats.finished += 1;
        finishedIds.add(bot.matchId);
        inPlay.delete(bot.matchId);
        if (end.reason !== "score") stats.notByScore += 1;
      }
    }));
    for (const bot of bots) {
      stats.disagreements.push(...bot.disagreements.map((d) => ({ match: bot.matchId, ...d })));
      stats.rtts.push(...bot.rtts);
      stats.shots += bot.shotsSent;
      stats.checks += bot.checks;
    }
  }

  async function slotLoop(slot) {
    while (Date.now() < deadline) {
      try {
        await oneMatch(slot);
      } catch (err) {
        stats.failures.push(err.message);
        await new Promise((r) => setTimeout(r, 200));
      }
    }
  }

  // Ramp up over a second or two so the first burst of matchmaking is not the whole test.
  const slots = [];
  for (let s = 0; s < opt.matches; s++) {
    slots.push(slotLoop(s));
    if (s % 20 === 19) await new Promise((r) => setTimeout(r, 100));
  }
  let restarting = null;
  if (opt.redisRestartAt > 0) {
    restarting = (async () => {
      await new Promise((r) => setTimeout(r, opt.redisRestartAt * 1000 - (Date.now() - startedAt)));
      restart.inPlayAtKill = [...inPlay];
      restart.killedAt = Date.now();
      await redis.kill();
      await new Promise((r) => setTimeout(r, opt.redisDown * 1000));
      await redis.start();
      restart.backAt = Date.now();
    })();
  }
  await Promise.all(slots);
  await restarting;
  const elapsed = (Date.now() - startedAt) / 1000;

  const cpuAtEnd = servers.map((s, i) => [s.child.pid, ...refereePids()[i]].map(cpuSeconds));
  const perProcess = servers.map((s, i) => {
    const used = cpuAtEnd[i].map((v, k) => Math.max(0, (v ?? 0) - (cpuAtStart[i][k] ?? 0)));
    const cpu = used.reduce((sum, v) => sum + v, 0);
    const finished = s.logs.filter((r) => r.event === "match_end" && r.reason === "score").length;
    return {
      port: s.port, finished, cpuSeconds: Number(cpu.toFixed(2)), nodeCpuSeconds: Number(used[0].toFixed(2)),
      refereeCpuSeconds: Number((cpu - used[0]).toFixed(2)), matchesPerCoreSecond: cpu > 0 ? Number((finished / cpu).toFixed(2)) : null,
    };
  });
  const crashes = servers.filter((s) => s.exited).length
    + servers.reduce((n, s) => n + s.logs.filter((r) => r.event === "referee_died" || r.event === "room_error" || r.event === "fatal").length, 0);

  await Promise.all(checkers.map((c) => c.stop()));
  await Promise.all(servers.map((s) => s.stop()));
  await redis.stop();

  const rtts = stats.rtts.sort((x, y) => x - y);
  const totalCpu = perProcess.reduce((s, p) => s + p.cpuSeconds, 0);
  const summary = {
    seconds: opt.seconds, elapsed: Number(elapsed.toFixed(1)), concurrentMatches: opt.matches, processes: opt.processes,
    refereesPerProcess: opt.referees, thinkMs: opt.thinkMs,
    playersJoined: stats.joined, matchesFinished: stats.finished, matchesNotEndedByScore: stats.notByScore,
    playersUnfinished: stats.unfinishedPlayers,
    shots: stats.shots, checks: stats.checks, disagreements: stats.disagreements.length, crashes,
    joinFailures: stats.failures.length,
    shotRoundTripMs: { p50: percentile(rtts, 50), p99: percentile(rtts, 99), max: rtts.at(-1) ?? null, samples: rtts.length },
    matchesPerSecond: Number((stats.finished / elapsed).toFixed(2)),
    redisRestart: opt.redisRestartAt > 0 ? {
      atSeconds: opt.redisRestartAt, downSeconds: opt.redisDown,
      matchesInPlayAtKill: restart.inPlayAtKill.length,
      ofThemFinished: restart.inPlayAtKill.filter((id) => finishedIds.has(id)).length,
      matchmakingBackSeconds: restart.firstJoinAfter ? Number(((restart.firstJoinAfter - restart.backAt) / 1000).toFixed(1)) : null,
    } : null,
    serverCpuSeconds: Number(totalCpu.toFixed(2)),
    matchesPerCoreSecond: totalCpu > 0 ? Number((stats.finished / totalCpu).toFixed(2)) : null,
    perProcess,
  };
  if (opt.json) fs.writeFileSync(opt.json, JSON.stringify(summary, null, 2));
  console.log(JSON.stringify(summary, null, 2));
  if (stats.disagreements.length) console.log("disagreements:", JSON.stringify(stats.disagreements.slice(0, 10)));
  if (stats.failures.length) console.log("join failures:", JSON.stringify(stats.failures.slice(0, 10)));
  let ok = stats.finished > 0 && stats.disagreements.length === 0 && crashes === 0;
  console.log(`load test: ${stats.finished} matches finished, ${stats.disagreements.length} disagreements, ${crashes} crashes`);
  const r = summary.redisRestart;
  if (r) {
    const recovered = r.matchmakingBackSeconds !== null && r.matchmakingBackSeconds <= 10
      && r.matchesInPlayAtKill > 0 && r.ofThemFinished === r.matchesInPlayAtKill;
    console.log(`redis restart: matchmaking back ${r.matchmakingBackSeconds} s after Redis, `
      + `${r.ofThemFinished} of ${r.matchesInPlayAtKill} matches in play finished`);
    ok = ok && recovered;
  }
  console.log(ok ? "1 passed, 0 failed" : "0 passed, 1 failed");
  process.exit(ok ? 0 : 1);
}

main().catch((err) => {
  console.error(err);
  process.exit(1);
});
