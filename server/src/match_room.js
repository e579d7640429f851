// One real two-player match. The room has no synchronised state: it speaks only in messages, and
// the referee (a `quorvel --referee` child) is the one judge of every shot. The room checks every
// client message before anything else sees it, runs the turn clock, holds a dropped player's seat
// and ends the match by score, by inactivity, by forfeit or, if its referee dies, as aborted.
import { Room, ServerError, ClientState } from "@colyseus/core";
import { ErrorCode } from "@colyseus/shared-types";
import {
  inspectFrame, checkJoinOptions, checkShot, checkChat, checkResync, TokenBucket,
} from "./checks.js";
import { logEvent } from "./log.js";

const CHAT_BURST = 3;
const CHAT_PER_SECOND = 1;
// Past this many frames a second from one client the connection itself is dropped (Colyseus's
// own guard); below it every message is read and, when wrong, refused one by one.
const MAX_FRAMES_PER_SECOND = 60;
// After `end`, the room gives the messages time to leave before it closes the sockets.
const CLOSE_AFTER_END_MS = 300;
// Between a shot's outcome and the next turn's clock: the hand-over pause a player sees.
const HANDOVER_MS = 1000;

const FRAME_NAMES = { 10: "join", 12: "leave", 13: "message", 18: "ping" };

export function makeRoomClass(roomType, services) {
  const { pool, config } = services;

  return class MatchRoom extends Room {
    maxClients = 2;
    maxMessagesPerSecond = MAX_FRAMES_PER_SECOND;

    // Join options are checked when the seat is asked for, so a bad one never takes a seat.
    static async onAuth(_token, options) {
      const reason = checkJoinOptions(options ?? {});
      if (reason) {
        logEvent("refused", { room: roomType, what: "join", reason });
        throw new ServerError(ErrorCode.AUTH_FAILED, reason);
      }
      return true;
    }

    onCreate() {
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
      this.closeTimer = null;
      this.setMetadata({ friendly: true, fee: 0 });
      logEvent("room_created", { room: roomType, match: this.matchId });
    }

    onUncaughtException(err, method) {
      logEvent("room_error", { room: roomType, match: this.matchId, method, error: err?.message });
    }

    // Every client frame passes here first: a frame that is too big, not of a kind a player may
    // send, not readable or of an unknown message type is refused and never reaches a handler.
    _onMessage(client, buffer) {
      if (client.state !== ClientState.LEAVING) {
        const info = inspectFrame(buffer);
        if (info.refused) {
          const what = info.type ?? FRAME_NAMES[info.code] ?? `frame ${info.code ?? "?"}`;
          this.refuse(client, what, info.refused, { bytes: buffer?.byteLength });
          return;
        }
      }
      super._onMessage(client, buffer);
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

    refuse(client, what, reason, extra = {}) {
      logEvent("refused", {
        room: roomType, match: this.matchId, seat: this.seatOf(client), session: client.sessionId,
        what, reason, ...extra,
      });
      client.send("refused", { what, reason });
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
      const seat = !this.seats[1] ? 1 : !this.seats[2] ? 2 : 0;
      if (!seat || this.phase !== "waiting") throw new ServerError(ErrorCode.MATCHMAKE_UNHANDLED, "match full");
      this.seats[seat] = {
        client, sessionId: client.sessionId, connected: true,
        name: options.name, avatar: options.avatar, build: options.build ?? "",
        chat: new TokenBucket(CHAT_BURST, CHAT_PER_SECOND),
      };
      logEvent("joined", { room: roomType, match: this.matchId, seat, session: client.sessionId, build: options.build });
      if (this.seats[1] && this.seats[2]) await this.startMatch();
    }

    async startMatch() {
      this.phase = "starting";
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
      if (this.phase !== "starting") return; // someone left while the board was laid out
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
    // hand-over), and runs for the turn's seconds.
    beginTurn(delayMs) {
      this.shotInFlight = false;
      this.armClock(delayMs + config.turnSeconds * 1000);
      this.sendBoth("turn", { seat: this.board.turn, shotNo: this.board.shotNo, secondsLeft: config.turnSeconds });
    }

    armClock(ms) {
      clearTimeout(this.turnTimer);
      this.turnDeadline = Date.now() + ms;
      this.turnTimer = setTimeout(() => this.onTurnTimeout(), ms);
    }

    async onTurnTimeout() {
      this.turnTimer = null;
      if (this.phase !== "playing" || this.shotInFlight) return;
      const seat = this.board.turn;
      this.shotInFlight = true; // nothing else is judged while the skip is
      try {
        const answer = await this.referee.request({ cmd: "skip", match: this.matchId, seat });
        if (this.phase !== "playing") return;
        this.board = answer.board;
        logEvent("turn_skipped", { room: roomType, match: this.matchId, seat, shotNo: this.board.shotNo });
        this.sendBoth("skipped", { seat, board: this.board });
        if (this.board.over) this.finish(this.board.over);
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

      this.shotInFlight = true;
      const left = this.secondsLeft();
      clearTimeout(this.turnTimer);
      const shotNo = this.board.shotNo;
      const shot = { seat, shotNo, place: payload.place, heading: payload.heading, thrust: payload.thrust };
      let answer;
      try {
        answer = await this.referee.request({
          cmd: "shot", match: this.matchId, seat, place: shot.place, heading: shot.heading, thrust: shot.thrust,
        });
      } catch (err) {
        if (err.refused && this.phase === "playing") {
          // The referee's own judgement: the turn goes on with the time it had.
          this.shotInFlight = false;
          this.armClock(left * 1000);
          return this.refuse(client, "shoot", `referee: ${err.message}`);
        }
        return this.onRefereeFailure("shot", err);
      }
      if (this.phase !== "playing") return;
      this.board = answer.board;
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

    // The socket is gone without a goodbye: the seat is held, the other player told.
    async onDrop(client, code) {
      const seat = this.seatOf(client);
      if (!seat) return;
      const entry = this.seats[seat];
      if (this.phase === "waiting") {
        this.seats[seat] = null; // nobody to play yet: the seat is simply free again
        logEvent("left", { room: roomType, match: this.matchId, seat, code });
        return;
      }
      if (this.phase === "over") return;
      entry.connected = false;
      const hold = config.seatHoldSeconds;
      logEvent("dropped", { room: roomType, match: this.matchId, seat, code, holdSeconds: hold });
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
      if (this.phase === "waiting") {
        this.seats[seat] = null;
        logEvent("left", { room: roomType, match: this.matchId, seat });
        return;
      }
      if (this.phase === "over") return;
      this.seats[seat].connected = false;
      logEvent("left", { room: roomType, match: this.matchId, seat, during: this.phase });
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

    finish(over) {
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
      this.closeTimer = setTimeout(() => this.disconnect().catch(() => {}), CLOSE_AFTER_END_MS);
    }

    onDispose() {
      clearTimeout(this.turnTimer);
      clearTimeout(this.closeTimer);
      if (this.referee && this.phase !== "over") pool.endMatch(this.referee, this.matchId);
      logEvent("room_disposed", { room: roomType, match: this.matchId, phase: this.phase });
    }
  };
}
