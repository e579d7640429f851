// The web app's service worker: it keeps one build (the page, its script, wasm and data, named
// by their content's hash, the manifest and the icons) so the game starts and plays offline.
// scripts/web/site.mjs writes the build's id and files in below.
//
// - The page itself comes from the network while there is one, so a new build is what the next
//   launch gets; with no network it is this build's own copy.
// - Every other file of the site is asked for by its hashed name: a page only ever asks for the
//   files of its own build, so old and new cannot mix, and a file once kept never changes.
// - A new build's worker keeps the new files as it installs, takes over at once, and drops the
//   older builds' copies (a page already running has everything it needs in memory).
// - Nothing else is touched: the game server's matchmaking and sockets go to the network.
const BUILD = '{{{ BUILD }}}';
const FILES = ['{{{ FILES }}}'];
const CACHE = `quorvel-${BUILD}`;
// How long a launch waits for the network's page before starting this build's own.
const PAGE_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past any HTTP cache: these are the files this worker was written for.
    await cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys()) {
      if (key.startsWith('quorvel-') && key !== CACHE) await caches.delete(key);
    }
    await self.clients.claim();
  })());
});

async function page(request) {
  try {
    const timeout = new Promise((_, fail) => setTimeout(() => fail(new Error('slow')), PAGE_WAIT_MS));
    const answer = await Promise.race([fetch(request), timeout]);
    if (answer.ok) return answer;
    throw new Error(`HTTP ${answer.status}`);
  } catch (e) {
    const kept = await caches.match('./', { cacheName: CACHE, ignoreSearch: true });
    if (kept) return kept;
    throw e;
  }
}

async function file(request) {
  const kept = await caches.match(request, { ignoreSearch: true });
  if (kept) return kept;
  const answer = await fetch(request);
  // A hashed name is the same bytes for ever: worth keeping for the next offline launch.
  if (answer.ok && /\/quorvel\.[0-9a-f]{16}\.(js|wasm|data)$/.test(new URL(request.url).pathname)) {
    const cache = await caches.open(CACHE);
    await cache.put(request, answer.clone());
  }
  return answer;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
  } else if (!url.pathname.endsWith('/sw.js')) {
    event.respondWith(file(request));
  }
});
