// What every HTTP request meets before Colyseus: the client's address written where Colyseus
// reads it (so a client cannot name its own), a small cap on the body (read here, once, and handed
// on), and the private room requests. The front is the HTTP server's one 'request' listener and
// calls Colyseus's listeners, which it took over, for everything else.
export const MAX_BODY_BYTES = 4096;

function answer(res, status, body, headers = {}) {
  const json = JSON.stringify(body);
  res.writeHead(status, { "Content-Type": "application/json", "Content-Length": Buffer.byteLength(json), ...headers });
  res.end(json);
}

// A refused body is thrown away as it comes, never kept, and answered once it is all in, so the
// client reads the answer instead of a connection reset under its feet. Past this much, or this
// long, the connection is cut.
const DISCARD_BYTES = 16 * 1024 * 1024;
const DISCARD_MS = 5000;

function tooLarge(req, res) {
  const refuse = () => answer(res, 413, { code: 413, error: `request body too large (limit ${MAX_BODY_BYTES} bytes)` });
  if (req.complete) return refuse();
  let discarded = 0;
  const cut = () => {
    clearTimeout(timer);
    if (!res.headersSent) refuse();
    req.socket.destroy();
  };
  const timer = setTimeout(cut, DISCARD_MS);
  timer.unref();
  req.removeAllListeners("data");
  req.on("data", (chunk) => {
    discarded += chunk.length;
    if (discarded > DISCARD_BYTES) cut();
  });
  req.once("end", () => {
    clearTimeout(timer);
    refuse();
  });
  req.resume();
}

// Asked before the body is sent (Expect: 100-continue): refused before the client sends it.
function tooLargeUnsent(res) {
  answer(res, 413, { code: 413, error: `request body too large (limit ${MAX_BODY_BYTES} bytes)` }, { Connection: "close" });
}

// The body as text, or null when it was refused (and answered).
function readBody(req, res) {
  const declared = Number(req.headers["content-length"]);
  if (Number.isFinite(declared) && declared > MAX_BODY_BYTES) {
    tooLarge(req, res);
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    const chunks = [];
    let size = 0;
    let done = false;
    req.on("data", (chunk) => {
      if (done) return;
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        done = true;
        tooLarge(req, res);
        resolve(null);
        return;
      }
      chunks.push(chunk);
    });
    req.on("end", () => {
      if (done) return;
      done = true;
      resolve(Buffer.concat(chunks).toString("utf8"));
    });
    req.on("error", () => {
      if (done) return;
      done = true;
      resolve(null);
    });
  });
}

const PROXY_HEADERS = ["x-real-ip", "x-forwarded-for", "x-client-ip"];

// Colyseus takes the client's address from X-Real-IP, X-Forwarded-For or X-Client-IP when a
// request has one (and from nothing else on a matchmaking request): without a proxy of ours in
// front, those are the client's own words, so they give way to the socket's address. Behind our
// proxy they stand, and a request that came past it without them gets the socket's address too.
function stampAddress(req, trustProxy) {
  if (trustProxy && PROXY_HEADERS.some((h) => req.headers[h])) return;
  let address = req.socket.remoteAddress ?? "";
  if (address.startsWith("::ffff:")) address = address.slice(7);
  for (const h of PROXY_HEADERS) delete req.headers[h];
  req.headers["x-real-ip"] = address;
}

export function installFront(httpServer, { trustProxy, privateRoutes }) {
  const colyseus = httpServer.listeners("request");
  httpServer.removeAllListeners("request");

  async function handle(req, res) {
    stampAddress(req, trustProxy);
    // A page on another origin (the web app on its own port) reads every answer, ours as well as
    // Colyseus's, which sets the same.
    res.setHeader("Access-Control-Allow-Origin", req.headers.origin || "*");
    res.setHeader("Vary", "Origin");
    let text;
    if (!["GET", "HEAD", "OPTIONS"].includes(req.method)) {
      text = await readBody(req, res);
      if (text === null) return;
      // Colyseus's router reads a body it is handed as `req.body`; an empty one, as no body.
      if (text !== "") {
        req.body = text;
      } else {
        req.headers["content-length"] = "0";
        delete req.headers["transfer-encoding"];
      }
    }
    const { pathname } = new URL(req.url ?? "/", "http://server");
    if (await privateRoutes(req, res, pathname, text)) return;
    for (const listener of colyseus) listener.call(httpServer, req, res);
  }

  const onRequest = (req, res) => {
    handle(req, res).catch(() => {
      if (!res.headersSent) answer(res, 500, { code: 500, error: "the request could not be handled" });
    });
  };
  httpServer.on("request", onRequest);
  // A client that asks before sending its body (curl does past 1 MiB) is refused before it sends.
  httpServer.on("checkContinue", (req, res) => {
    if (Number(req.headers["content-length"]) > MAX_BODY_BYTES) return tooLargeUnsent(res);
    res.writeContinue();
    onRequest(req, res);
  });
}
