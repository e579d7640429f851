// Seat reservations asked for and never used: one address holds only a few at a time, and an
// unused one is given back after a few seconds, so honest players still meet while another client
// asks for ten seats a second and never opens a socket.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { startServer, HonestPlay, postJson, sleep } from "./support/harness.js";
import { Bot } from "../bots/bot.js";

let server;
let http;

before(async () => {
  server = await startServer({ MATCH_SEED: "21" });
  http = `http://127.0.0.1:${server.port}`;
});

after(async () => {
  await server?.stop();
});

const seatFrom = (address, room, name) => postJson(`${http}/matchmake/joinOrCreate/${room}`,
  { name, avatar: 1, build: "reservations-test" }, { localAddress: address });

test("honest pairs meet while one address asks for ten seats a second and uses none", { timeout: 60000 }, async () => {
  const honest = await new HonestPlay(server.endpoint, "mumbai").start();
  honest.mark();
  const phantom = [];
  let flooding = true;
  const flood = (async () => {
    while (flooding) {
      seatFrom("127.0.0.2", "moscow", "Phantom").then((r) => phantom.push(r.status), (e) => phantom.push(e.message));
      await sleep(100);
    }
  })();

  // Three pairs arrive two seconds apart, each player from an address of its own.
  await sleep(1000);
  const players = [];
  const arrivals = [];
  for (let pair = 0; pair < 3; pair++) {
    for (let side = 0; side < 2; side++) {
      const address = `127.0.0.${11 + pair * 2 + side}`;
      const name = `Pair${pair}${side ? "b" : "a"}`;
      arrivals.push((async () => {
        const seat = await seatFrom(address, "moscow", name);
        assert.equal(seat.status, 200, `${name}: ${seat.text}`);
        const bot = new Bot({ endpoint: server.endpoint, room: "moscow", name, shotSeed: pair * 2 + side, thinkMs: 100 });
        const askedAt = Date.now();
        await bot.joinReservation(seat.body);
        players.push(bot);
        const start = await bot.waitFor((m) => m.type === "start", 15000);
        return { name, waited: (start.at - askedAt) / 1000, bot };
      })());
      await sleep(300);
    }
    await sleep(1700);
  }
  const met = await Promise.allSettled(arrivals);
  flooding = false;
  await flood;
  honest.report("ten unused seat reservations a second");
  await honest.stop();

  const waits = met.map((r) => (r.status === "fulfilled" ? `${r.value.name} ${r.value.waited.toFixed(1)} s` : r.reason.message));
  console.log(`# honest players met their opponents after: ${waits.join(", ")}`);
  assert.ok(met.every((r) => r.status === "fulfilled"), `every honest player got a match: ${waits.join("; ")}`);
  for (const r of met) assert.ok(r.value.bot.start.players.every((p) => p.name.startsWith("Pair")), "against another honest player");

  // The phantom address had its first few seats and then was told to wait.
  const granted = phantom.filter((s) => s === 200).length;
  const refused = phantom.filter((s) => s === 429).length;
  assert.ok(phantom.length >= 50, `${phantom.length} phantom requests`);
  assert.ok(granted <= 20, `${granted} of ${phantom.length} phantom seats granted`);
  assert.equal(granted + refused, phantom.length, JSON.stringify(phantom.filter((s) => s !== 200 && s !== 429)));
  await Promise.all(players.map((b) => b.leave()));
});

test("an unused reservation is given back after a few seconds", { timeout: 30000 }, async () => {
  // The address's allowance is spent, then comes back once the unused seats are released.
  // Naming another address in the proxy headers changes nothing: the address is the socket's.
  const statuses = [];
  for (let i = 0; i < 6; i++) {
    const spoof = { "X-Real-IP": `10.0.0.${i}`, "X-Forwarded-For": `10.1.0.${i}`, "X-Client-IP": `10.2.0.${i}` };
    const answer = await postJson(`${http}/matchmake/joinOrCreate/washington`, { name: "Hoarder", avatar: 1 },
      { localAddress: "127.0.0.3", headers: spoof });
    statuses.push(answer.status);
  }
  assert.deepEqual(statuses, [200, 200, 200, 429, 429, 429]);
  const refused = await seatFrom("127.0.0.3", "washington", "Hoarder");
  assert.match(refused.body.error, /too many seats/);
  // Another address is not affected.
  assert.equal((await seatFrom("127.0.0.4", "washington", "Neighbour")).status, 200);

  await sleep(5500);
  assert.equal((await seatFrom("127.0.0.3", "washington", "Hoarder")).status, 200, "released after 5 s unused");
  // A seat used at once frees the address's allowance at once.
  for (let i = 0; i < 4; i++) {
    const seat = await seatFrom("127.0.0.5", "thailand", "Quickjoin");
    assert.equal(seat.status, 200);
    const bot = new Bot({ endpoint: server.endpoint, room: "thailand", name: "Quickjoin" });
    await bot.joinReservation(seat.body);
    await bot.leave();
  }
});
