// A scripted player on the official Colyseus client: joins a room, shoots when it is its turn,
// and checks every shot the server judged by replaying it from the board before it in its own
// local referee (`load` the previous board, the same `shot`), comparing the positions' bits and
// the scoring. Used by the tests and by the load test.
import { Client } from "@colyseus/sdk";

export function mulberry32(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

let checkCounter = 0;

function sameOutcome(a, b) {
  if (!a || !b) return "missing outcome";
  if (JSON.stringify(a.potted) !== JSON.stringify(b.potted)) return `potted ${JSON.stringify(a.potted)} vs ${JSON.stringify(b.potted)}`;
  for (const key of ["strikerPotted", "foul", "sameTurn", "frames"]) {
    if (a[key] !== b[key]) return `${key} ${a[key]} vs ${b[key]}`;
  }
  return null;
}

export function sameBoard(a, b) {
  if (!a || !b) return "missing board";
  for (const key of ["posBits", "turn", "shotNo", "queen"]) {
    if (a[key] !== b[key]) return `${key} ${a[key]} vs ${b[key]}`;
  }
  if (JSON.stringify(a.tallies) !== JSON.stringify(b.tallies)) return "tallies differ";
  if (JSON.stringify(a.over ?? null) !== JSON.stringify(b.over ?? null)) return "end differs";
  return null;
}

export class Bot {
  // checker: a RefereePool-like object with `request(obj)` on a local referee (or null: no checks).
  constructor({ endpoint, room, name, avatar = 0, shotSeed = 1, checker = null, thinkMs = 20, tries = 6, build = "bot" }) {
    this.endpoint = endpoint;
    this.roomName = room;
    this.options = { name, avatar, build };
    this.rand = mulberry32(shotSeed);
    this.checker = checker;
    this.thinkMs = thinkMs;
    this.tries = tries;
    this.messages = [];
    this.refusals = [];
    this.disagreements = [];
    this.checks = 0;
    this.rtts = [];
    this.board = null;
    this.seat = 0;
    this.result = null;
    this.room = null;
    this.shotsSent = 0;
    this.pendingChecks = [];
    this.listeners = new Set();
    this.ended = new Promise((resolve) => { this.resolveEnd = resolve; });
  }

  async join() {
    const client = new Client(this.endpoint);
    this.client = client;
    this.attach(await client.joinOrCreate(this.roomName, this.options));
    return this;
  }

  // Takes a seat already reserved (matchmaking done elsewhere: another address, a private room).
  async joinReservation(reservation) {
    const client = new Client(this.endpoint);
    this.client = client;
    this.attach(await client.consumeSeatReservation(reservation));
    return this;
  }

  async reconnect(token) {
    const client = new Client(this.endpoint);
    this.client = client;
    this.attach(await client.reconnect(token));
    return this;
  }

  attach(room) {
    this.room = room;
    room.reconnection.enabled = false; // a test decides when a client comes back
    room.onMessage("*", (type, payload) => this.onMessage(type, payload));
    room.onLeave((code) => {
      this.leftCode = code;
      this.emit("left", { code });
    });
  }

  get token() {
    return this.room?.reconnectionToken;
  }

  // Waits for a message matching `pred` (already received or still to come).
  waitFor(pred, timeoutMs = 20000, from = 0) {
    for (let i = from; i < this.messages.length; i++) {
      if (pred(this.messages[i])) return Promise.resolve(this.messages[i]);
    }
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        this.listeners.delete(listener);
        reject(new Error(`${this.options.name}: timed out waiting`));
      }, timeoutMs);
      const listener = (m) => {
        if (pred(m)) {
          clearTimeout(timer);
          this.listeners.delete(listener);
          resolve(m);
        }
      };
      this.listeners.add(listener);
    });
  }

  emit(type, payload) {
    const m = { type, payload, at: Date.now() };
    this.messages.push(m);
    for (const l of [...this.listeners]) l(m);
  }

  onMessage(type, payload) {
    if (type === "start") {
      this.seat = payload.seat;
      this.matchId = payload.matchId;
      this.bands = payload.bands;
      this.board = payload.board;
      this.start = payload;
    } else if (type === "outcome") {
      if (payload.seat === this.seat && this.shotSentAt) {
        this.rtts.push(Date.now() - this.shotSentAt);
        this.shotSentAt = 0;
      }
      this.check("shot", this.board, this.lastShot, payload);
      this.board = payload.board;
    } else if (type === "shot") {
      this.lastShot = payload;
    } else if (type === "skipped") {
      this.check("skip", this.board, payload, payload);
      this.board = payload.board;
    } else if (type === "refused") {
      this.refusals.push(payload);
      // The referee will not fire a striker placed on a puck: the player picks another place.
      if (payload.what === "shoot" && /striker sits on a puck/.test(payload.reason) && this.lastTurn
        && this.lastTurn.seat === this.seat && this.autoplay !== false) {
        this.shotSentAt = 0;
        this.planShot(this.lastTurn.shotNo);
      }
    } else if (type === "end") {
      this.result = payload;
      Promise.all(this.pendingChecks).then(() => this.resolveEnd(payload));
    }
    this.emit(type, payload);
    if (type === "turn") this.lastTurn = payload;
    if (type === "turn" && payload.seat === this.seat && this.autoplay !== false) this.planShot(payload.shotNo);
  }

  // A shot straight at a puck in play from somewhere on this player's baseline. Seat 1 stands at
  // z = -2.172 facing +z; seat 2 sees the board turned half round, so its pucks are mirrored.
  aimAtPuck() {
    const b = this.bands;
    const r = this.rand;
    const live = (this.board?.pucks ?? []).map((p, i) => ({ x: p[0], z: p[1], inPlay: p[2], i })).filter((p) => p.inPlay);
    const place = b.place[0] + (b.place[1] - b.place[0]) * r();
    const thrust = b.thrust[0] + (b.thrust[1] - b.thrust[0]) * (0.55 + 0.45 * r());
    if (live.length === 0) return { place, heading: 0, thrust };
    const target = live[Math.floor(r() * live.length)];
    const sign = this.seat === 2 ? -1 : 1;
    const dx = sign * target.x - place;
    const dz = sign * target.z + 2.172;
    let heading = (Math.atan2(dx, dz) * 180) / Math.PI;
    heading = (heading + (r() - 0.5) * 4 + 360) % 360;
    return { place, heading, thrust };
  }

  // With a local referee the player tries a few shots on a copy of the board and takes the one
  // that pots the most without a foul; without one it shoots at a puck.
  async chooseShot() {
    const candidates = Array.from({ length: this.checker ? this.tries : 1 }, () => this.aimAtPuck());
    if (!this.checker || candidates.length === 1) return candidates[0];
    let best = candidates[0];
    let bestScore = -Infinity;
    for (const c of candidates) {
      const name = `try-${process.pid}-${++checkCounter}`;
      try {
        await this.checker.request({ cmd: "load", match: name, board: this.board });
        const a = await this.checker.request({ cmd: "shot", match: name, seat: this.seat, ...c });
        const score = a.outcome.potted.length - (a.outcome.foul === "none" ? 0 : 2) + (a.outcome.sameTurn ? 0.5 : 0);
        if (score > bestScore) {
          bestScore = score;
          best = c;
        }
      } catch {
        // a refused try (a striker on a puck) is simply not taken
      } finally {
        this.checker.request({ cmd: "end", match: name }).catch(() => {});
      }
    }
    return best;
  }

  planShot(shotNo) {
    const fire = async () => {
      if (this.result || !this.room) return;
      const shot = await this.chooseShot();
      if (this.result || !this.room) return;
      this.shoot({ shotNo, ...shot });
    };
    const go = () => fire().catch((err) => this.disagreements.push({ kind: "bot", why: err.message }));
    if (this.thinkMs > 0) setTimeout(go, this.thinkMs);
    else setImmediate(go);
  }

  shoot(payload) {
    this.shotsSent += 1;
    this.shotSentAt = Date.now();
    this.room.send("shoot", payload);
  }

  // Replays what the server judged from the board before it, in the local referee.
  check(kind, before, shot, judged) {
    if (!this.checker || !before || !shot) return;
    const name = `check-${process.pid}-${++checkCounter}`;
    const work = (async () => {
      try {
        await this.checker.request({ cmd: "load", match: name, board: before });
        let local;
        if (kind === "shot") {
          local = await this.checker.request({
            cmd: "shot", match: name, seat: shot.seat, place: shot.place, heading: shot.heading, thrust: shot.thrust,
          });
          const why = sameOutcome(local.outcome, judged.outcome) ?? sameBoard(local.board, judged.board);
          if (why) this.disagreements.push({ kind, shotNo: shot.shotNo, why });
        } else {
          local = await this.checker.request({ cmd: "skip", match: name, seat: shot.seat });
          const why = sameBoard(local.board, judged.board);
          if (why) this.disagreements.push({ kind, why });
        }
        this.checks += 1;
      } catch (err) {
        this.disagreements.push({ kind, why: `local referee: ${err.message}` });
      } finally {
        this.checker.request({ cmd: "end", match: name }).catch(() => {});
      }
    })();
    this.pendingChecks.push(work);
  }

  // The socket lost without a goodbye, as when the network goes.
  drop() {
    this.room?.connection?.transport?.ws?.terminate?.();
  }

  async leave() {
    if (this.room) await this.room.leave(true).catch(() => {});
  }
}
