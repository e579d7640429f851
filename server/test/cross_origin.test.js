// The web app is served from its own origin (another port, another host): the browser asks before
// it posts JSON there (a preflight) and reads an answer only when it names the page's origin.
// Every HTTP answer the server gives such a page says so: matchmaking's, the private rooms', and
// the refusals the server's front gives itself.
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { startServer, postJson } from "./support/harness.js";

let server;
let base;
const ORIGIN = "http://127.0.0.1:8080";

before(async () => {
  server = await startServer({ MATCH_SEED: "5" });
  base = `http://127.0.0.1:${server.port}`;
});

after(async () => {
  await server?.stop();
});

function preflight(path) {
  return new Promise((resolve, reject) => {
    const req = http.request(`${base}${path}`, {
      method: "OPTIONS", agent: false,
      headers: { Origin: ORIGIN, "Access-Control-Request-Method": "POST",
                 "Access-Control-Request-Headers": "content-type,accept" },
    }, (res) => {
      res.resume();
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("a page on another origin may post JSON to matchmaking and to the private rooms", async () => {
  for (const path of ["/matchmake/joinOrCreate/mumbai", "/matchmake/reconnect/abc", "/private/create", "/private/join"]) {
    const answer = await preflight(path);
    assert.ok(answer.status === 200 || answer.status === 204, `${path}: ${answer.status}`);
    assert.equal(answer.headers["access-control-allow-origin"], ORIGIN, path);
    assert.match(answer.headers["access-control-allow-methods"] ?? "", /POST/, path);
    assert.match(answer.headers["access-control-allow-headers"] ?? "", /content-type/i, path);
  }
});

test("every answer to such a page names its origin, seats and refusals alike", async () => {
  const cases = [
    { what: "a seat", path: "/matchmake/joinOrCreate/mumbai", body: { name: "WebPage", avatar: 1, build: "cors-test" }, status: 200 },
    { what: "a private room's code", path: "/private/create", body: { name: "WebPage", avatar: 1, build: "cors-test" }, status: 200 },
    { what: "a wrong code", path: "/private/join", body: { code: "ZZZZZZ", name: "WebPage", avatar: 1 }, status: null },
    { what: "a body too large", path: "/matchmake/joinOrCreate/mumbai", raw: Buffer.alloc(8192, 32), status: 413 },
  ];
  for (const c of cases) {
    const answer = await new Promise((resolve, reject) => {
      const data = c.raw ?? Buffer.from(JSON.stringify(c.body));
      const req = http.request(`${base}${c.path}`, {
        method: "POST", agent: false,
        headers: { Origin: ORIGIN, "Content-Type": "application/json", "Content-Length": data.length },
      }, (res) => {
        res.resume();
        res.on("end", () => resolve({ status: res.statusCode, headers: res.headers }));
      });
      req.on("error", reject);
      req.end(data);
    });
    if (c.status !== null) assert.equal(answer.status, c.status, c.what);
    assert.equal(answer.headers["access-control-allow-origin"], ORIGIN, c.what);
  }
  // A client that names no origin (the desktop build) is answered as before.
  const plain = await postJson(`${base}/matchmake/joinOrCreate/moscow`, { name: "Desktop", avatar: 2, build: "cors-test" });
  assert.equal(plain.status, 200, plain.text);
});
