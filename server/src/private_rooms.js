// Friends by code. A player asks for a private room and is given a short code to pass on; the
// friend types it and takes the other seat. The code lives in presence (Redis in a cluster), so it
// may be made on one process and typed on another, and it runs out by itself if nobody answers.
//   POST /private/create {name, avatar, build}       -> a seat reservation + {code, codeSeconds}
//   POST /private/join   {code, name, avatar, build} -> a seat reservation
// Refusals answer {code, error} with the HTTP status `code`, as matchmaking does.
import crypto from "node:crypto";
import { matchMaker, createAuthContext } from "@colyseus/core";
import { checkJoinOptions } from "./checks.js";
import { logEvent } from "./log.js";

export const PRIVATE_ROOM = "private";
// No 0/O or 1/I: a code read aloud or copied by hand is not misread.
export const CODE_ALPHABET = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
export const CODE_LENGTH = 6;
// How long a code that is no more is still told apart from one that never was.
const GONE_SECONDS = 3600;

const roomKey = (code) => `quorvel:code:${code}`;
const fateKey = (code) => `quorvel:code-fate:${code}`;

// What a code that is no longer open answers.
const FATES = {
  open: [410, "this code has expired: ask your friend for a new one"], // ran out, or its process went
  expired: [410, "this code has expired: ask your friend for a new one"],
  closed: [410, "the friend who made this code left before you came"],
  full: [409, "this room already has two players"],
};

export class Refusal extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

export function newCode() {
  let code = "";
  for (let i = 0; i < CODE_LENGTH; i++) code += CODE_ALPHABET[crypto.randomInt(CODE_ALPHABET.length)];
  return code;
}

// A code as a friend may type it: any case, with spaces or dashes between its characters.
export function readCode(text) {
  if (typeof text !== "string" || text.length > 32) return null;
  const code = text.toUpperCase().replace(/[\s-]/g, "");
  if (code.length !== CODE_LENGTH || [...code].some((c) => !CODE_ALPHABET.includes(c))) return null;
  return code;
}

export class PrivateCodes {
  constructor({ seconds }) {
    this.seconds = seconds;
    this.open = new Map(); // code -> { roomId, until } of the rooms of this process still waiting
  }

  get presence() {
    return matchMaker.presence;
  }

  async register(code, roomId, until = Date.now() + this.seconds * 1000) {
    const seconds = Math.max(1, Math.ceil((until - Date.now()) / 1000));
    this.open.set(code, { roomId, until });
    await this.presence.setex(roomKey(code), roomId, seconds);
    await this.presence.setex(fateKey(code), "open", seconds + GONE_SECONDS);
  }

  // Redis restarted and forgot them: the codes of this process's waiting rooms go back.
  restore() {
    for (const [code, { roomId, until }] of this.open) {
      if (until > Date.now()) this.register(code, roomId, until).catch(() => {});
    }
  }

  // The room of an open code, or the refusal for a code that is not.
  async lookup(code) {
    const roomId = await this.presence.get(roomKey(code));
    if (roomId) return roomId;
    const fate = await this.presence.get(fateKey(code));
    if (fate && FATES[fate]) throw new Refusal(...FATES[fate]);
    throw new Refusal(404, "no room has this code: check it with your friend");
  }

  async taken(code) {
    return Boolean(await this.presence.get(fateKey(code)));
  }

  // The code's room no longer takes a friend, for `fate` (expired, closed, full).
  close(code, fate) {
    this.open.delete(code);
    (async () => {
      await this.presence.del(roomKey(code));
      await this.presence.setex(fateKey(code), fate, GONE_SECONDS);
    })().catch((err) => logEvent("code_not_closed", { fate, error: err.message }));
  }
}

function contextOf(req, code) {
  const context = createAuthContext({ headers: req.headers, remoteAddress: req.socket.remoteAddress });
  context.privateCode = code;
  return context;
}

// Matchmaking's refusals as a friend should read them.
function refusalOf(err) {
  if (err instanceof Refusal) return err;
  if (err?.code === 522) return new Refusal(...(/locked/.test(err.message) ? FATES.full : FATES.expired));
  if (Number.isInteger(err?.code) && err.code >= 400 && err.code < 600) return new Refusal(err.code, err.message);
  return new Refusal(500, "the room could not be made or joined");
}

export function makePrivateRoutes(codes) {
  async function create(body, req) {
    const reason = checkJoinOptions(body);
    if (reason) throw new Refusal(525, reason);
    let code = newCode();
    for (let tries = 0; await codes.taken(code); tries++) {
      if (tries > 5) throw new Refusal(503, "no free code: try again");
      code = newCode();
    }
    const seat = await matchMaker.create(PRIVATE_ROOM, { ...body, code }, contextOf(req, code));
    return { ...seat, code, codeSeconds: codes.seconds };
  }

  async function join(body, req) {
    if (body === null || typeof body !== "object" || Array.isArray(body)) throw new Refusal(400, "the body is not an object");
    const { code: typed, ...options } = body;
    const code = readCode(typed);
    if (!code) throw new Refusal(400, `a code is ${CODE_LENGTH} letters and digits`);
    const reason = checkJoinOptions(options);
    if (reason) throw new Refusal(525, reason);
    const roomId = await codes.lookup(code);
    return matchMaker.joinById(roomId, { ...options, code }, contextOf(req, code));
  }

  const routes = { "/private/create": create, "/private/join": join };

  // Answers the request if it is one of ours; false otherwise.
  return async function handle(req, res, pathname, text) {
    const route = routes[pathname];
    if (!route) return false;
    if (req.method === "OPTIONS") {
      // A page on another origin asks first before it posts JSON.
      res.writeHead(204, {
        "Access-Control-Allow-Methods": "POST",
        "Access-Control-Allow-Headers": "Content-Type, Accept",
        "Access-Control-Max-Age": "600",
      });
      res.end();
      return true;
    }
    let status = 200;
    let answer;
    if (req.method !== "POST") {
      status = 405;
      answer = { code: 405, error: "POST only" };
    } else {
      try {
        let body;
        try {
          body = JSON.parse(text || "{}");
        } catch {
          throw new Refusal(400, "the body is not JSON");
        }
        answer = await route(body, req);
      } catch (err) {
        const refusal = refusalOf(err);
        status = refusal.status;
        answer = { code: refusal.status, error: refusal.message };
        if (status >= 500 && status !== 525) logEvent("private_failed", { path: pathname, error: err?.message });
      }
    }
    const json = JSON.stringify(answer);
    res.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(json) });
    res.end(json);
    return true;
  };
}
