// The browser test of the web build: serves build-web/ on loopback, opens it in headless Chromium
// through the DevTools protocol and plays the break of a practice match with real touch events
// (Input.dispatchTouchEvent), checking the match through the page's driver; then writes a
// preference, reloads the page and finds it again, and looks at the board on two phone screens.
//
//   node web/test/browser_test.mjs [build-web] [--shots DIR] [--measure]
//
// --measure also prints the download size, the time to the first frame and the frame times of
// the break (in the page, and in the desktop build's headless game when build/quorvel exists).
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import pngjs from 'pngjs';
import { launchChromium, Page } from './cdp.mjs';
import { serve } from '../serve.mjs';
import { eachLine, playOnlineMatch, secureSeat, toHome } from './online_match.mjs';
import { checkInstallAndOffline } from './app_install.mjs';

const argv = process.argv.slice(2);
const option = (name) => {
  const i = argv.indexOf(name);
  return i >= 0 ? argv.splice(i, 2)[1] : undefined;
};
const shots = option('--shots');
// --only play,idle,install,online,secure: those parts alone (for working on them).
const only = option('--only');
const part = (name) => !only || only.split(',').includes(name);
const measure = argv.includes('--measure') && argv.splice(argv.indexOf('--measure'), 1);
const folder = resolve(argv[0] || 'build-web');
const site = join(folder, 'site');
const files = ['index.html', 'sw.js', 'manifest.webmanifest'];

let failures = 0;
function check(ok, what, detail = '') {
  if (ok) {
    console.log(`  ok    ${what}`);
  } else {
    failures++;
    console.log(`  FAIL  ${what}${detail ? `: ${detail}` : ''}`);
  }
  return ok;
}

const missing = files.filter((f) => !existsSync(join(site, f)));
if (missing.length) {
  console.error(`web test: ${missing.join(', ')} missing in ${site}; build it first (make web)`);
  process.exit(1);
}

const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/`;
const { browser, close, stderr } = await launchChromium({ width: 390, height: 844 });
let page = await openPage();
async function openPage() {
  const p = await Page.open(browser);
  await p.send('Runtime.enable');
  await p.send('Performance.enable').catch(() => {});
  await p.send('Page.enable');
  return p;
}

// A phone's screen: its size in CSS pixels and its pixel ratio. The game draws the phone's pixels;
// the driver's screen points are in them, touches and mouse in CSS pixels.
let ratio = 1;
async function phone(width, height, pixelRatio) {
  ratio = pixelRatio;
  await page.send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: pixelRatio, mobile: true, screenWidth: width, screenHeight: height,
  });
  await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// Runs `run` under the page's CPU profiler and prints the functions that took the most of it by
// their own time (a build linked with --profiling-funcs names the wasm's functions).
async function profiled(run) {
  await page.send('Profiler.enable');
  await page.send('Profiler.setSamplingInterval', { interval: 200 });
  await page.send('Profiler.start');
  await run();
  const { profile } = await page.send('Profiler.stop');
  const self = new Map();
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  profile.samples.forEach((id, i) => {
    const f = byId.get(id).callFrame;
    const k = `${f.functionName || '(anonymous)'} ${f.url.split('/').pop()}:${f.lineNumber}`;
    self.set(k, (self.get(k) || 0) + (profile.timeDeltas[i] || 0));
  });
  console.log([...self.entries()].sort((a, b) => b[1] - a[1]).slice(0, 30)
    .map(([k, v]) => `${(v / 1000).toFixed(1)} ms ${k}`).join('\n'));
}

// Loads `query` and waits for the game's first frame.
async function load(query, reload = false) {
  const loaded = page.next('Page.loadEventFired');
  if (reload) await page.send('Page.reload', { ignoreCache: true });
  else await page.send('Page.navigate', { url: base + query });
  await loaded;
  await page.eval(`new Promise((ok, fail) => {
    setTimeout(() => fail(new Error('no first frame in 60 s')), 60000);
    quorvel.ready.then(ok);
  })`, 70000);
}

const command = (c) => page.eval(`quorvel.command(${JSON.stringify(JSON.stringify(c))})`);
async function state() {
  const a = await command({ cmd: 'state' });
  if (!a.ok) throw new Error(`state: ${a.error}`);
  return a.state;
}
const step = (frames) => command({ cmd: 'step', frames });
const nextFrame = () => page.eval('quorvel.nextFrame()');

// The page as the browser shows it, kept in the shots folder (build-web/shots unless --shots).
async function screenshot(name) {
  const folderOut = shots || join(folder, 'shots');
  mkdirSync(folderOut, { recursive: true });
  const { data } = await page.send('Page.captureScreenshot', { format: 'png' });
  const png = Buffer.from(data, 'base64');
  writeFileSync(join(folderOut, name), png);
  if (shots) console.log(`        wrote ${join(folderOut, name)}`);
  const picture = pngjs.PNG.sync.read(png);
  return {
    width: picture.width, height: picture.height,
    at(x, y) {
      const o = (Math.floor(y) * picture.width + Math.floor(x)) * 4;  // always RGBA
      return [picture.data[o], picture.data[o + 1], picture.data[o + 2]];
    },
  };
}

// What a player sees at a point of the board (world x, z) and of the backdrop: the board's wood
// (red over green over blue, light) and the backdrop's teal (green and blue over red, dark).
async function checkPicture(picture, what) {
  const p = await command({ cmd: 'world_to_screen', point: [0.5, 0, 1.0] });
  const wood = picture.at(p.x, p.y);
  check(wood[0] > 170 && wood[0] > wood[1] &&
    wood[1] > wood[2], `${what}: the board's wood is on the screen`, `rgb ${wood} at ${p.x}, ${p.y}`);
  const teal = picture.at(picture.width / 2, picture.height * 0.12);
  check(teal[1] > teal[0] + 20 && teal[2] > teal[0] + 20 && teal[1] < 120,
    `${what}: the backdrop is around it`, `rgb ${teal}`);
}

// Another tab in front hides the page, as switching apps on a phone does.
async function hideTab() {
  const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank', newWindow: false });
  for (let i = 0; i < 250 && !(await page.eval('document.hidden')); i++) {
    await new Promise((ok) => setTimeout(ok, 20));
  }
  return targetId;
}
async function showTab(other) {
  await browser.send('Target.closeTarget', { targetId: other });
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  for (let i = 0; i < 250 && (await page.eval('document.hidden')); i++) {
    await new Promise((ok) => setTimeout(ok, 20));
  }
}

async function touch(type, x, y) {
  await page.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
  // The event reaches the game at the frame after the one under way when it was sent: two frames
  // each, as a finger gives them (a phone sends one every frame or two).
  await nextFrame();
  await nextFrame();
}

const metrics = {};
try {
  if (part('play')) {
    // --- The page on a 390x844 phone ---
    console.log('web test: a practice match at 390x844, pixel ratio 3');
    await phone(390, 844, 3);
    const started = Date.now();
    // QUORVEL_PROFILE_LOAD=1: where the time to the first frame goes (a CPU profile of the load).
    if (process.env.QUORVEL_PROFILE_LOAD) await profiled(() => load('?mode=practice&seed=7'));
    else await load('?mode=practice&seed=7');
    metrics.firstFrameMs = Math.round(await page.eval('quorvel.firstFrame()'));
    // Where the time to the first frame goes: the loading's steps on the page's timeline.
    metrics.loadMarks = await page.eval(`Object.fromEntries(performance.getEntriesByType('mark')
      .filter((m) => m.name.startsWith('quorvel-')).map((m) => [m.name.slice(8), Math.round(m.startTime)]))`);
    metrics.loadWallMs = Date.now() - started;
    const layout = await page.eval(`(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const d = document.scrollingElement;
      return { x: c.x, y: c.y, w: c.width, h: c.height, vw: innerWidth, vh: innerHeight,
               scrollW: d.scrollWidth, scrollH: d.scrollHeight,
               zoom: document.querySelector('meta[name=viewport]').content,
               loading: getComputedStyle(document.getElementById('loading')).display };
    })()`);
    check(layout.w === layout.vw && layout.h === layout.vh && layout.x === 0 && layout.y === 0,
      'the game fills the screen', JSON.stringify(layout));
    const drawn = await page.eval('[Module.canvas.width, Module.canvas.height]');
    check(drawn[0] === 390 * 3 && drawn[1] === 844 * 3, 'the game draws every pixel of the phone',
      String(drawn));
    check(layout.scrollW <= layout.vw && layout.scrollH <= layout.vh, 'nothing scrolls',
      JSON.stringify(layout));
    check(/user-scalable=no/.test(layout.zoom), 'the page cannot be zoomed', layout.zoom);
    check(layout.loading === 'none', 'the loading bar is gone at the first frame', layout.loading);

    // The break: wait for the player's turn, then press the striker, pull it back and let go.
    let s = await state();
    check(s.mode === 'PRACTICE' || /practice/i.test(s.mode), 'a practice match is on', s.mode);
    // Ready as a player sees it: the striker rests on its line and its slider takes a finger.
    const ready = async () => {
      s = await state();
      const slider = await command({ cmd: 'find', object: 'Slider1' });
      return s.turnPhase === 'Aiming' && s.strikers[0].isStrikerRested && slider.ok &&
        slider.visible && slider.interactable;
    };
    for (let i = 0; i < 40 && !(await ready()); i++) await step(15);
    check(s.turnPhase === 'Aiming' && s.TURN === 'PLAYER_1', 'player 1 aims first',
      `${s.turnPhase} ${s.TURN}`);
    const before = s.coins.map((c) => c.position);
    const [px, py] = s.strikers[0].screen.map((v) => v / ratio);
    const at = s.strikers[0].position;
    const pulled = [];
    for (let i = 1; i <= 4; i++) {
      const p = await command({ cmd: 'world_to_screen', point: [at[0], 0, at[2] - 1.0 * i / 4] });
      pulled.push([p.x / ratio, p.y / ratio]);
    }
    await touch('touchStart', px, py);
    s = await state();
    check(s.strikers[0].isMouseDown, 'the touch took hold of the striker', JSON.stringify(s.strikers[0]));
    for (const [x, y] of pulled) await touch('touchMove', x, y);
    await touch('touchEnd', pulled[3][0], pulled[3][1]);
    // Browsers hold sound back until the first touch; SDL's audio resumes on it.
    const sound = await page.eval(
      "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no audio context'");
    check(sound === 'running', 'the sound is on after the first touch', sound);
    metrics.renderer = await page.eval(
      "typeof GL !== 'undefined' && GL.currentContext ? 'WebGL ' + GL.currentContext.version : 'software'");
    // The break's frames from here, as in the desktop build's measurement below.
    await page.eval('quorvel.keepFrameTimes()');
    s = await state();
    check(s.turnPhase === 'Shooting' && !s.strikers[0].isStrikerRested, 'letting go fires the striker',
      `${s.turnPhase}, rested ${s.strikers[0].isStrikerRested}`);
    let frames = 0;
    while (s.turnPhase === 'Shooting' && frames < 60 * 30) {
      await step(10);
      frames += 10;
      s = await state();
    }
    const times = await page.eval('quorvel.takeFrameTimes()');
    check(s.turnPhase !== 'Shooting', 'the break comes to rest', `${frames} frames`);
    check(s.shots === 1, 'one shot was played', String(s.shots));
    const moved = s.coins.filter((c, i) => Math.hypot(c.position[0] - before[i][0],
      c.position[2] - before[i][2]) > 0.05).length;
    check(moved >= 5, 'the break scattered the pucks', `${moved} of ${s.coins.length} moved`);
    metrics.browserBreak = summary(times);
    // Its knocks, the striker's whoosh and the pots: Ogg Vorbis, decoded by the page's mixer.
    check(!page.console.some((l) => /audio: clip/.test(l)), 'every sound of the break loads',
      page.console.filter((l) => /audio: clip/.test(l)).slice(0, 3).join(' | '));
    // The shot wrote its debug lines, but the log's level is info unless the address asks.
    check(!page.console.some((l) => l.startsWith('[debug]')) &&
      page.console.some((l) => l.startsWith('[info]')), 'the console has the log at its usual level',
      page.console.filter((l) => l.startsWith('[debug]')).slice(0, 3).join(' | '));
    const breakPicture = await screenshot('break_390x844.png');
    check(breakPicture.width === 1170 && breakPicture.height === 2532, 'the screenshot has the phone\'s pixels',
      `${breakPicture.width}x${breakPicture.height}`);
    await checkPicture(breakPicture, 'after the break');

    // --- Saved data survives a reload ---
    console.log('web test: a preference across a reload');
    const token = `t${Date.now().toString(36)}${Math.floor(Math.random() * 1e6)}`;
    const set = await command({ cmd: 'prefs_set', key: 'webTestToken', type: 'string', value: token });
    check(set.ok && set.durable === true, 'the preference is written to the store', JSON.stringify(set));
    const storage = await page.eval('quorvel.storage()');
    check(storage.copies > 0 && !storage.error && !storage.running,
      'the store is copied to the browser storage', JSON.stringify(storage));
    const deviceId = await page.eval(`Module.FS.readFile('/data/device_id', { encoding: 'utf8' })`);
    await load('', true);
    const got = await command({ cmd: 'prefs_get', key: 'webTestToken' });
    check(got.ok && got.value === token, 'the preference is there after the reload', JSON.stringify(got));
    const deviceIdAfter = await page.eval(`Module.FS.readFile('/data/device_id', { encoding: 'utf8' })`);
    check(deviceIdAfter === deviceId, 'the game keeps its device id across the reload',
      `${deviceId} then ${deviceIdAfter}`);
    // A closed tab, then the game opened again in a new one.
    const token2 = `${token}b`;
    await command({ cmd: 'prefs_set', key: 'webTestToken', type: 'string', value: token2 });
    const errorsBefore = page.errors;
    await browser.send('Target.closeTarget', { targetId: page.targetId });
    page = await openPage();
    page.errors.push(...errorsBefore);
    await phone(390, 844, 3);
    await load('');
    const again = await command({ cmd: 'prefs_get', key: 'webTestToken' });
    check(again.ok && again.value === token2, 'the preference is there after the tab was closed',
      JSON.stringify(again));

    // --- The board on a 412x915 phone ---
    console.log('web test: the board at 412x915, pixel ratio 2');
    await phone(412, 915, 2);
    await load('?mode=practice&seed=7');
    s = await state();
    const size = await page.eval(`[Module.canvas.width, Module.canvas.height]`);
    check(size[0] === 824 && size[1] === 1830, 'the game draws at the new screen size', String(size));
    const [sx, sy] = s.strikers[0].screen.map((v) => v / ratio);
    check(sx > 0 && sx < 412 && sy > 0 && sy < 915, 'the striker is on the screen', `${sx}, ${sy}`);
    // After the opening banner, as a player sees the board before the first shot.
    await step(240);
    await checkPicture(await screenshot('board_412x915.png'), 'at 412x915');
    // The address bar comes back: the page gets shorter and the game follows it.
    await phone(412, 859, 2);
    await step(10);
    const shorter = await page.eval(`[Module.canvas.width, Module.canvas.height]`);
    check(shorter[0] === 824 && shorter[1] === 1718, 'the game follows the page when it resizes',
      String(shorter));
    s = await state();
    const [rx, ry] = s.strikers[0].screen.map((v) => v / ratio);
    check(rx > 0 && rx < 412 && ry > 0 && ry < 859, 'the striker stays on the screen', `${rx}, ${ry}`);
    await phone(390, 844, 3);
    await load('?mode=practice&seed=7');
    await step(240);
    await checkPicture(await screenshot('board_390x844.png'), 'at 390x844');
    // A mouse takes the same path as a finger.
    s = await state();
    const [mx, my] = s.strikers[0].screen.map((v) => v / ratio);
    await page.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x: mx, y: my });
    await page.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: mx, y: my, button: 'left', clickCount: 1 });
    await nextFrame();
    await nextFrame();
    s = await state();
    check(s.strikers[0].isMouseDown, 'a mouse press takes hold of the striker too', JSON.stringify(s.strikers[0]));
    await page.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: mx, y: my, button: 'left', clickCount: 1 });

    // --- A hidden tab: no frames, and the game hears it as a phone app hears going away ---
    console.log('web test: an online match in a tab that is hidden for over a minute, log=debug');
    await load('?mode=online&room=1&seed=7&log=debug');
    for (let i = 0; i < 60; i++) {
      s = (await command({ cmd: 'state' })).state;
      if (s && s.isOnlineMatch && s.turnPhase !== 'Starting') break;
      await step(30);
    }
    check(s && s.isOnlineMatch, 'the online match starts', JSON.stringify(s && s.turnPhase));
    const hidden = await hideTab();
    const framesBefore = await page.eval('quorvel.frameCount()');
    await new Promise((ok) => setTimeout(ok, 1000));
    const framesHidden = (await page.eval('quorvel.frameCount()')) - framesBefore;
    check(await page.eval('document.hidden') && framesHidden <= 1, 'a hidden tab runs no frames',
      `${framesHidden} frames in 1 s`);
    await command({ cmd: 'clock_advance', seconds: 61 });
    await showTab(hidden);
    await step(120);
    const texts = (await command({ cmd: 'texts' })).texts.map((t) => t.text);
    check(texts.some((t) => /Match Lost! Due to Inactivity/.test(t)),
      'away for over a minute loses the online match', JSON.stringify(texts));
    check(page.console.some((l) => l.startsWith('[debug] travelTime: ')),
      'log=debug in the address writes the debug lines', page.console.slice(-5).join(' | '));
  }

  // --- Only what changed is drawn: nothing on a board at rest, the pulse's corner at home ---
  if (part('idle')) {
    console.log('web test: drawing only what changed, at rest and on the idle home screen');
    await phone(390, 844, 3);
    // Every WebGL draw the game makes on the canvas (not on a picture of its own), and the most of
    // the canvas one could touch (the scissor rectangle, or all of it without one).
    const watchDrawing = () => page.eval(`(() => {
      const gl = GL.currentContext.GLctx;
      const w = { draws: 0, most: 0, scissorOn: false, scissor: 0, onCanvas: true };
      window.quorvelDrawWatch = w;
      if (gl.quorvelWatched) return true;
      gl.quorvelWatched = true;
      const all = () => gl.drawingBufferWidth * gl.drawingBufferHeight;
      const wrap = (name, before) => {
        const f = gl[name].bind(gl);
        gl[name] = (...a) => { before(...a); return f(...a); };
      };
      const drawn = () => {
        const v = window.quorvelDrawWatch;
        if (!v.onCanvas) return;
        v.draws++;
        v.most = Math.max(v.most, v.scissorOn ? v.scissor : all());
      };
      wrap('drawArrays', drawn);
      wrap('drawElements', drawn);
      wrap('clear', drawn);
      wrap('enable', (c) => { if (c === gl.SCISSOR_TEST) window.quorvelDrawWatch.scissorOn = true; });
      wrap('disable', (c) => { if (c === gl.SCISSOR_TEST) window.quorvelDrawWatch.scissorOn = false; });
      wrap('scissor', (x, y, sw, sh) => { window.quorvelDrawWatch.scissor = sw * sh; });
      wrap('bindFramebuffer', (t, fb) => { window.quorvelDrawWatch.onCanvas = !fb; });
      w.scissorOn = gl.isEnabled(gl.SCISSOR_TEST);
      w.onCanvas = !gl.getParameter(gl.FRAMEBUFFER_BINDING);
      const box = gl.getParameter(gl.SCISSOR_BOX);
      w.scissor = box[2] * box[3];
      return true;
    })()`);
    const drawing = () => page.eval(`(() => {
      const w = window.quorvelDrawWatch;
      const r = { draws: w.draws, most: w.most };
      w.draws = 0;
      w.most = 0;
      return r;
    })()`);
    const framesPass = async (n) => { for (let i = 0; i < n; i++) await nextFrame(); };
    await load('?mode=practice&seed=7');
    await watchDrawing();
    let s = await state();
    for (let i = 0; i < 40 && !(s.turnPhase === 'Aiming' && s.strikers[0].isStrikerRested); i++) {
      await step(15);
      s = await state();
    }
    await step(180);  // the opening banner has gone
    await drawing();
    await framesPass(60);
    const atRest = await drawing();
    check(atRest.draws === 0, 'a board at rest makes no canvas draw in a second', JSON.stringify(atRest));

    await command({ cmd: 'prefs_set', key: 'tutorialShown', type: 'string', value: '1' });
    await command({ cmd: 'prefs_set', key: 'totalPlayed', type: 'int', value: 1 });
    await load('');
    check(await toHome({ command, touch, ratio: () => ratio }), 'the page goes on to the home screen', '');
    await watchDrawing();
    await new Promise((ok) => setTimeout(ok, 5000));  // the home screen's entrance is over
    await drawing();
    const canvasPixels = 1170 * 2532;
    const metricsBefore = await page.send('Performance.getMetrics').catch(() => null);
    const started = Date.now();
    await page.eval('quorvel.keepFrameTimes()');
    // Two and a half seconds, a whole pulse of the Rewards button, with the test asking nothing
    // of the page meanwhile (its own questions would count as the page's work).
    await new Promise((ok) => setTimeout(ok, 2500));
    // QUORVEL_PROFILE_IDLE=1: where the page's main thread spends those seconds (a CPU profile).
    if (process.env.QUORVEL_PROFILE_IDLE) await profiled(() => new Promise((ok) => setTimeout(ok, 2500)));
    const home = await drawing();
    const idleWork = await page.eval('quorvel.takeFrameTimes()');
    const metricsAfter = await page.send('Performance.getMetrics').catch(() => null);
    metrics.idleHomeFrameWorkShare = +(idleWork.reduce((a, b) => a + b, 0) / (Date.now() - started)).toFixed(4);
    check(home.draws > 0 && home.most < canvasPixels / 20,
      'the idle home screen draws only the pulsing button\'s corner (under 5 % of the canvas)',
      `${home.draws} draws, the largest over ${home.most} of ${canvasPixels} pixels`);
    if (metricsBefore && metricsAfter) {
      const task = (m) => m.metrics.find((x) => x.name === 'TaskDuration').value;
      metrics.idleHomeMainThreadShare = +((task(metricsAfter) - task(metricsBefore)) /
        ((Date.now() - started) / 1000)).toFixed(4);
    }
  }

  // --- Installed and offline: the manifest, the service worker, a launch with no network ---
  if (part('install')) {
    console.log('web test: the app installed: its manifest, offline launches, a new build');
    await phone(390, 844, 3);
    await checkInstallAndOffline({
      page: () => page, browser, command, state, step, touch, ratio: () => ratio, load, check, base,
      server, folder,
    });
  }

  // --- A real online match through the game server, against the desktop build ---
  console.log('web test: a real online match on the game server, against the desktop build');
  if (part('online') || part('secure')) {
    await phone(390, 844, 3);
    const helpers = { page: () => page, browser, command, state, touch, ratio: () => ratio, load, check, base };
    const parts = { root: resolve(folder, '..'), quorvel: resolve(folder, '..', 'build', 'quorvel') };
    if (part('online')) metrics.online = await playOnlineMatch(helpers, parts);
    await secureSeat(helpers, { ...parts, site, serve });
  }

  // --- A value the game refuses: the loading screen says so instead of loading for ever ---
  console.log('web test: an address with a log level the game does not know');
  const refusedLoad = page.next('Page.loadEventFired');
  await page.send('Page.navigate', { url: `${base}?mode=practice&log=loud` });
  await refusedLoad;
  let refusal = null;
  for (let i = 0; i < 300 && refusal === null; i++) {
    refusal = await page.eval('quorvel.refusal()');
    if (refusal === null) await new Promise((ok) => setTimeout(ok, 100));
  }
  await screenshot('refused_390x844.png');
  const message = "quorvel: --log-level must be debug, info, warning or error, not 'loud'";
  const shown = await page.eval(`({ text: document.getElementById('loading-text').textContent,
    loading: getComputedStyle(document.getElementById('loading')).display,
    first: quorvel.firstFrame() })`);
  check(refusal === message && shown.text === message && shown.loading !== 'none' &&
    shown.first === null, 'a bad log level is refused on the loading screen',
    JSON.stringify({ refusal, ...shown }));

  check(page.errors.length === 0, 'the page threw no errors', page.errors.join('\n'));
} catch (e) {
  failures++;
  console.log(`  FAIL  ${e.message}`);
} finally {
  if (failures) {
    console.log('--- the page said:');
    console.log(page.console.slice(-40).join('\n'));
    if (page.errors.length) console.log(page.errors.join('\n'));
    if (!page.console.length) console.log(stderr().slice(-2000));
  }
  await close();
  server.close();
}

function summary(times) {
  if (!times.length) return null;
  const t = [...times].sort((a, b) => a - b);
  const mean = t.reduce((a, b) => a + b, 0) / t.length;
  return { frames: t.length, meanMs: +mean.toFixed(3), p95Ms: +t[Math.floor(t.length * 0.95)].toFixed(3),
           maxMs: +t[t.length - 1].toFixed(3) };
}

if (measure && !failures) {
  // What a first visit downloads: the page, its script, wasm and data (gzip -9 of each).
  const loaded = readdirSync(site).filter((f) => f === 'index.html' || /^quorvel\.[0-9a-f]{16}\.(js|wasm|data)$/.test(f));
  metrics.files = Object.fromEntries(loaded.map((f) => [f, {
    raw: readFileSync(join(site, f)).length, gzip: gzipSync(readFileSync(join(site, f)), { level: 9 }).length }]));
  metrics.downloadGzipBytes = Object.values(metrics.files).reduce((a, f) => a + f.gzip, 0);
  metrics.nativeBreak = await nativeBreak();
  metrics.nativeIdleHomeShare = await nativeIdleHome();
  console.log(JSON.stringify(metrics, null, 1));
}

// The same break in the desktop build's headless game, one driver step a frame, timed around
// each step (the pipe's round trip included).
async function nativeBreak() {
  const exe = resolve(folder, '..', 'build', 'quorvel');
  if (!existsSync(exe)) return null;
  rmSync(join(folder, 'native-measure-data'), { recursive: true, force: true });
  const spawned = process.hrtime.bigint();
  const child = spawn(exe, ['--headless', '--mode', 'practice', '--seed', '7', '--size', '390x844',
    '--data-dir', join(folder, 'native-measure-data'), '--script', '-'], { stdio: ['pipe', 'pipe', 'ignore'] });
  const waiting = [];
  eachLine(child.stdout, (line) => {
    if (line.startsWith('{')) waiting.shift()(JSON.parse(line));
  });
  const ask = (c) => new Promise((ok) => { waiting.push(ok); child.stdin.write(JSON.stringify(c) + '\n'); });
  // The first frame drawn, from the program's start.
  await ask({ cmd: 'step', frames: 1 });
  const firstFrameMs = Math.round(Number(process.hrtime.bigint() - spawned) / 1e6);
  let s = {};
  const ready = async () => {
    s = (await ask({ cmd: 'state' })).state || {};
    const slider = await ask({ cmd: 'find', object: 'Slider1' });
    return s.turnPhase === 'Aiming' && s.strikers[0].isStrikerRested && slider.ok &&
      slider.visible && slider.interactable;
  };
  for (let i = 0; i < 40 && !(await ready()); i++) await ask({ cmd: 'step', frames: 15 });
  const at = s.strikers[0].position;
  await ask({ cmd: 'pointer', phase: 'down', x: s.strikers[0].screen[0], y: s.strikers[0].screen[1] });
  let last;
  for (let i = 1; i <= 4; i++) {
    last = await ask({ cmd: 'world_to_screen', point: [at[0], 0, at[2] - i / 4] });
    await ask({ cmd: 'pointer', phase: 'move', x: last.x, y: last.y });
  }
  await ask({ cmd: 'pointer', phase: 'up', x: last.x, y: last.y });
  const times = [];
  for (let f = 0; f < 60 * 30; f++) {
    const t0 = process.hrtime.bigint();
    await ask({ cmd: 'step', frames: 1 });
    times.push(Number(process.hrtime.bigint() - t0) / 1e6);
    if (f % 10 === 9 && (await ask({ cmd: 'state' })).state.turnPhase !== 'Shooting') break;
  }
  await ask({ cmd: 'quit' });
  return { ...summary(times), firstFrameMs };
}

// The desktop build's home screen in a window (on a virtual display), left alone: the share of a
// core its process takes over five seconds, once the screen's entrance is over.
async function nativeIdleHome() {
  const exe = resolve(folder, '..', 'build', 'quorvel');
  if (!existsSync(exe)) return null;
  const data = join(folder, 'native-idle-data');
  rmSync(data, { recursive: true, force: true });
  const prefs = spawn(exe, ['--headless', '--data-dir', data, '--script', '-'], { stdio: ['pipe', 'ignore', 'ignore'] });
  prefs.stdin.end(['{"cmd":"prefs_set","key":"tutorialShown","type":"string","value":"1"}',
    '{"cmd":"prefs_set","key":"totalPlayed","type":"int","value":1}', '{"cmd":"quit"}', ''].join('\n'));
  await new Promise((ok) => prefs.once('exit', ok));
  let xvfb;
  try {
    xvfb = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
      { stdio: ['ignore', 'pipe', 'ignore'] });
  } catch {
    return null;
  }
  const display = await new Promise((ok) => {
    xvfb.once('error', () => ok(null));
    xvfb.stdout.once('data', (d) => ok(String(d).trim()));
  });
  if (!display) return null;
  const game = spawn(exe, ['--data-dir', data, '--size', '540x960'],
    { stdio: 'ignore', env: { ...process.env, DISPLAY: `:${display}`, SDL_AUDIODRIVER: 'dummy' } });
  const cpu = () => {
    const f = readFileSync(`/proc/${game.pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(f[11]) + Number(f[12])) / 100;  // utime + stime, in clock ticks of 1/100 s
  };
  await new Promise((ok) => setTimeout(ok, 7000));
  const c0 = cpu();
  const t0 = Date.now();
  await new Promise((ok) => setTimeout(ok, 5000));
  const share = (cpu() - c0) / ((Date.now() - t0) / 1000);
  game.kill();
  xvfb.kill();
  return +share.toFixed(4);
}

console.log(failures ? `web test: ${failures} failed` : 'web test: all passed');
process.exit(failures ? 1 : 0);
