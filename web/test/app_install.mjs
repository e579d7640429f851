// The page as an installed app: its manifest and icons as the browser reads them, the service
// worker keeping the build, a launch with the network off (switched off through the DevTools
// protocol, for the page and for its worker) that starts the game and plays a practice break,
// the Online screen saying the network is gone, and a new build taken at the next launch with
// none of the old build's files.
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import pngjs from 'pngjs';
import { makeSite } from '../../scripts/web/site.mjs';
import { toHome } from './online_match.mjs';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

// t: { page(), browser, command, state, step, touch, ratio(), load, check, base, server, folder }
export async function checkInstallAndOffline(t) {
  const { check, browser } = t;
  const page = t.page();
  const work = mkdtempSync(join(tmpdir(), 'quorvel-web-app-'));
  const workers = new Map();  // targetId -> session of a service worker
  // The network off (or on) for the page and every service worker of the browser.
  const network = async (offline) => {
    const conditions = { offline, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
    await page.send('Network.enable');
    await page.send('Network.emulateNetworkConditions', conditions);
    const { targetInfos } = await browser.send('Target.getTargets');
    for (const info of targetInfos.filter((i) => i.type === 'service_worker')) {
      if (!workers.has(info.targetId)) {
        const { sessionId } = await browser.send('Target.attachToTarget', { targetId: info.targetId, flatten: true });
        workers.set(info.targetId, sessionId);
        await browser.send('Network.enable', {}, sessionId);
      }
      await browser.send('Network.emulateNetworkConditions', conditions, workers.get(info.targetId));
    }
    // A worker held by the protocol is not let go when a new build's worker takes over.
    if (!offline) {
      for (const sessionId of workers.values()) {
        await browser.send('Target.detachFromTarget', { sessionId }).catch(() => {});
      }
      workers.clear();
    }
  };
  const worker = () => t.page().eval(`(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    const keys = await caches.keys();
    const kept = {};
    for (const k of keys) kept[k] = (await (await caches.open(k)).keys()).map((q) => new URL(q.url).pathname);
    return { active: r && r.active ? r.active.state : null, waiting: Boolean(r && r.waiting),
             installing: Boolean(r && r.installing), controlled: Boolean(navigator.serviceWorker.controller),
             kept };
  })()`);
  const settled = async (build) => {
    for (let i = 0; i < 200; i++) {
      const w = await worker();
      if (w.active === 'activated' && !w.installing && !w.waiting &&
          Object.keys(w.kept).length === 1 && w.kept[`quorvel-${build}`]) return w;
      await sleep(100);
    }
    return worker();
  };
  try {
    // --- Installable: the manifest as the browser reads it, every icon it names served ---
    await t.load('');
    const build = await page.eval('quorvel.build');
    const { url, errors, data } = await page.send('Page.getAppManifest');
    const manifest = data ? JSON.parse(data) : {};
    check(errors.length === 0 && /manifest\.webmanifest$/.test(url), 'the page names its manifest and it parses',
      JSON.stringify(errors));
    check(manifest.name === 'Quorvel' && manifest.short_name === 'Quorvel' &&
      manifest.display === 'standalone' && manifest.orientation === 'portrait' &&
      manifest.theme_color === '#0F3B3A' && manifest.background_color === '#0F3B3A' &&
      manifest.start_url === './', 'the manifest: name, standalone, portrait, theme colour, start',
      JSON.stringify(manifest));
    const icons = manifest.icons || [];
    for (const want of [{ sizes: '192x192', purpose: 'any' }, { sizes: '512x512', purpose: 'any' },
      { sizes: '512x512', purpose: 'maskable' }]) {
      const icon = icons.find((i) => i.sizes === want.sizes && (i.purpose || 'any') === want.purpose);
      if (!check(Boolean(icon), `the manifest has a ${want.sizes} ${want.purpose} icon`, JSON.stringify(icons))) continue;
      const got = await page.eval(`fetch(${JSON.stringify(icon.src)}).then(async (r) => ({
        status: r.status, type: r.headers.get('Content-Type'),
        bytes: Array.from(new Uint8Array(await r.arrayBuffer())) }))`);
      const png = got.status === 200 && got.type === 'image/png' ? pngjs.PNG.sync.read(Buffer.from(got.bytes)) : null;
      const [w, h] = want.sizes.split('x').map(Number);
      // Drawn from the game's art: the backdrop's teal in the corner, the board's wood inside.
      const at = (x, y) => { const o = (y * png.width + x) * 4; return [png.data[o], png.data[o + 1], png.data[o + 2]]; };
      check(png && png.width === w && png.height === h && at(2, 2).join() === '15,59,58' &&
        at(Math.round(w * 0.3), Math.round(h * 0.5))[0] > 170,
        `the ${want.sizes} ${want.purpose} icon is served and shows the board on the teal`,
        png ? `${png.width}x${png.height}, corner ${at(2, 2)}` : JSON.stringify({ status: got.status, type: got.type }));
    }
    const installable = await page.send('Page.getInstallabilityErrors').catch((e) => ({ failed: e.message }));
    check(installable.installabilityErrors && installable.installabilityErrors.length === 0,
      'the browser finds the page installable', JSON.stringify(installable));

    // --- The worker keeps this build ---
    const kept = await settled(build);
    const names = Object.values(kept.kept)[0] || [];
    check(kept.active === 'activated' && names.some((n) => /\/quorvel\.[0-9a-f]{16}\.wasm$/.test(n)) &&
      names.some((n) => /\.data$/.test(n)) && names.some((n) => /\.js$/.test(n)) &&
      names.some((n) => /\/$/.test(n)), 'the service worker keeps the page, its script, wasm and data',
      JSON.stringify(kept));

    // --- Offline: a launch with no network starts this build and plays a break ---
    await network(true);
    const asked = t.server.requests.length;
    await t.load('?mode=practice&seed=7');
    check(await page.eval('!navigator.onLine'), 'the network is off', '');
    check(t.server.requests.length === asked, 'offline, nothing reaches the web server',
      t.server.requests.slice(asked).join(' '));
    check((await page.eval('quorvel.build')) === build, 'offline, the kept build starts', '');
    const shot = await touchBreak(t);
    check(shot.rested && shot.moved >= 5, 'offline, a practice break plays to rest and scatters the pucks',
      JSON.stringify(shot));
    // The Online screen needs the network and says so.
    await t.load('?server=ws%3A%2F%2F127.0.0.1%3A9');
    await toHome(t, 15);
    let texts = [];
    for (let i = 0; i < 40 && !texts.includes('No Internet Connection'); i++) {
      await t.step(15);
      texts = ((await t.command({ cmd: 'texts' })).texts || []).map((x) => x.text);
    }
    check(texts.includes('No Internet Connection'), 'offline, the home screen says there is no internet connection',
      JSON.stringify(texts));
    await network(false);

    // --- A new build, taken whole at the next launch ---
    const raw = join(work, 'raw');
    for (const f of ['index.html', 'index.js', 'index.wasm', 'index.data', 'icons']) {
      cpSync(join(t.folder, f), join(raw, f), { recursive: true });
    }
    // Every file of it differs: a comment in the script, bytes after the data's files, and a custom
    // section at the end of the wasm module (ignored by the browser).
    writeFileSync(join(raw, 'index.js'), `${readFileSync(join(raw, 'index.js'), 'utf8')}\n// the next build\n`);
    writeFileSync(join(raw, 'index.data'), Buffer.concat([readFileSync(join(raw, 'index.data')), Buffer.from('next')]));
    writeFileSync(join(raw, 'index.wasm'), Buffer.concat([readFileSync(join(raw, 'index.wasm')),
      Buffer.from([0, 6, 4, ...Buffer.from('next'), 1])]));
    const next = makeSite(raw, join(work, 'site'));
    const oldFolder = t.server.folder;
    t.server.folder = next.out;
    const before = t.server.requests.length;
    await t.load('');
    const runs = await page.eval('quorvel.build');
    const fetched = t.server.requests.slice(before);
    const oldNames = names.filter((n) => /quorvel\.[0-9a-f]{16}\./.test(n));
    check(runs === next.build && next.build !== build, 'the next launch runs the new build',
      `${runs}, new ${next.build}, old ${build}`);
    check(!fetched.some((p) => oldNames.includes(p)) &&
      [next.names.js, next.names.wasm, next.names.data].every((n) => fetched.includes(`/${n}`)),
      'it loads the new build\'s files and none of the old', fetched.join(' '));
    const taken = await settled(next.build);
    check(Object.keys(taken.kept).join() === `quorvel-${next.build}`,
      'the new worker keeps the new build and drops the old', JSON.stringify(taken));
    await network(true);
    await t.load('?mode=practice&seed=7');
    check((await page.eval('quorvel.build')) === next.build, 'offline again, the new build starts', '');
    await network(false);
    t.server.folder = oldFolder;
  } finally {
    await network(false).catch(() => {});
    rmSync(work, { recursive: true, force: true });
  }
}

// A break by touch as a player makes it: returns whether it came to rest and how many pucks moved.
export async function touchBreak(t) {
  let s = await t.state();
  for (let i = 0; i < 40; i++) {
    s = await t.state();
    const slider = await t.command({ cmd: 'find', object: 'Slider1' });
    if (s.turnPhase === 'Aiming' && s.strikers[0].isStrikerRested && slider.ok && slider.visible &&
        slider.interactable) break;
    await t.step(15);
  }
  const before = s.coins.map((c) => c.position);
  const [px, py] = s.strikers[0].screen.map((v) => v / t.ratio());
  const at = s.strikers[0].position;
  await t.touch('touchStart', px, py);
  let last = [px, py];
  for (let i = 1; i <= 4; i++) {
    const p = await t.command({ cmd: 'world_to_screen', point: [at[0], 0, at[2] - i / 4] });
    last = [p.x / t.ratio(), p.y / t.ratio()];
    await t.touch('touchMove', last[0], last[1]);
  }
  await t.touch('touchEnd', last[0], last[1]);
  s = await t.state();
  const fired = s.turnPhase === 'Shooting';
  for (let f = 0; s.turnPhase === 'Shooting' && f < 60 * 30; f += 10) {
    await t.step(10);
    s = await t.state();
  }
  const moved = s.coins.filter((c, i) => Math.hypot(c.position[0] - before[i][0],
    c.position[2] - before[i][2]) > 0.05).length;
  return { fired, rested: fired && s.turnPhase !== 'Shooting', moved };
}
