// Headless Chromium (Debian's, never a downloaded one), spoken to through its DevTools protocol
// by chrome-remote-interface, and one page of it as a flat session of that connection.
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import CDP from 'chrome-remote-interface';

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
  // The browser never outlives the test, however the test ends.
  process.once('exit', () => {
    if (child.exitCode === null) child.kill('SIGKILL');
    rmSync(profile, { recursive: true, force: true });
  });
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
  // The protocol's description comes with the package (local): nothing is asked of the browser
  // but the socket.
  const browser = await CDP({ target: endpoint, local: true });
  const close = async () => {
    try { await browser.send('Browser.close'); } catch { /* already gone */ }
    await browser.close();
    await new Promise((ok) => {
      if (child.exitCode !== null) return ok();
      const t = setTimeout(() => { child.kill('SIGKILL'); ok(); }, 5000);
      child.once('exit', () => { clearTimeout(t); ok(); });
    });
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, stderr: () => stderr };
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
    browser.on('event', (msg) => {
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
