// The gate every frame from a client passes before Colyseus reads it. It counts every frame
// against the connection's rate, refused or not, and closes a connection past the limit at once;
// and it refuses, with a reason, the frames that are no message a player may send (too big, of a
// kind or form the room does not take, an unreadable payload), which Colyseus would otherwise
// either act on or answer by closing the socket. What a message says is checked by the room's
// message handlers.
//
// The gate is the socket class the WebSocket transport builds for each connection (the `ws`
// server's documented `WebSocket` option): it sees a frame when the socket emits it, and a frame
// it holds back is never emitted, so no listener of Colyseus ever sees it.
import { WebSocket } from "ws";
import { inspectFrame } from "./checks.js";
import { LogBudget, logEvent } from "./log.js";

// Past this many frames in one second a connection is closed. A player sends a shot a turn, a
// smiley a second and a ping now and then.
export const MAX_FRAMES_PER_SECOND = 60;
// Close codes of our own (4000..4003 are Colyseus's): a flood, and a seat taken over by another
// connection with the same player's token.
export const CLOSE_FLOODED = 4100;
export const CLOSE_TAKEN_OVER = 4101;
// A flooding socket stops being read at once; the close handshake gets this long to finish.
const FLOOD_TERMINATE_MS = 500;

const FRAME_NAMES = { 10: "join", 12: "leave", 13: "message", 18: "ping" };

export class FrameGate {
  constructor(limit = MAX_FRAMES_PER_SECOND) {
    this.limit = limit;
    this.windowStart = 0;
    this.frames = 0;
    this.flooded = false;
    // The room the connection joined: who to log against, and how to refuse a frame.
    this.context = {};
    this.room = null;
    // The connection's share of the log, refusals and all.
    this.log = new LogBudget();
  }

  // The room's side: `refuse(what, reason, extra)` answers and logs a refused frame.
  attach(context, room) {
    this.context = context;
    this.room = room;
  }

  // Whether the socket may hand this frame on.
  admit(socket, data, now = Date.now()) {
    if (this.flooded) return false;
    if (now - this.windowStart >= 1000) {
      this.windowStart = now;
      this.frames = 0;
    }
    this.frames += 1;
    if (this.frames > this.limit) {
      this.flood(socket);
      return false;
    }
    const buffer = Buffer.isBuffer(data) ? data : Array.isArray(data) ? Buffer.concat(data) : Buffer.from(data);
    const info = inspectFrame(buffer);
    if (!info.refused) return true;
    // Before the room has the connection (the join still running) nothing listens: drop it.
    const what = info.type ?? FRAME_NAMES[info.code] ?? `frame ${info.code ?? "?"}`;
    this.room?.refuse(what, info.refused, { bytes: buffer.byteLength });
    return false;
  }

  flood(socket) {
    this.flooded = true;
    logEvent("flooded", {
      ...this.context, reason: `more than ${this.limit} frames in a second`, unlogged: this.log.flush(),
    });
    this.room?.flooded?.();
    socket.pause();
    socket.close(CLOSE_FLOODED, "too many frames");
    setTimeout(() => socket.terminate(), FLOOD_TERMINATE_MS).unref();
  }
}

export class GatedWebSocket extends WebSocket {
  constructor(...args) {
    super(...args);
    this.gate = new FrameGate();
  }

  emit(event, ...args) {
    if (event === "message" && !this.gate.admit(this, args[0])) return false;
    return super.emit(event, ...args);
  }
}
