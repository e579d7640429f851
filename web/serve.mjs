// Serves the web app on loopback: node web/serve.mjs [folder (build-web/site)] [port (8080; 0: any)].
// The browser test starts it in its own process through serve().
//
// Each file goes out compressed when the browser takes it (the site holds a brotli and a gzip copy
// of each, made at build time). The files named by their hash are kept by the browser for a
// year; the page, the worker and the manifest are asked for again every time, so a new build
// is found at the next launch.
import { createServer } from 'node:http';
import { createServer as createTlsServer } from 'node:https';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// folder: what to serve (it may be changed later through the returned server's `folder`).
// tls: { key, cert } serves https instead. Every request is counted in `requests` (path list).
export function serve(folder, port = 0, { tls } = {}) {
  const state = { root: resolve(folder) };
  const requests = [];
  const handler = async (req, res) => {
    const root = state.root;
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      res.writeHead(400, { 'Content-Type': 'text/plain' }).end('bad address\n');
      return;
    }
    requests.push(path);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (file !== root && !file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    const accepted = String(req.headers['accept-encoding'] || '');
    const hashed = /\.[0-9a-f]{16}\.(js|wasm|data)$/.test(file);
    const headers = {
      'Content-Type': types[extname(file)] || 'application/octet-stream',
      'Cache-Control': hashed ? 'public, max-age=31536000, immutable' : 'no-cache',
      Vary: 'Accept-Encoding',
    };
    let body = null;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (!new RegExp(`\\b${encoding}\\b`).test(accepted)) continue;
      try {
        body = await readFile(file + suffix);
        headers['Content-Encoding'] = encoding;
        break;
      } catch {
        // no compressed copy: the file as it is
      }
    }
    try {
      if (!body) body = await readFile(file);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    headers['Content-Length'] = body.length;
    res.writeHead(200, headers);
    res.end(req.method === 'HEAD' ? undefined : body);
  };
  const server = tls ? createTlsServer(tls, handler) : createServer(handler);
  server.requests = requests;
  Object.defineProperty(server, 'folder', {
    get: () => state.root,
    set: (f) => { state.root = resolve(f); },
  });
  return new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => ok(server));
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || 'build-web/site';
  const port = Number(process.argv[3] ?? 8080);
  const server = await serve(folder, port);
  console.log(`Quorvel: http://127.0.0.1:${server.address().port}/ (serving ${resolve(folder)})`);
}
