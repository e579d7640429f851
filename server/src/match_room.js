// One real two-player match. The room has no synchronised state: it speaks only in messages, and
// the referee (a `quorvel --referee` child) is the one judge of every shot. Frames are counted and
// read by the socket's gate (gate.js) before the room sees them; the room's message handlers check
// what each message says. The room runs the turn clock, holds a dropped player's seat and ends the
// match by score, by inactivity, by forfeit, as abandoned when nobody plays, or, if its referee
// dies or the server stops, as aborted. A private room waits for the friend who has its code.
import { Room, ServerError, ErrorCode, CloseCode } from "@colyseus/core";
import { WebSocket } from "ws";
import {
  checkJoinOptions, checkShot, checkChat, checkResync, normalName, TokenBucket,
} from "./checks.js";
import { logEvent, LogBudget } from "./log.js";
import { CLOSE_TAKEN_OVER, MAX_FRAMES_PER_SECOND } from "./gate.js";
import { PRIVATE_ROOM } from "./private_rooms.js";

const CHAT_BURST = 3;
const CHAT_PER_SECOND = 1;
// After `end`, the room gives the messages time to leave before it closes the sockets.
const CLOSE_AFTER_END_MS = 300;
// Between a shot's outcome and the next turn's clock: the hand-over pause a player sees.
const HANDOVER_MS = 1000;
// How often a waiting room looks at its seats, and how many seats it may hold in all (two players
// and the reservations it stopped waiting for).
const SEAT_WATCH_MS = 250;
const MAX_SEATS = 10;

// Refused seat requests are logged per client address as refused frames are per connection: a
// burst, then a few a second. (The map is emptied when it grows large: a budget is cheap to start.)
const joinLogs = new Map();
const JOIN_LOG_ADDRESSES = 10000;

function logJoinRefusal(roomType, address, reason) {
  const key = address ?? "";
  let budget = joinLogs.get(key);
  if (!budget) {
    if (joinLogs.size >= JOIN_LOG_ADDRESSES) joinLogs.clear();
    budget = new LogBudget(10, 1);
    joinLogs.set(key, budget);
  }
  if (budget.take()) logEvent("refused", { room: roomType, what: "join", address, reason, unlogged: budget.flush() || undefined });
}

export function makeRoomClass(roomType, services) {
  const { pool, config, seats, codes, live } = services;
  const isPrivate = roomType === PRIVATE_ROOM;

  return class MatchRoom extends Room {
    maxClients = 2;
    // The gate closes a connection at MAX_FRAMES_PER_SECOND; Colyseus's own count stays as a
    // second line, past the gate's.
    maxMessagesPerSecond = MAX_FRAMES_PER_SECOND * 2;
    seatReservationTimeout = config.reservationSeconds;

    // Join options are checked when the seat is asked for, so a bad one never takes a seat; then
    // the asking address's allowance of unused reservations is spent (given back at the join).
    static async onAuth(_token, options, context) {
      const refuse = (code, reason) => {
        logJoinRefusal(roomType, context?.ip, reason);
        throw new ServerError(code, reason);
      };
      let joinOptions = options ?? {};
      if (isPrivate) {
        const { code, ...rest } = joinOptions;
        if (!context?.privateCode || code !== context.privateCode) {
          refuse(ErrorCode.AUTH_FAILED, "private rooms are made with a code: POST /private/create or /private/join");
        }
        joinOptions = rest;
      }
      const reason = checkJoinOptions(joinOptions);
      if (reason) refuse(ErrorCode.AUTH_FAILED, reason);
      const ticket = await seats.take(context?.ip);
      return { name: normalName(joinOptions.name), address: context?.ip ?? null, ticket };
    }

    async onCreate(options) {
      this.roomType = roomType;
      this.matchId = this.roomId;
      this.phase = "waiting"; // waiting -> starting -> playing -> over
      this.seats = { 1: null, 2: null };
      this.board = null;
      this.bands = null;
      this.seed = null;
      this.first = 1;
      this.referee = null;
      this.shotInFlight = false;
      this.turnTimer = null;
      this.turnDeadline = 0;
      this.refusedThisTurn = 0;
      this.idleTurns = 0;
      this.closeTimer = null;
      // Refusals of connections without a gate of their own (none, with our transport) share one.
      this.logBudget = new LogBudget();
      this.setMetadata({ friendly: true, fee: 0, waiting: 0 });
      this.seatCount = this.maxClients;
      this.fullSince = null;
      // A private room's seat is for the friend with the code, however slow: it never reopens.
      if (!isPrivate) this.seatWatch = setInterval(() => this.watchSeats(), SEAT_WATCH_MS);
      live.add(this);
      if (isPrivate) {
        this.code = options.code;
        await this.setPrivate(true);
        await codes.register(this.code, this.roomId);
        this.codeTimer = setTimeout(() => this.onCodeExpired(), config.privateCodeSeconds * 1000);
      }
      logEvent("room_created", { room: roomType, match: this.matchId });
    }

    // A reservation closes the room to others until its player joins, which an honest client does
    // within a moment. One still unused after the grace is probably never used: the room stops
    // waiting for it and takes one more player, so a reservation nobody takes never keeps two
    // players apart for long. (The reservation keeps its own seat until it runs out: a slow client
    // still gets in if the match has not started without it.)
    watchSeats(now = Date.now()) {
      if (this.phase !== "waiting") {
        clearInterval(this.seatWatch);
        return;
      }
      if (!this.hasReachedMaxClients()) {
        this.fullSince = null;
        return;
      }
      this.fullSince ??= now;
      if (now - this.fullSince < config.seatGraceSeconds * 1000 || this.seatCount >= MAX_SEATS) return;
      this.fullSince = null;
      this.seatCount += 1;
      logEvent("seat_reopened", { room: roomType, match: this.matchId, players: this.clients.length, seats: this.seatCount });
      this.setMatchmaking({ maxClients: this.seatCount }).catch(() => {});
    }

    onUncaughtException(err, method) {
      logEvent("room_error", { room: roomType, match: this.matchId, method, error: err?.message });
    }

    messages = {
      shoot: (client, payload) => this.onShoot(client, payload),
      chat: (client, payload) => this.onChat(client, payload),
      resync: (client, payload) => this.onResync(client, payload),
    };

    seatOf(client) {
      for (const seat of [1, 2]) {
        if (this.seats[seat]?.sessionId === client.sessionId) return seat;
      }
      return 0;
    }

    logBudgetOf(client) {
      return client.ref?.gate?.log ?? this.logBudget;
    }

    // Every refusal is answered; the log takes a burst of them and then a few a second from one
    // connection, counting the rest.
    refuse(client, what, reason, extra = {}) {
      const budget = this.logBudgetOf(client);
      if (budget.take()) {
        this.logUnlogged(client);
        logEvent("refused", {
          room: roomType, match: this.matchId, seat: this.seatOf(client), session: client.sessionId,
          what, reason, ...extra,
        });
      }
      client.send("refused", { what, reason });
    }

    logUnlogged(client) {
      const count = this.logBudgetOf(client).flush();
      if (count > 0) {
        logEvent("refusals_unlogged", { room: roomType, match: this.matchId, session: client.sessionId, count });
      }
    }

    // The socket's gate refuses, and reports floods, on behalf of this room.
    attachGate(client) {
      const gate = client.ref?.gate;
      if (!gate) return;
      gate.attach({ room: roomType, match: this.matchId, seat: this.seatOf(client), session: client.sessionId }, {
        refuse: (what, reason, extra) => this.refuse(client, what, reason, extra),
        flooded: () => {
          const entry = this.seats[this.seatOf(client)];
          if (entry && entry.client === client) entry.flooded = true;
        },
      });
    }

    sendTo(seat, type, payload) {
      const entry = this.seats[seat];
      if (entry && entry.connected) entry.client.send(type, payload);
    }

    sendBoth(type, payload) {
      this.sendTo(1, type, payload);
      this.sendTo(2, type, payload);
    }

    async onJoin(client, options) {
      seats.release(client.auth?.address, client.auth?.ticket);
      const seat = !this.seats[1] ? 1 : !this.seats[2] ? 2 : 0;
      if (!seat || this.phase !== "waiting") throw new ServerError(ErrorCode.MATCHMAKE_UNHANDLED, "match full");
      if (isPrivate && options.code !== this.code) throw new ServerError(ErrorCode.AUTH_FAILED, "not this room's code");
      this.seats[seat] = {
        client, sessionId: client.sessionId, connected: true,
        name: client.auth?.name ?? normalName(options.name), avatar: options.avatar, build: options.build ?? "",
        chat: new TokenBucket(CHAT_BURST, CHAT_PER_SECOND),
      };
      this.attachGate(client);
      logEvent("joined", { room: roomType, match: this.matchId, seat, session: client.sessionId, build: options.build });
      if (this.seats[1] && this.seats[2]) await this.startMatch();
      else this.showWaiting();
    }

    // Matchmaking offers rooms where someone waits first (index.js).
    showWaiting() {
      const waiting = [1, 2].filter((seat) => this.seats[seat]).length;
      this.setMetadata({ friendly: true, fee: 0, waiting }).catch(() => {});
    }

    async startMatch() {
      this.phase = "starting";
      if (isPrivate) {
        clearTimeout(this.codeTimer);
        codes.close(this.code, "full");
      }
      await this.lock();
      this.seed = config.matchSeed ?? Math.floor(Math.random() * 2 ** 31);
      this.first = config.matchSeed === null ? 1 + Math.floor(Math.random() * 2) : 1 + (this.seed % 2);
      try {
        this.bands = await pool.bands();
        const { ref, answer } = await pool.newMatch(this.matchId, this.seed, this.first, () => this.onRefereeLost());
        this.referee = ref;
        this.board = answer.board;
      } catch (err) {
        logEvent("match_not_started", { room: roomType, match: this.matchId, error: err.message });
        this.finish({ winner: 0, reason: "aborted" });
        return;
      }
      if (this.phase !== "starting") {
        // Someone left while the board was laid out: the match is over before it began.
        pool.endMatch(this.referee, this.matchId);
        this.referee = null;
        return;
      }
      this.phase = "playing";
      logEvent("match_start", {
        room: roomType, match: this.matchId, seed: this.seed, first: this.first,
        referee: this.referee.index,
      });
      for (const seat of [1, 2]) this.sendTo(seat, "start", this.startMessage(seat));
      this.beginTurn(0);
    }

    startMessage(seat) {
      return {
        matchId: this.matchId, seat, seed: this.seed, first: this.first,
        players: [1, 2].map((s) => ({ name: this.seats[s].name, avatar: this.seats[s].avatar })),
        bands: this.bands, board: this.board, turnSeconds: config.turnSeconds, friendly: true,
        private: isPrivate,
      };
    }

    secondsLeft() {
      // While a shot plays out the clock has not started yet: it shows the whole turn.
      const left = Math.min(config.turnSeconds * 1000, this.turnDeadline - Date.now());
      return Math.max(0, Math.round(left / 100) / 10);
    }

    turnMessage() {
      return { seat: this.board.turn, shotNo: this.board.shotNo, secondsLeft: this.secondsLeft() };
    }

    // A new turn: the clock starts after `delayMs` (the play-out of the last shot and the
    // hand-over), and runs for the turn's seconds. Only a new turn sets it; nothing a player sends
    // stops it or gives it time back.
    beginTurn(delayMs) {
      this.shotInFlight = false;
      this.refusedThisTurn = 0;
      clearTimeout(this.turnTimer);
      const ms = delayMs + config.turnSeconds * 1000;
      this.turnDeadline = Date.now() + ms;
      this.turnTimer = setTimeout(() => this.onTurnTimeout(), ms);
      this.sendBoth("turn", { seat: this.board.turn, shotNo: this.board.shotNo, secondsLeft: config.turnSeconds });
    }

    async onTurnTimeout() {
      this.turnTimer = null;
      // A shot sent in time is being judged: it stands if the referee takes it; if not, the
      // refusal ends the turn (below, in onShoot).
      if (this.phase !== "playing" || this.shotInFlight) return;
      const seat = this.board.turn;
      this.shotInFlight = true; // nothing else is judged while the skip is
      try {
        const answer = await this.referee.request({ cmd: "skip", match: this.matchId, seat });
        if (this.phase !== "playing") return;
        this.board = answer.board;
        this.idleTurns += 1;
        logEvent("turn_skipped", { room: roomType, match: this.matchId, seat, shotNo: this.board.shotNo, idleTurns: this.idleTurns });
        this.sendBoth("skipped", { seat, board: this.board });
        if (this.board.over) this.finish(this.board.over);
        else if (this.idleTurns >= config.idleTurns) this.finish({ winner: 0, reason: "abandoned" });
        else this.beginTurn(HANDOVER_MS);
      } catch (err) {
        this.onRefereeFailure("skip", err);
      }
    }

    async onShoot(client, payload) {
      const seat = this.seatOf(client);
      if (this.phase !== "playing") return this.refuse(client, "shoot", "no match in play");
      if (seat !== this.board.turn) return this.refuse(client, "shoot", "not your turn");
      if (this.shotInFlight) return this.refuse(client, "shoot", "one shot per turn");
      const reason = checkShot(payload, this.bands, this.board.shotNo);
      if (reason) return this.refuse(client, "shoot", reason);
      const cap = config.refusedShotsPerTurn;
      if (this.refusedThisTurn >= cap) return this.refuse(client, "shoot", `too many refused shots this turn (${cap})`);
      if (Date.now() >= this.turnDeadline) return this.refuse(client, "shoot", "the turn's time is up");

      this.shotInFlight = true;
      const shotNo = this.board.shotNo;
      const shot = { seat, shotNo, place: payload.place, heading: payload.heading, thrust: payload.thrust };
      let answer;
      try {
        answer = await this.referee.request({
          cmd: "shot", match: this.matchId, seat, place: shot.place, heading: shot.heading, thrust: shot.thrust,
        });
      } catch (err) {
        if (err.refused && this.phase === "playing") {
          // The referee's own judgement: the turn goes on, on the clock it had.
          this.shotInFlight = false;
          this.refusedThisTurn += 1;
          this.refuse(client, "shoot", `referee: ${err.message}`);
          if (this.refusedThisTurn === cap) this.refuse(client, "shoot", `too many refused shots this turn (${cap})`);
          if (Date.now() >= this.turnDeadline && this.turnTimer === null) this.onTurnTimeout();
          return;
        }
        return this.onRefereeFailure("shot", err);
      }
      if (this.phase !== "playing") return;
      clearTimeout(this.turnTimer);
      this.board = answer.board;
      this.idleTurns = 0;
      logEvent("shot", {
        room: roomType, match: this.matchId, seat, shotNo, potted: answer.outcome?.potted?.length ?? 0,
        foul: answer.outcome?.foul, next: this.board.turn,
      });
      this.sendBoth("shot", shot);
      this.sendBoth("outcome", { seat, shotNo, outcome: answer.outcome, board: this.board });
      if (this.board.over) {
        this.finish(this.board.over);
      } else {
        const frames = Number(answer.outcome?.frames) || 0;
        this.beginTurn((frames / config.playoutFps) * 1000 + HANDOVER_MS);
      }
    }

    onChat(client, payload) {
      const seat = this.seatOf(client);
      if (this.phase !== "playing") return this.refuse(client, "chat", "no match in play");
      const reason = checkChat(payload);
      if (reason) return this.refuse(client, "chat", reason);
      if (!this.seats[seat].chat.take()) return this.refuse(client, "chat", "too many chat messages");
      this.sendBoth("chat", { seat, smiley: payload.smiley });
    }

    onResync(client, payload) {
      const seat = this.seatOf(client);
      const reason = checkResync(payload);
      if (reason) return this.refuse(client, "resync", reason);
      if (this.phase !== "playing") return this.refuse(client, "resync", "no match in play");
      client.send("start", this.startMessage(seat));
      client.send("turn", this.turnMessage());
    }

    // The socket is gone without a goodbye: the seat is held, the other player told. A drop of a
    // socket still open is the server's own doing: its seat was just taken by a connection holding
    // the same player's token (the player's other device), so it is closed saying so.
    async onDrop(client, code) {
      const seat = this.seatOf(client);
      if (!seat) return;
      const entry = this.seats[seat];
      this.logUnlogged(client);
      const cause = entry.flooded ? "flood" : undefined;
      if (code === CloseCode.WITH_ERROR && client.ref?.readyState === WebSocket.OPEN && !entry.flooded) {
        logEvent("taken_over", { room: roomType, match: this.matchId, seat, session: client.sessionId, phase: this.phase });
        client.leave(CLOSE_TAKEN_OVER, "the match moved to another connection");
      }
      if (this.phase === "waiting") {
        this.seats[seat] = null; // nobody to play yet: the seat is simply free again
        logEvent("left", { room: roomType, match: this.matchId, seat, session: client.sessionId, code, cause });
        this.showWaiting();
        return;
      }
      if (this.phase === "over") return;
      entry.connected = false;
      const hold = config.seatHoldSeconds;
      logEvent("dropped", { room: roomType, match: this.matchId, seat, code, cause, holdSeconds: hold });
      this.sendTo(3 - seat, "away", { seat, secondsLeft: hold });
      try {
        await this.allowReconnection(client, hold);
      } catch {
        if (this.phase === "playing" || this.phase === "starting") {
          logEvent("hold_expired", { room: roomType, match: this.matchId, seat });
          await this.forfeit(seat, "inactivity");
        }
      }
    }

    onReconnect(client) {
      const seat = this.seatOf(client);
      if (!seat) return;
      const entry = this.seats[seat];
      entry.client = client;
      entry.connected = true;
      entry.flooded = false;
      this.attachGate(client);
      logEvent("back", { room: roomType, match: this.matchId, seat });
      if (this.phase === "playing") {
        client.send("start", this.startMessage(seat));
        client.send("turn", this.turnMessage());
      }
      this.sendTo(3 - seat, "back", { seat });
    }

    // A consented leave: during a match it is a forfeit.
    async onLeave(client) {
      const seat = this.seatOf(client);
      if (!seat) return;
      this.logUnlogged(client);
      if (this.phase === "waiting") {
        this.seats[seat] = null;
        logEvent("left", { room: roomType, match: this.matchId, seat, session: client.sessionId });
        this.showWaiting();
        return;
      }
      if (this.phase === "over") return;
      this.seats[seat].connected = false;
      logEvent("left", { room: roomType, match: this.matchId, seat, session: client.sessionId, during: this.phase });
      await this.forfeit(seat, "forfeit");
    }

    async forfeit(seat, reason) {
      if (this.phase === "starting") {
        this.phase = "aborting";
        this.finish({ winner: 3 - seat, reason });
        return;
      }
      if (this.phase !== "playing") return;
      this.shotInFlight = true;
      try {
        const answer = await this.referee.request({ cmd: "forfeit", match: this.matchId, seat, reason });
        if (this.phase !== "playing") return;
        this.board = answer.board;
        this.finish(this.board.over ?? { winner: 3 - seat, reason });
      } catch (err) {
        if (this.phase !== "playing") return;
        logEvent("referee_forfeit_failed", { room: roomType, match: this.matchId, error: err.message });
        this.finish({ winner: 3 - seat, reason });
      }
    }

    onRefereeFailure(what, err) {
      if (this.phase !== "playing") return;
      logEvent("referee_failed", { room: roomType, match: this.matchId, what, error: err.message });
      this.finish({ winner: 0, reason: "aborted" });
    }

    onRefereeLost() {
      this.referee = null;
      if (this.phase === "playing" || this.phase === "starting") {
        logEvent("referee_lost", { room: roomType, match: this.matchId });
        this.finish({ winner: 0, reason: "aborted" });
      }
    }

    // Nobody answered the code in time: its maker is told, and the room closes.
    onCodeExpired() {
      if (this.phase !== "waiting") return;
      this.phase = "over";
      codes.close(this.code, "expired");
      logEvent("code_expired", { room: roomType, match: this.matchId });
      this.sendBoth("expired", { code: this.code });
      this.closeTimer = setTimeout(() => this.disconnect().catch(() => {}), CLOSE_AFTER_END_MS);
    }

    // The server is stopping: a match in play ends for nobody, and every socket is closed as a
    // shutdown (4001) at once.
    stop() {
      if (this.phase === "playing" || this.phase === "starting") this.finish({ winner: 0, reason: "aborted" }, { closeNow: false });
      clearTimeout(this.closeTimer);
      this.phase = "over";
      try {
        return this.disconnect(CloseCode.SERVER_SHUTDOWN).catch(() => {});
      } catch {
        return Promise.resolve(); // still being created: Colyseus discards it at shutdown
      }
    }

    onBeforeShutdown() {
      this.stop();
    }

    finish(over, { closeNow = true } = {}) {
      if (this.phase === "over") return;
      this.phase = "over";
      clearTimeout(this.turnTimer);
      const tallies = this.board?.tallies ?? [0, 0];
      const message = { winner: over.winner ?? 0, reason: over.reason, tallies, board: this.board };
      logEvent("match_end", {
        room: roomType, match: this.matchId, winner: message.winner, reason: message.reason, tallies,
        shots: this.board?.shotNo,
      });
      this.sendBoth("end", message);
      if (this.referee) pool.endMatch(this.referee, this.matchId);
      this.referee = null;
      if (closeNow) this.closeTimer = setTimeout(() => this.disconnect().catch(() => {}), CLOSE_AFTER_END_MS);
    }

    onDispose() {
      live.delete(this);
      clearInterval(this.seatWatch);
      clearTimeout(this.turnTimer);
      clearTimeout(this.closeTimer);
      clearTimeout(this.codeTimer);
      if (isPrivate && this.phase === "waiting") codes.close(this.code, "closed");
      if (this.referee && this.phase !== "over") pool.endMatch(this.referee, this.matchId);
      logEvent("room_disposed", { room: roomType, match: this.matchId, phase: this.phase });
    }
  };
}
