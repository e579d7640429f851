// Headless Chromium (Debian's, never a downloaded one) and a small client of its DevTools
// protocol: commands by id, events by name, one page session.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import WebSocket from 'ws';

// $CHROMIUM, else chromium (or chromium-browser) on PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':').filter(Boolean)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(dir, name), constants.X_OK);
        return join(dir, name);
      } catch {
        // not here
      }
    }
  }
  return null;
}

export async function launchChromium({ width, height }) {
  const profile = mkdtempSync(join(tmpdir(), 'quorvel-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--mute-audio', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1', 'about:blank',
  ];
  if (process.getuid?.() === 0) args.unshift('--no-sandbox');
  const exe = findChromium();
  if (!exe) throw new Error('no chromium on PATH (scripts/web/setup.sh installs it; or set CHROMIUM)');
  const child = spawn(exe, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  const endpoint = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error(`${exe} gave no DevTools address in 30 s:\n${stderr}`)), 30000);
    child.once('error', (e) => { clearTimeout(timer); fail(new Error(`cannot start ${exe}: ${e.message}`)); });
    child.once('exit', (code) => { clearTimeout(timer); fail(new Error(`${exe} ended (${code}) before it listened:\n${stderr}`)); });
    child.stderr.on('data', (d) => {
      stderr += d;
      const m = /DevTools listening on (ws:\/\/\S+)/.exec(stderr);
      if (m) { clearTimeout(timer); ok(m[1]); }
    });
  });
  const browser = await Connection.open(endpoint);
  const close = async () => {
    try { await browser.send('Browser.close'); } catch { /* already gone */ }
    browser.close();
    await new Promise((ok) => {
      if (child.exitCode !== null) return ok();
      const t = setTimeout(() => { child.kill('SIGKILL'); ok(); }, 5000);
      child.once('exit', () => { clearTimeout(t); ok(); });
    });
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, stderr: () => stderr };
}

export class Connection {
  static open(url) {
    return new Promise((ok, fail) => {
      const ws = new WebSocket(url, { perMessageDeflate: false, maxPayload: 256 * 1024 * 1024 });
      ws.once('open', () => ok(new Connection(ws)));
      ws.once('error', fail);
    });
  }

  constructor(ws) {
    this.ws = ws;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = [];
    ws.on('message', (data) => {
      const msg = JSON.parse(data.toString());
      if (msg.id && this.pending.has(msg.id)) {
        const { ok, fail, method } = this.pending.get(msg.id);
        this.pending.delete(msg.id);
        if (msg.error) fail(new Error(`${method}: ${msg.error.message}`));
        else ok(msg.result);
        return;
      }
      for (const l of this.listeners) l(msg);
    });
    ws.on('close', () => {
      for (const { fail, method } of this.pending.values()) fail(new Error(`${method}: connection closed`));
      this.pending.clear();
    });
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((ok, fail) => {
      this.pending.set(id, { ok, fail, method });
      this.ws.send(JSON.stringify(msg));
    });
  }

  on(fn) { this.listeners.push(fn); }
  close() { this.ws.close(); }
}

// One page of the browser, attached as a flat session.
export class Page {
  static async open(browser) {
    const { targetId } = await browser.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await browser.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(browser, sessionId, targetId);
  }

  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.console = [];
    this.errors = [];
    this.waiters = [];
    browser.on((msg) => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        this.console.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this.errors.push(d.exception?.description || d.text);
      }
      this.waiters = this.waiters.filter((w) => !(w.method === msg.method && (w.ok(msg.params), true)));
    });
  }

  send(method, params) { return this.browser.send(method, params, this.sessionId); }

  next(method, timeoutMs = 60000) {
    return new Promise((ok, fail) => {
      const t = setTimeout(() => fail(new Error(`no ${method} in ${timeoutMs} ms`)), timeoutMs);
      this.waiters.push({ method, ok: (p) => { clearTimeout(t); ok(p); } });
    });
  }

  // The value of an expression in the page (promises awaited); a thrown error throws here.
  async eval(expression, timeoutMs = 120000) {
    const r = await this.send('Runtime.evaluate', {
      expression, awaitPromise: true, returnByValue: true, timeout: timeoutMs,
    });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error(`in the page: ${d.exception?.description || d.text}`);
    }
    return r.result.value;
  }
}
