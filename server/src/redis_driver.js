// Matchmaking's room listings in Redis, as Colyseus's own Redis driver keeps them (one hash
// "roomcaches", a JSON listing per room id), made to live through a Redis restart:
// - a read that fails (Redis down) fails that request only; nothing failed is kept and handed to
//   later requests;
// - a write that fails is not lost: the listings of this process's rooms and the rooms it closed
//   are written again as soon as Redis is back, so a restarted, empty Redis lists every room in
//   play again (players can take their seats back) and none that is gone.
import { initializeRoomCache } from "@colyseus/core";
import { logEvent } from "./log.js";

const LISTINGS = "roomcaches";

// A listing's field, on the listing itself or in its metadata (as Colyseus's drivers read them).
function field(room, name) {
  return Object.hasOwn(room, name) ? room[name] : room.metadata?.[name];
}

function matches(room, conditions) {
  for (const [name, value] of Object.entries(conditions)) {
    if (!Object.hasOwn(room, name) && !(room.metadata && Object.hasOwn(room.metadata, name))) return false;
    if (field(room, name) !== value) return false;
  }
  return true;
}

function sorted(rooms, sortOptions) {
  const order = Object.entries(sortOptions ?? {}).map(([name, way]) => [name, way === 1 || way === "asc" || way === "ascending" ? 1 : -1]);
  if (order.length === 0) return rooms;
  return rooms.sort((a, b) => {
    for (const [name, way] of order) {
      const x = field(a, name);
      const y = field(b, name);
      if (x > y) return way;
      if (x < y) return -way;
    }
    return 0;
  });
}

export class RecoveringRedisDriver {
  // `client`: an ioredis connection of its own.
  constructor(client) {
    this.client = client;
    this.mine = new Map(); // roomId -> listing of a room of this process
    this.closed = new Set(); // roomIds whose removal has not reached Redis yet
    this.readyBefore = false;
    client.on("ready", () => {
      if (this.readyBefore) this.writeBack();
      this.readyBefore = true;
    });
  }

  async writeBack() {
    const listings = [...this.mine.values()];
    const gone = [...this.closed];
    try {
      if (listings.length > 0) {
        await this.client.hset(LISTINGS, Object.fromEntries(listings.map((l) => [l.roomId, JSON.stringify(l)])));
      }
      // A room closed while this ran must not stay listed.
      const closedMeanwhile = listings.filter((l) => this.mine.get(l.roomId) !== l).map((l) => l.roomId);
      if (gone.length + closedMeanwhile.length > 0) await this.client.hdel(LISTINGS, ...gone, ...closedMeanwhile);
      for (const roomId of gone) this.closed.delete(roomId);
      logEvent("redis_back", { listings: listings.length, removed: gone.length });
    } catch (err) {
      logEvent("redis_write_back_failed", { error: err.message });
    }
  }

  async has(roomId) {
    return (await this.client.hexists(LISTINGS, roomId)) === 1;
  }

  async rooms(name) {
    const all = await this.client.hgetall(LISTINGS);
    const rooms = [];
    for (const text of Object.values(all ?? {})) {
      const room = initializeRoomCache(JSON.parse(text));
      if (name === undefined || room.name === name) rooms.push(room);
    }
    return rooms;
  }

  async query(conditions = {}, sortOptions) {
    return sorted((await this.rooms(conditions.name)).filter((r) => matches(r, conditions)), sortOptions);
  }

  async findOne(conditions = {}, sortOptions) {
    if (conditions.roomId !== undefined) {
      const text = await this.client.hget(LISTINGS, conditions.roomId);
      return text ? initializeRoomCache(JSON.parse(text)) : undefined;
    }
    return (await this.query(conditions, sortOptions))[0];
  }

  async findByIds(roomIds) {
    const found = new Map();
    if (roomIds.length === 0) return found;
    const texts = await this.client.hmget(LISTINGS, ...roomIds);
    roomIds.forEach((id, i) => {
      if (texts[i]) found.set(id, initializeRoomCache(JSON.parse(texts[i])));
    });
    return found;
  }

  async cleanup(processId) {
    const stale = (await this.query({ processId })).map((r) => r.roomId);
    for (let i = 0; i < stale.length; i += 500) await this.client.hdel(LISTINGS, ...stale.slice(i, i + 500));
  }

  // Writes from the rooms of this process: kept here first, so Redis can be told again later.
  async write(listing) {
    this.mine.set(listing.roomId, listing);
    this.closed.delete(listing.roomId);
    try {
      await this.client.hset(LISTINGS, listing.roomId, JSON.stringify(listing));
      return true;
    } catch {
      return false; // written again when Redis is back
    }
  }

  async update(listing, operations) {
    for (const [name, value] of Object.entries(operations.$set ?? {})) listing[name] = value;
    for (const [name, by] of Object.entries(operations.$inc ?? {})) listing[name] += by;
    return this.write(listing);
  }

  async persist(listing) {
    if (!listing.roomId) return false;
    return this.write(listing);
  }

  async remove(roomId) {
    this.mine.delete(roomId);
    this.closed.add(roomId);
    try {
      const removed = await this.client.hdel(LISTINGS, roomId);
      this.closed.delete(roomId);
      return removed > 0;
    } catch {
      return false; // removed when Redis is back
    }
  }

  async clear() {
    await this.client.del(LISTINGS);
  }

  async shutdown() {
    await this.client.quit().catch(() => this.client.disconnect());
  }
}
