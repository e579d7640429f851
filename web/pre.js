// The page's side of the game (engine/app/web_page.h is the other): start-up options, saved data
// in the browser's persistent storage, the loading bar, the hidden tab, and `quorvel.command`,
// the automation driver for the page's script.

// Options from the address: ?mode=practice&seed=7 start straight into a match as --mode and
// --seed do on the desktop, ?log=debug is --log-level debug (the log is the console). The
// picture is the size of the page's stage in CSS pixels.
Module['arguments'] = (function () {
  var args = [];
  var stage = document.getElementById('stage');
  var w = Math.max(160, Math.round(stage ? stage.clientWidth : window.innerWidth));
  var h = Math.max(160, Math.round(stage ? stage.clientHeight : window.innerHeight));
  args.push('--size', w + 'x' + h);
  var query = new URLSearchParams(window.location.search);
  var options = { mode: '--mode', seed: '--seed', level: '--level', difficulty: '--difficulty',
                  room: '--room', log: '--log-level' };
  Object.keys(options).forEach(function (name) {
    var v = query.get(name);
    if (v !== null && /^[a-z0-9]{1,16}$/.test(v)) args.push(options[name], v);
  });
  // ?server=ws://host:port is --server: the Online screen plays real matches there. Only an
  // address goes through (the game checks it again and refuses a bad one on the loading screen).
  var server = query.get('server');
  if (server !== null && /^(wss?|https?):\/\/[A-Za-z0-9.\-\[\]:]{1,255}(\/[A-Za-z0-9._~\-\/]{0,200})?$/.test(server)) {
    args.push('--server', server);
  }
  return args;
})();

// The game's canvas keeps its pixels between frames: the game draws only what changed onto it
// (engine/render/renderer.h), and a screenshot reads it back at any time.
(function () {
  var getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, attributes) {
    if (this.id === 'canvas' && /webgl/.test(String(type))) {
      attributes = Object.assign({}, attributes || {}, { preserveDrawingBuffer: true });
    }
    return getContext.call(this, type, attributes);
  };
})();

// Standard error goes to the console. Before the first frame, a line of it that is not the
// log's ("[info] ...") is the game refusing an option of the address: the loading screen shows
// that line and stops, where it would otherwise say "Loading" for ever.
var quorvelRefusal = null;
Module['printErr'] = function (text) {
  console.warn(text);
  if (quorvelRefusal !== null || quorvelFrames.first !== null || /^\[/.test(text)) return;
  quorvelRefusal = text;
  var label = document.getElementById('loading-text');
  if (label) label.textContent = text;
  var track = document.getElementById('loading-track');
  if (track) track.style.display = 'none';
};

// Saved data: /data is the browser's IndexedDB, read in before main runs and written back after
// every preference commit. One copy runs at a time; commits during it cause one more copy.
var quorvelSync = { running: false, again: false, waiting: [], copies: 0, error: null };
Module['preRun'] = (Module['preRun'] || []).concat([function () {
  performance.mark('quorvel-files-ready');
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('quorvel-data');
  FS.syncfs(true, function (err) {
    performance.mark('quorvel-saved-data-read');
    if (err) console.warn('quorvel: saved data could not be read: ' + err);
    removeRunDependency('quorvel-data');
  });
}]);

Module['quorvelPersist'] = function () {
  if (quorvelSync.running) {
    quorvelSync.again = true;
    return;
  }
  quorvelSync.running = true;
  FS.syncfs(false, function (err) {
    quorvelSync.running = false;
    quorvelSync.copies++;
    quorvelSync.error = err ? String(err) : null;
    if (err) console.warn('quorvel: saved data could not be written: ' + err);
    if (quorvelSync.again) {
      quorvelSync.again = false;
      Module['quorvelPersist']();
      return;
    }
    quorvelSync.waiting.splice(0).forEach(function (f) { f(); });
  });
};

// Resolves once every commit so far is in the persistent storage.
function quorvelSynced() {
  if (!quorvelSync.running) return Promise.resolve();
  return new Promise(function (resolve) { quorvelSync.waiting.push(resolve); });
}

// Frames: the first hides the loading bar; every frame's work time (ms) is kept for measurements.
var quorvelFrames = { first: null, times: [], count: 0, keep: false, waiters: [] };
var quorvelStarted;
var quorvelReady = new Promise(function (resolve) { quorvelStarted = resolve; });
Module['quorvelFrameDone'] = function (workMs, first) {
  quorvelFrames.count++;
  if (quorvelFrames.keep) quorvelFrames.times.push(workMs);
  if (first) {
    quorvelFrames.first = performance.now();
    performance.mark('quorvel-first-frame');
    var loading = document.getElementById('loading');
    if (loading) loading.style.display = 'none';
    quorvelStarted();
    quorvelKeepOffline();
  }
  var waiters = quorvelFrames.waiters;
  quorvelFrames.waiters = [];
  waiters.forEach(function (f) { f(); });
};

function quorvelNextFrame() {
  return new Promise(function (resolve) { quorvelFrames.waiters.push(resolve); });
}

// The service worker keeps this build for offline launches (web/sw.js). Registered once the game
// runs, so keeping its files never competes with loading them.
var quorvelBuild = (function () {
  var meta = document.querySelector('meta[name=quorvel-build]');
  return meta ? meta.content : null;
})();
function quorvelKeepOffline() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
  navigator.serviceWorker.register('sw.js').catch(function (e) {
    console.warn('quorvel: this build cannot be kept for offline play: ' + e);
  });
}

Module['setStatus'] = function (text) {
  if (quorvelRefusal !== null) return;
  var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
  var bar = document.getElementById('loading-bar');
  var label = document.getElementById('loading-text');
  if (m && bar) bar.style.width = (100 * Number(m[1]) / Math.max(1, Number(m[2]))).toFixed(1) + '%';
  if (label && text) label.textContent = text.replace(/\s*\(.*\)\s*$/, '') || 'Loading';
};

Module['onAbort'] = function (what) {
  var label = document.getElementById('loading-text');
  if (label) label.textContent = 'The game stopped: ' + what;
  var loading = document.getElementById('loading');
  if (loading) loading.style.display = '';
};

Module['onRuntimeInitialized'] = function () {
  // The loading's steps on the page's timeline (DevTools shows them; the browser test reads them).
  performance.mark('quorvel-runtime-ready');
  // Sound may start only inside a touch's end (or a click or key): the browser grants it there and
  // not at the touch's start, where SDL asks. Asked again at every one until the sound runs.
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
    document.addEventListener(type, function () {
      var audio = Module['SDL2'] && Module['SDL2'].audioContext;
      if (audio && audio.state === 'suspended') audio.resume();
    }, true);
  });
  document.addEventListener('visibilitychange', function () {
    Module['_quorvel_visibility'](document.hidden ? 0 : 1);
    // A tab that goes away may never come back: whatever is committed goes to storage now.
    if (document.hidden) Module['quorvelPersist']();
  });
};

// The driver: one command (an object or a JSON line) in, a Promise of its answer out. "step" and
// "wait" run their frames on the animation frame, 1/60 s each; the answer comes once they have
// run. Every answer waits until the saved data so far is in persistent storage, so a "prefs_set"
// that answers has survived a reload.
window.quorvel = {
  // Resolves at the first drawn frame; commands work from then on.
  ready: quorvelReady,
  command: function (command) {
    var line = typeof command === 'string' ? command : JSON.stringify(command);
    var answer = JSON.parse(Module.ccall('quorvel_driver', 'string', ['string'], [line]));
    var frames = Promise.resolve();
    if (answer.ok && answer.owed) {
      frames = (async function () {
        while (Module['_quorvel_frames_owed']() > 0) await quorvelNextFrame();
        answer = JSON.parse(Module.ccall('quorvel_driver', 'string', ['string'],
                                         ['{"cmd":"step","frames":0}']));
      })();
    }
    return frames.then(quorvelSynced).then(function () { return answer; });
  },
  // Resolves at the next drawn frame.
  nextFrame: quorvelNextFrame,
  // Page clock (ms) of the first frame; null before it.
  firstFrame: function () { return quorvelFrames.first; },
  // The line the game refused its options with; null when it started.
  refusal: function () { return quorvelRefusal; },
  // Frame work times: start keeping them, or take (and stop keeping) those kept so far.
  keepFrameTimes: function () { quorvelFrames.keep = true; quorvelFrames.times = []; },
  takeFrameTimes: function () { quorvelFrames.keep = false; return quorvelFrames.times.splice(0); },
  frameCount: function () { return quorvelFrames.count; },
  // The id of the build this page runs (the hash in its name of every file it loads).
  build: quorvelBuild,
  storage: function () {
    return { copies: quorvelSync.copies, running: quorvelSync.running, error: quorvelSync.error };
  },
};
