// A real online match in the page: the game server (server/) on loopback with this build's referee,
// the page on another port playing its Online screen with touch, against the desktop build's
// headless client. The page is reloaded mid-match and takes its seat back; at the end the page,
// the headless client and the server's referee must say the same.
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { createServer as createTlsServer } from 'node:tls';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

function freePort() {
  return new Promise((ok, fail) => {
    const s = createServer();
    s.once('error', fail);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => ok(port));
    });
  });
}

// The game server on a free loopback port; its log is kept line by line.
export async function startGameServer(root, quorvel, env = {}) {
  const port = await freePort();
  const log = [];
  const child = spawn(process.execPath, ['src/index.js'], {
    cwd: join(root, 'server'),
    env: { ...process.env, PORT: String(port), HOST: '127.0.0.1', MATCH_SEED: '7',
           QUORVEL_BIN: quorvel, ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  eachLine(child.stdout, (line) => {
    try { log.push(JSON.parse(line)); } catch { log.push({ text: line }); }
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  for (let i = 0; i < 300 && !log.some((e) => e.event === 'listening'); i++) {
    if (child.exitCode !== null) throw new Error(`the game server ended at once:\n${stderr}`);
    await sleep(50);
  }
  if (!log.some((e) => e.event === 'listening')) throw new Error(`the game server did not listen:\n${stderr}`);
  return {
    url: `ws://127.0.0.1:${port}`,
    port,
    events: (kind) => log.filter((e) => e.event === kind),
    stop: async () => {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await Promise.race([new Promise((ok) => child.once('exit', ok)), sleep(6000)]);
      if (child.exitCode === null) child.kill('SIGKILL');
    },
  };
}

// The desktop build's headless client of one match; `result` resolves with its last line.
function headlessClient(quorvel, url, seed, dataDir) {
  const child = spawn(quorvel, ['--server', url, '--mode', 'online', '--room', '1', '--autoplay',
    '--headless', '--seed', String(seed), '--data-dir', dataDir], { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  child.stdout.on('data', (d) => { out += d; });
  child.stderr.on('data', (d) => { err += d; });
  const result = new Promise((ok) => child.once('exit', (code) => {
    const last = out.trim().split('\n').pop() || '';
    let parsed = null;
    try { parsed = JSON.parse(last); } catch { /* reported below */ }
    ok({ code, result: parsed, err });
  }));
  return { result, waiting: () => /waiting/.test(err), kill: () => child.kill('SIGKILL'), child };
}

// Calls `take` with each whole line a stream gives, without its newline.
export function eachLine(stream, take) {
  let buffer = '';
  stream.on('data', (d) => {
    buffer += d;
    let n;
    while ((n = buffer.indexOf('\n')) >= 0) {
      const line = buffer.slice(0, n);
      buffer = buffer.slice(n + 1);
      take(line);
    }
  });
}

// Through the splash to the home screen as a player goes: "Play as guest" on the login view a
// later launch shows, Skip on the first run's start page. True once the home panel shows.
export async function toHome(t, seconds = 30) {
  const find = (name) => t.command({ cmd: 'find', object: name });
  const tapIfShown = async (name) => {
    const f = await find(name);
    if (!(f.ok && f.active && f.visible !== false && f.screen)) return false;
    const [x, y] = f.screen.map((v) => v / t.ratio());
    await t.touch('touchStart', x, y);
    await t.touch('touchEnd', x, y);
    return true;
  };
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const home = await find('HomePanel');
    const card = await find('OnlineCard');
    if (home.ok && home.active && card.ok && card.active) return true;
    if (!(await tapIfShown('GuestButton')) && !(await tapIfShown('SkipButton'))) await sleep(150);
  }
  return false;
}

// t: the browser test's helpers { page(), command, state, touch, ratio(), load, check, base }.
export async function playOnlineMatch(t, { root, quorvel }) {
  const { check } = t;
  if (!existsSync(quorvel)) {
    check(false, 'the desktop build is there for the other player', `${quorvel} is missing (make build)`);
    return;
  }
  if (!existsSync(join(root, 'server', 'node_modules', '@colyseus', 'core'))) {
    check(false, "the game server's packages are installed", 'run make server-deps');
    return;
  }
  const work = mkdtempSync(join(tmpdir(), 'quorvel-web-online-'));
  const server = await startGameServer(root, resolve(quorvel));
  let bot = null;
  try {
    // A tap as a finger gives it, on an object the driver names.
    const tapObject = async (name) => {
      const f = await t.command({ cmd: 'find', object: name });
      if (!f.ok || !f.screen) throw new Error(`no ${name} on the screen: ${JSON.stringify(f)}`);
      const [x, y] = f.screen.map((v) => v / t.ratio());
      await t.touch('touchStart', x, y);
      await t.touch('touchEnd', x, y);
    };
    const texts = async () => ((await t.command({ cmd: 'texts' })).texts || []).map((x) => x.text);
    const shown = async (name) => {
      const f = await t.command({ cmd: 'find', object: name });
      return f.ok && f.active && f.visible !== false;
    };
    const until = async (what, seconds, test) => {
      const end = Date.now() + seconds * 1000;
      for (;;) {
        const v = await test();
        if (v) return v;
        if (Date.now() > end) {
          const seen = await texts().catch(() => []);
          const page = await t.page().eval('({ hidden: document.hidden, frames: quorvel.frameCount() })').catch(() => ({}));
          throw new Error(`${what}: not within ${seconds} s (the page shows ${JSON.stringify(seen)}, ${JSON.stringify(page)})`);
        }
        await sleep(150);
      }
    };
    // The match's state, or null off the board.
    const board = async () => {
      const a = await t.command({ cmd: 'state' });
      return a.ok ? a.state : null;
    };
    const online = async () => {
      const s = await board();
      return s && s.online ? s : null;
    };

    await t.load(`?server=${encodeURIComponent(server.url)}`);
    await t.command({ cmd: 'prefs_set', key: 'tutorialShown', type: 'string', value: '1' });
    if (!(await toHome(t))) throw new Error('the page never reached the home screen');
    await tapObject('OnlineCard');
    await until('the rooms', 10, () => shown('PlayRoomButton1'));
    const roomTexts = await texts();
    check(roomTexts.includes('Friendly: no entry fee'), 'the page lists the real rooms of the server',
      JSON.stringify(roomTexts));
    await tapObject('PlayRoomButton1');
    await until('the searching view', 15, async () => (await texts()).includes('FINDING OPPONENT'));
    await until('the page holding a seat', 15, async () => server.events('joined').length >= 1);
    check(true, "the page's seat request crossed to the server's port (fetch) and its socket joined");
    bot = headlessClient(quorvel, server.url, 11, join(work, 'bot'));
    await until('the opponent found', 40, async () => (await texts()).includes('OPPONENT FOUND'));
    let st = await until('the board of the real match', 20, online);
    const me = st.online.seat;
    const matchId = st.online.matchId;
    check(Boolean(matchId), `the page plays seat ${me} of a real match`, JSON.stringify(st.online).slice(0, 200));

    // Our shots: a touch on our striker, pulled back down the screen (each seat sees its own
    // baseline at the bottom) and let go.
    let mine = 0;
    const shoot = async (s) => {
      const striker = s.strikers[me - 1];
      if (s.turnPhase !== 'Aiming' || s.currentPlayerTurn !== `PLAYER_${me}` ||
          !striker.isStrikerRested || striker.isMouseDown || !striker.screen) return false;
      const [x, y] = striker.screen.map((v) => v / t.ratio());
      const side = 6 * ((mine % 5) - 2);
      const pull = 70 + 8 * (mine % 4);
      await t.touch('touchStart', x, y);
      for (let i = 1; i <= 4; i++) await t.touch('touchMove', x + side * i / 4, y + pull * i / 4);
      await t.touch('touchEnd', x + side, y + pull);
      mine++;
      return true;
    };

    let reloaded = false;
    let end = null;
    let last = st;
    const deadline = Date.now() + 8 * 60 * 1000;
    while (Date.now() < deadline) {
      st = await board();
      if (st && st.online && st.online.end) {
        end = st.online.end;
        last = st;
        break;
      }
      if (!st || !st.online) {
        // The board gave way to the result screen before we looked: the end is the server's.
        const over = server.events('match_end').find((e) => e.match === matchId);
        if (over) end = { winner: over.winner, reason: over.reason };
        if (over || Date.now() > deadline) break;
        await sleep(200);
        continue;
      }
      last = st;
      // Mid-match, once both sides have shot: the page is reloaded, as a player closing and
      // opening it again would; it must take its seat back and go on with the same match.
      const theirs = st.online.shots.filter((x) => x.seat && x.seat !== me).length;
      if (!reloaded && mine >= 2 && theirs >= 1 && st.turnPhase === 'Aiming') {
        reloaded = true;
        const judged = st.online.shotsJudged;
        await t.load('', true);
        // The splash's login view of a later launch first ("Play as guest"), then the game goes
        // from the home screen straight back to the match.
        const back = await until('the same match after the reload', 40, async () => {
          const s2 = await online();
          if (s2) return s2;
          const guest = await t.command({ cmd: 'find', object: 'GuestButton' });
          if (guest.ok && guest.active && guest.screen) await tapObject('GuestButton');
          return null;
        });
        check(back.online.matchId === matchId && back.online.seat === me,
          'a reload mid-match takes the seat back in the same match',
          `${back.online.matchId} seat ${back.online.seat}, was ${matchId} seat ${me}`);
        // The server sends the board it holds: every shot judged before the reload is on it.
        const shotNo = back.online.board && back.online.board.shotNo;
        check(shotNo >= judged, 'the match goes on from the board the server holds',
          `the board after shot ${shotNo}, ${judged} judged before`);
        const dropped = server.events('dropped').length;
        check(dropped >= 1 && server.events('back').length >= 1,
          'the server held the seat through the reload and saw the page come back',
          `dropped ${dropped}, back ${server.events('back').length}`);
        continue;
      }
      if (!(await shoot(st))) await sleep(200);
    }
    check(Boolean(end), 'the real match is played to its end in the page', end ? '' : 'it did not end in 8 minutes');
    if (!end) return;
    check(reloaded, 'the page was reloaded mid-match', '');
    check(mine >= 2, 'the page played its shots with touch', `${mine} shots`);
    const verdict = end.winner === me ? 'YOU WON!' : 'YOU LOST..';
    await until(`the result screen saying ${verdict}`, 20, async () => (await texts()).includes(verdict));
    const finalState = (await online()) || last;
    const botEnd = await Promise.race([bot.result, sleep(60000).then(() => null)]);
    const refereeEnd = server.events('match_end').find((e) => e.match === matchId);
    check(Boolean(botEnd && botEnd.result), 'the headless client finished', JSON.stringify(botEnd && botEnd.err.slice(-300)));
    const b = (botEnd && botEnd.result) || {};
    check(refereeEnd && refereeEnd.winner === end.winner && b.winner === end.winner &&
      refereeEnd.reason === end.reason && b.reason === end.reason,
      'the page, the headless client and the referee name the same winner, for the same reason',
      JSON.stringify({ page: end, client: { winner: b.winner, reason: b.reason }, referee: refereeEnd }));
    check(JSON.stringify(refereeEnd && refereeEnd.tallies) === JSON.stringify(b.tallies) &&
      (!finalState || finalState.online.posBits === b.posBits),
      'both sides end on the referee\'s tallies and the same board, bit for bit',
      JSON.stringify({ referee: refereeEnd && refereeEnd.tallies, client: b.tallies }));
    return { shots: mine, reloaded, winner: end.winner, me };
  } finally {
    if (bot) bot.kill();
    await server.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

// A page served over https: the browser lets it reach only secure sockets and requests, so the
// server's ws:// address is taken as wss:// (and its matchmaking as https://) through a TLS proxy
// in front of the game server, as a real deployment has. The page is seated through it.
export async function secureSeat(t, { root, quorvel, site, serve }) {
  const { check } = t;
  const work = mkdtempSync(join(tmpdir(), 'quorvel-web-tls-'));
  const server = await startGameServer(root, resolve(quorvel));
  let proxy;
  let pages;
  try {
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj',
      '/CN=127.0.0.1', '-keyout', join(work, 'key.pem'), '-out', join(work, 'cert.pem')], { stdio: 'ignore' });
    const tls = { key: readFileSync(join(work, 'key.pem')), cert: readFileSync(join(work, 'cert.pem')) };
    let secured = 0;
    proxy = createTlsServer(tls, (socket) => {
      secured++;
      const upstream = connect(server.port, '127.0.0.1');
      socket.pipe(upstream).pipe(socket);
      socket.on('error', () => upstream.destroy());
      upstream.on('error', () => socket.destroy());
    });
    await new Promise((ok) => proxy.listen(0, '127.0.0.1', ok));
    pages = await serve(site, 0, { tls });
    await t.browser.send('Security.setIgnoreCertificateErrors', { ignore: true });
    const page = t.page();
    const url = `https://127.0.0.1:${pages.address().port}/?server=${encodeURIComponent(`ws://127.0.0.1:${proxy.address().port}`)}`;
    const loaded = page.next('Page.loadEventFired');
    await page.send('Page.navigate', { url });
    await loaded;
    await page.eval('quorvel.ready');
    await t.command({ cmd: 'prefs_set', key: 'tutorialShown', type: 'string', value: '1' });
    if (!(await toHome(t))) throw new Error('the https page never reached the home screen');
    const tap = async (name) => {
      for (let i = 0; i < 60; i++) {
        const f = await t.command({ cmd: 'find', object: name });
        if (f.ok && f.active && f.screen) {
          const [x, y] = f.screen.map((v) => v / t.ratio());
          await t.touch('touchStart', x, y);
          await t.touch('touchEnd', x, y);
          return;
        }
        if (name === 'OnlineCard') {
          const skip = await t.command({ cmd: 'find', object: 'SkipButton' });
          if (skip.ok && skip.active && skip.screen) {
            await t.touch('touchStart', skip.screen[0] / t.ratio(), skip.screen[1] / t.ratio());
            await t.touch('touchEnd', skip.screen[0] / t.ratio(), skip.screen[1] / t.ratio());
          }
        }
        await sleep(200);
      }
      throw new Error(`no ${name} on the https page`);
    };
    await tap('OnlineCard');
    await tap('PlayRoomButton1');
    for (let i = 0; i < 75 && server.events('joined').length === 0; i++) await sleep(200);
    check(server.events('joined').length === 1 && secured >= 2,
      'a page served over https reaches the server as https:// and wss:// (through a TLS proxy)',
      `joined ${server.events('joined').length}, TLS connections ${secured}`);
    check(page.console.some((l) => /is reached as wss:\/\//.test(l)), 'the page says it took the address as wss://',
      page.console.filter((l) => /net:/.test(l)).join(' | '));
  } finally {
    await t.browser.send('Security.setIgnoreCertificateErrors', { ignore: false }).catch(() => {});
    if (pages) pages.close();
    if (proxy) proxy.close();
    await server.stop();
    rmSync(work, { recursive: true, force: true });
  }
}
