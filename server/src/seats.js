// How many seat reservations one client address may hold unused at once. A reservation asked for
// and never used keeps a seat from honest players until it runs out; with a few per address, a
// client asking for seats it never takes holds only a few, and each for a few seconds.
//
// Kept in presence (Redis in a cluster, so every process counts the same reservations): one hash
// per address, a field per reservation holding the time it runs out. A reservation's field goes
// when its socket joins, or is passed over once its time is up.
import { ServerError, matchMaker } from "@colyseus/core";
import crypto from "node:crypto";

export const TOO_MANY_SEATS = 429;
const keyOf = (address) => `quorvel:seats:${address}`;

export class SeatAllowance {
  constructor({ perAddress, seconds }) {
    this.perAddress = perAddress;
    this.seconds = seconds;
    // The tickets this process gave out and not yet saw used: the sweep clears those that ran out,
    // so an address that never comes back leaves nothing behind (Redis also expires the key).
    this.given = new Map(); // ticket -> { address, until }
    this.sweeper = setInterval(() => this.sweep(), seconds * 1000);
    this.sweeper.unref();
  }

  sweep(now = Date.now()) {
    for (const [ticket, { address, until }] of this.given) {
      if (until <= now) this.release(address, ticket);
    }
  }

  // A ticket for one more reservation from `address`, or a refusal (HTTP 429). Without an address
  // (a seat the server itself makes) there is nothing to count.
  async take(address, now = Date.now()) {
    if (!address) return null;
    const presence = matchMaker.presence;
    const key = keyOf(address);
    let held;
    try {
      held = (await presence.hgetall(key)) ?? {};
    } catch {
      return null; // presence unreachable: matchmaking itself answers for that
    }
    let live = 0;
    for (const [ticket, until] of Object.entries(held)) {
      if (Number(until) > now) live += 1;
      else presence.hdel(key, ticket).catch(() => {});
    }
    if (live >= this.perAddress) {
      throw new ServerError(TOO_MANY_SEATS,
        `too many seats asked for at once from this address (${this.perAddress}); try again in a few seconds`);
    }
    const ticket = crypto.randomBytes(6).toString("base64url");
    const until = now + this.seconds * 1000;
    try {
      await presence.hset(key, ticket, String(until));
      await presence.expire(key, this.seconds * 2);
    } catch {
      return null;
    }
    this.given.set(ticket, { address, until });
    return ticket;
  }

  // The reservation was used (or refused, or ran out): its address may ask again.
  release(address, ticket) {
    if (!address || !ticket) return;
    this.given.delete(ticket);
    const presence = matchMaker.presence;
    const key = keyOf(address);
    (async () => {
      await presence.hdel(key, ticket);
      if ((await presence.hlen(key)) === 0) await presence.del(key);
    })().catch(() => {});
  }
}
