// The gate every client frame passes: what is accepted and why the rest is refused.
import { test } from "node:test";
import assert from "node:assert/strict";
import { pack } from "msgpackr";
import {
  inspectFrame, checkShot, checkChat, checkJoinOptions, normalName, TokenBucket, MAX_MESSAGE_BYTES,
} from "../src/checks.js";

function frame(type, payload) {
  const name = Buffer.from(type, "utf8");
  const head = Buffer.from([0x0d, 0xa0 | name.length]);
  return Buffer.concat([head, name, payload === undefined ? Buffer.alloc(0) : pack(payload)]);
}

const bands = { place: [-1, 1], heading: [0, 360], thrust: [2880, 14400] };

test("frames: what passes and what is refused, with the reason", () => {
  const cases = [
    { name: "shoot message", buf: frame("shoot", { shotNo: 0, place: 0, heading: 0, thrust: 3000 }), type: "shoot" },
    { name: "join ack", buf: Buffer.from([0x0a]), code: 10 },
    { name: "ping", buf: Buffer.from([0x12]), code: 18 },
    { name: "leave", buf: Buffer.from([0x0c]), code: 12 },
    { name: "empty", buf: Buffer.alloc(0), refused: /empty/ },
    { name: "ping with a body", buf: Buffer.from([0x12, 1]), refused: /body/ },
    { name: "request frame", buf: Buffer.from([0x15, 0, 0xa1, 0x61]), refused: /kind 21/ },
    { name: "bytes frame", buf: Buffer.from([0x11, 0xa1, 0x61, 1, 2]), refused: /kind 17/ },
    { name: "flag bits set", buf: Buffer.from([0x0d | 0x80, 0xa1, 0x61]), refused: /flags/ },
    { name: "numbered type", buf: Buffer.from([0x0d, 0x05, 0x80]), refused: /not a name/ },
    { name: "unknown type", buf: frame("teleport", { x: 1 }), refused: /unknown message type/ },
    { name: "no payload", buf: frame("chat"), refused: /without a payload/ },
    { name: "payload not msgpack", buf: Buffer.concat([frame("chat"), Buffer.from([0xc1, 0xff, 0xff])]), refused: /malformed/ },
    { name: "truncated msgpack", buf: frame("chat", { smiley: 1 }).subarray(0, 10), refused: /malformed/ },
    { name: "payload an array", buf: frame("chat", [1, 2]), refused: /not a map/ },
    { name: "payload a number", buf: frame("chat", 3), refused: /not a map/ },
    { name: "oversized", buf: frame("chat", { smiley: 1, pad: "x".repeat(MAX_MESSAGE_BYTES) }), refused: /oversized/ },
  ];
  for (const c of cases) {
    const info = inspectFrame(c.buf);
    if (c.refused) assert.match(info.refused ?? "", c.refused, c.name);
    else {
      assert.equal(info.refused, undefined, `${c.name}: ${info.refused}`);
      if (c.type) assert.equal(info.type, c.type, c.name);
      if (c.code) assert.equal(info.code, c.code, c.name);
    }
  }
});

test("frames: the size limit sits at 1 KiB exactly", () => {
  const sized = (bytes) => {
    for (let pad = 0; pad < 2 * MAX_MESSAGE_BYTES; pad++) {
      const f = frame("chat", { smiley: 1, pad: "x".repeat(pad) });
      if (f.byteLength === bytes) return f;
    }
    throw new Error(`no frame of ${bytes} bytes`);
  };
  assert.equal(inspectFrame(sized(MAX_MESSAGE_BYTES - 1)).refused, undefined);
  assert.match(inspectFrame(sized(MAX_MESSAGE_BYTES)).refused ?? "", /oversized/);
});

test("shots: inside the bands and for the shot due, or refused", () => {
  const good = { shotNo: 4, place: 0.5, heading: 359.5, thrust: 9000 };
  assert.equal(checkShot(good, bands, 4), null);
  assert.equal(checkShot({ ...good, place: -1, thrust: 14400 }, bands, 4), null, "band edges are inside");
  const cases = [
    [{ ...good, shotNo: 3 }, /not the shot due/],
    [{ ...good, shotNo: 4.5 }, /not an integer/],
    [{ ...good, place: 1.0001 }, /place .* outside/],
    [{ ...good, heading: -0.1 }, /heading .* outside/],
    [{ ...good, thrust: 14401 }, /thrust .* outside/],
    [{ ...good, thrust: 2879 }, /thrust .* outside/],
    [{ ...good, thrust: NaN }, /thrust is not finite/],
    [{ ...good, place: Infinity }, /place is not finite/],
    [{ ...good, heading: "90" }, /heading is not a number/],
    [{ shotNo: 4, place: 0, heading: 0 }, /thrust is not a number/],
    [{ ...good, spin: 3 }, /unexpected field "spin"/],
  ];
  for (const [payload, reason] of cases) assert.match(checkShot(payload, bands, 4) ?? "", reason, JSON.stringify(payload));
});

test("chat: smileys 0..5 only", () => {
  for (const smiley of [0, 5]) assert.equal(checkChat({ smiley }), null);
  for (const payload of [{ smiley: 6 }, { smiley: -1 }, { smiley: 1.5 }, { smiley: "1" }, {}, { smiley: 1, text: "hi" }]) {
    assert.notEqual(checkChat(payload), null, JSON.stringify(payload));
  }
});

test("join options: name 4..16 characters, avatar 0..9", () => {
  assert.equal(checkJoinOptions({ name: "Asha", avatar: 0, build: "b" }), null);
  assert.equal(checkJoinOptions({ name: "Şebnem Ünlü Kaya", avatar: 9 }), null, "16 characters, not bytes");
  const cases = [
    [{ name: "Abe", avatar: 0 }, /4 to 16/],
    [{ name: "A".repeat(17), avatar: 0 }, /4 to 16/],
    [{ name: 1234, avatar: 0 }, /not a string/],
    [{ name: "Asha\nX", avatar: 0 }, /control/],
    [{ name: "Asha", avatar: 10 }, /avatar/],
    [{ name: "Asha", avatar: -1 }, /avatar/],
    [{ name: "Asha", avatar: 2.5 }, /avatar/],
    [{ name: "Asha" }, /avatar/],
    [{ name: "Asha", avatar: 1, coins: 500 }, /unexpected join option "coins"/],
    [{ name: "Asha", avatar: 1, build: "x".repeat(65) }, /build/],
    [null, /not an object/],
  ];
  for (const [options, reason] of cases) assert.match(checkJoinOptions(options) ?? "", reason, JSON.stringify(options));
});

test("names: composed and trimmed; control, direction and invisible characters refused", () => {
  const shown = [
    ["Asha", "Asha"],
    ["  Asha Rao \t", "Asha Rao"],
    ["Jose\u0301", "Jos\u00e9"],
    ["\u00c5ngstr\u00f6m", "\u00c5ngstr\u00f6m"],
    ["\u212Bngstrom", "\u00c5ngstrom"],
    ["\u0627\u062d\u0645\u062f", "\u0627\u062d\u0645\u062f"],
    ["\u674e\u5c0f\u9f99\u738b", "\u674e\u5c0f\u9f99\u738b"],
  ];
  for (const [typed, name] of shown) {
    assert.equal(normalName(typed), name, JSON.stringify(typed));
    assert.equal(checkJoinOptions({ name: typed, avatar: 1 }), null, JSON.stringify(typed));
  }
  const refused = [
    ["Ash\u0000ley", /control characters/],
    ["Ash\u007fley", /control characters/],
    ["Ash\u0085ley", /control characters/],
    ["Ash\u009fley", /control characters/],
    ["\u202Eevil", /direction-changing characters/],
    ["Ash\u202Aley\u202C", /direction-changing characters/],
    ["Ash\u2067ley\u2069", /direction-changing characters/],
    ["\u200FAshley", /direction-changing characters/],
    ["Ash\u061Cley", /direction-changing characters/],
    ["Ash\u200Bley", /invisible characters/],
    ["Ash\u200Dley", /invisible characters/],
    ["Ash\u2060ley", /invisible characters/],
    ["Ash\uFEFFley", /invisible characters/],
    ["Ash\u00ADley", /invisible characters/],
    ["Ash\u034Fley", /invisible characters/],
    ["Ash\u180Eley", /invisible characters/],
    ["\u3164\u3164\u3164\u3164", /invisible characters/],
    ["Ash\u{E0041}ley", /invisible characters/],
    ["Ash\u2028ley", /control characters/],
    ["  Abe  ", /4 to 16/],
    ["\u00a0\u00a0\u00a0\u00a0", /4 to 16/],
  ];
  for (const [typed, reason] of refused) assert.match(checkJoinOptions({ name: typed, avatar: 1 }) ?? "", reason, JSON.stringify(typed));
});

test("chat allowance: a burst of three, then one a second", () => {
  const bucket = new TokenBucket(3, 1, 0);
  assert.deepEqual([0, 0, 0, 0].map(() => bucket.take(0)), [true, true, true, false]);
  assert.equal(bucket.take(500), false, "half a second gives half a message");
  assert.equal(bucket.take(1000), true, "a full second gives one");
  assert.equal(bucket.take(1000), false);
  assert.deepEqual([0, 0, 0, 0].map(() => bucket.take(60000)), [true, true, true, false], "never more than the burst");
});
