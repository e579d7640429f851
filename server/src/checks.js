// What the server accepts from a client. Each check answers null (accepted) or the reason it is
// refused; the room logs the reason and tells the sender, and nothing refused goes any further.
import { decode } from "@colyseus/schema";
import { unpack } from "msgpackr";
import { Protocol } from "@colyseus/shared-types";

export const MAX_MESSAGE_BYTES = 1024;
export const SMILEY_COUNT = 6; // smileys 0..5
export const AVATAR_COUNT = 10; // avatar pictures 0..9
export const NAME_MIN = 4;
export const NAME_MAX = 16;
export const CLIENT_TYPES = new Set(["shoot", "chat", "resync"]);

const isPlainObject = (v) => v !== null && typeof v === "object" && !Array.isArray(v)
  && !(v instanceof Uint8Array);

function onlyKeys(payload, keys) {
  for (const key of Object.keys(payload)) if (!keys.includes(key)) return `unexpected field "${key}"`;
  return null;
}

// Reads a client frame the way Colyseus will, without acting on it. Returns
// { code, type, payload } or { refused: reason }; frames the room does not read pass with code only.
export function inspectFrame(buffer) {
  if (!buffer || buffer.byteLength === 0) return { refused: "empty frame" };
  const code = buffer[0] & 0x1f;
  if (buffer.byteLength >= MAX_MESSAGE_BYTES) {
    return { code, refused: `oversized message (${buffer.byteLength} bytes, limit ${MAX_MESSAGE_BYTES - 1})` };
  }
  if (buffer[0] !== code) return { code, refused: "frame flags not accepted" };
  if (code === Protocol.JOIN_ROOM || code === Protocol.PING || code === Protocol.LEAVE_ROOM) {
    return buffer.byteLength === 1 ? { code } : { code, refused: "control frame with a body" };
  }
  if (code !== Protocol.ROOM_DATA) return { code, refused: `frame kind ${code} not accepted` };
  const it = { offset: 1 };
  let type;
  try {
    if (buffer.byteLength < 2 || !decode.stringCheck(buffer, it)) return { code, refused: "message type is not a name" };
    type = decode.string(buffer, it);
    if (it.offset > buffer.byteLength) return { code, refused: "truncated message type" };
  } catch {
    return { code, refused: "unreadable message type" };
  }
  if (!CLIENT_TYPES.has(type)) return { code, type, refused: "unknown message type" };
  let payload;
  if (buffer.byteLength === it.offset) return { code, type, refused: "message without a payload" };
  try {
    payload = unpack(buffer.subarray(it.offset));
  } catch {
    return { code, type, refused: "malformed payload" };
  }
  if (!isPlainObject(payload)) return { code, type, refused: "payload is not a map" };
  return { code, type, payload };
}

// A name as the other player is shown it: composed (an "e" and a combining accent become one
// "\u00e9") and without the spaces round it.
export function normalName(text) {
  return text.normalize("NFC").trim();
}

// Characters that would make a name lie about itself on the other player's screen: controls (C0,
// DEL, C1, line breaks), marks that turn the direction of the text, and characters that show
// nothing (zero-width spaces and joiners, the soft hyphen, fillers that look like blanks, tags).
const CONTROL = /[\p{Cc}\u2028\u2029]/u;
const DIRECTION = /[\u061C\u200E\u200F\u202A-\u202E\u2066-\u2069]/;
const INVISIBLE = /[\p{Cf}\u034F\u115F\u1160\u3164\uFFA0]/u;

// The join options: {name (4..16 chars once normalised), avatar (0..9), build (string)}.
export function checkJoinOptions(options) {
  if (!isPlainObject(options)) return "join options are not an object";
  const extra = Object.keys(options).filter((k) => !["name", "avatar", "build"].includes(k));
  if (extra.length > 0) return `unexpected join option "${extra[0]}"`;
  const { avatar, build } = options;
  if (typeof options.name !== "string") return "name is not a string";
  const name = normalName(options.name);
  if (CONTROL.test(name)) return "name has control characters";
  if (DIRECTION.test(name)) return "name has direction-changing characters";
  if (INVISIBLE.test(name)) return "name has invisible characters";
  const length = [...name].length;
  if (length < NAME_MIN || length > NAME_MAX) return `name must have ${NAME_MIN} to ${NAME_MAX} characters`;
  if (!Number.isInteger(avatar) || avatar < 0 || avatar >= AVATAR_COUNT) {
    return `avatar must be an integer 0..${AVATAR_COUNT - 1}`;
  }
  if (build !== undefined && (typeof build !== "string" || build.length > 64)) return "build is not a short string";
  return null;
}

function inBand(value, band) {
  return typeof value === "number" && Number.isFinite(value) && value >= band[0] && value <= band[1];
}

// A shot: {shotNo, place, heading, thrust}, each inside its band, for the shot number now due.
export function checkShot(payload, bands, expectedShotNo) {
  const extra = onlyKeys(payload, ["shotNo", "place", "heading", "thrust"]);
  if (extra) return extra;
  if (!Number.isInteger(payload.shotNo)) return "shotNo is not an integer";
  if (payload.shotNo !== expectedShotNo) return `shotNo ${payload.shotNo} is not the shot due (${expectedShotNo})`;
  for (const field of ["place", "heading", "thrust"]) {
    const value = payload[field];
    if (typeof value !== "number") return `${field} is not a number`;
    if (!Number.isFinite(value)) return `${field} is not finite`;
    if (!inBand(value, bands[field])) return `${field} ${value} is outside [${bands[field][0]}, ${bands[field][1]}]`;
  }
  return null;
}

export function checkChat(payload) {
  const extra = onlyKeys(payload, ["smiley"]);
  if (extra) return extra;
  if (!Number.isInteger(payload.smiley) || payload.smiley < 0 || payload.smiley >= SMILEY_COUNT) {
    return `smiley must be an integer 0..${SMILEY_COUNT - 1}`;
  }
  return null;
}

export function checkResync(payload) {
  return onlyKeys(payload, []);
}

// Chat allowance: a burst of `burst`, refilled at `perSecond`.
export class TokenBucket {
  constructor(burst, perSecond, now = Date.now()) {
    this.burst = burst;
    this.perSecond = perSecond;
    this.tokens = burst;
    this.at = now;
  }

  take(now = Date.now()) {
    this.tokens = Math.min(this.burst, this.tokens + ((now - this.at) / 1000) * this.perSecond);
    this.at = now;
    if (this.tokens < 1) return false;
    this.tokens -= 1;
    return true;
  }
}
