// The page's side of the browser's transport (engine/platform/net/web_net.cpp is the other): the
// browser's own WebSocket and fetch, each known by the number the game gave it. Events go back
// into the game as they come (between frames); the game hands them to the frame loop.
//
// A page served over https may open only secure sockets and requests: a ws:// or http:// address
// is taken as wss:// or https:// there (the same host and port, behind the TLS proxy a server
// needs to be reached from such a page).
mergeInto(LibraryManager.library, {
  $quorvelNet: {
    sockets: {},
    calls: {},
    upgradeNoted: {},
    address: function (url) {
      if (typeof location === 'undefined' || location.protocol !== 'https:') return url;
      var secure = url.replace(/^ws:\/\//, 'wss://').replace(/^http:\/\//, 'https://');
      var scheme = url.split(':')[0];
      if (secure !== url && !quorvelNet.upgradeNoted[scheme]) {
        quorvelNet.upgradeNoted[scheme] = true;
        console.info('[info] net: this page is served over https, so ' + url + ' is reached as ' + secure);
      }
      return secure;
    },
    // Bytes into the game's memory for the length of one call.
    withBytes: function (bytes, f) {
      var p = bytes.length ? _malloc(bytes.length) : 0;
      if (p) HEAPU8.set(bytes, p);
      try {
        f(p, bytes.length);
      } finally {
        if (p) _free(p);
      }
    },
    withString: function (text, f) {
      var bytes = new TextEncoder().encode(String(text) + '\0');
      quorvelNet.withBytes(bytes, function (p) { f(p); });
    },
  },

  quorvel_net_ws_open__deps: ['$quorvelNet', 'malloc', 'free'],
  quorvel_net_ws_open: function (id, urlPtr) {
    var url = quorvelNet.address(UTF8ToString(urlPtr));
    var ended = function (code, reason, why) {
      if (!quorvelNet.sockets[id]) return;
      delete quorvelNet.sockets[id];
      quorvelNet.withString(reason, function (r) {
        quorvelNet.withString(why, function (w) { Module['_quorvel_net_ws_closed'](id, code, r, w); });
      });
    };
    var ws;
    try {
      ws = new WebSocket(url);
    } catch (e) {
      // A malformed address or a port the browser keeps closed: the end comes at the next turn.
      quorvelNet.sockets[id] = { ws: null };
      setTimeout(function () { ended(1006, '', 'the socket could not be opened: ' + e.message); }, 0);
      return;
    }
    ws.binaryType = 'arraybuffer';
    quorvelNet.sockets[id] = { ws: ws, opened: false };
    ws.onopen = function () {
      var s = quorvelNet.sockets[id];
      if (!s) return;
      s.opened = true;
      Module['_quorvel_net_ws_opened'](id);
    };
    ws.onmessage = function (event) {
      if (!quorvelNet.sockets[id]) return;
      var bytes = typeof event.data === 'string' ? new TextEncoder().encode(event.data)
                                                 : new Uint8Array(event.data);
      quorvelNet.withBytes(bytes, function (p, n) { Module['_quorvel_net_ws_message'](id, p, n); });
    };
    // An error is followed by the close, which says the rest.
    ws.onerror = function () {};
    ws.onclose = function (event) {
      var s = quorvelNet.sockets[id];
      var why = s && s.opened ? '' : 'could not connect to ' + url + ' (no server there, or it refused the socket)';
      ended(event.code || 1006, event.reason || (event.wasClean ? '' : 'the connection was lost'), why);
    };
  },

  quorvel_net_ws_send__deps: ['$quorvelNet'],
  quorvel_net_ws_send: function (id, data, length) {
    var s = quorvelNet.sockets[id];
    if (!s || !s.ws || s.ws.readyState !== 1) return;
    s.ws.send(HEAPU8.slice(data, data + length));
  },

  // Our close handshake: the page reports its end as any other (the game waits for it), unless
  // `forget` says the game has given the socket up.
  quorvel_net_ws_close__deps: ['$quorvelNet'],
  quorvel_net_ws_close: function (id, code, reasonPtr, forget) {
    var s = quorvelNet.sockets[id];
    if (!s) return;
    var reason = UTF8ToString(reasonPtr);
    if (s.ws) {
      try {
        s.ws.close(code === 1000 || (code >= 3000 && code <= 4999) ? code : 1000, reason);
      } catch (e) {
        s.ws.close();
      }
    }
    if (forget) delete quorvelNet.sockets[id];
  },

  quorvel_net_fetch__deps: ['$quorvelNet', 'malloc', 'free'],
  quorvel_net_fetch: function (id, methodPtr, urlPtr, headersPtr, body, length, timeoutMs, maxBytes) {
    var method = UTF8ToString(methodPtr);
    var url = quorvelNet.address(UTF8ToString(urlPtr));
    var headers = JSON.parse(UTF8ToString(headersPtr));
    var init = { method: method, headers: headers, cache: 'no-store', credentials: 'omit' };
    if (method !== 'GET' && method !== 'HEAD' && length > 0) init.body = HEAPU8.slice(body, body + length);
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    if (controller) init.signal = controller.signal;
    var call = { controller: controller, timedOut: false };
    quorvelNet.calls[id] = call;
    call.timer = setTimeout(function () {
      call.timedOut = true;
      if (controller) controller.abort();
    }, Math.max(1, timeoutMs));
    var done = function (status, bytes, error) {
      if (quorvelNet.calls[id] !== call) return;
      delete quorvelNet.calls[id];
      clearTimeout(call.timer);
      quorvelNet.withBytes(bytes, function (p, n) {
        quorvelNet.withString(error, function (e) { Module['_quorvel_net_fetch_done'](id, status, p, n, e); });
      });
    };
    var none = new Uint8Array(0);
    fetch(url, init).then(function (response) {
      var declared = Number(response.headers.get('Content-Length'));
      if (declared > maxBytes) {
        if (controller) controller.abort();
        return done(0, none, 'the answer from ' + url + ' is longer than ' + maxBytes + ' bytes');
      }
      return response.arrayBuffer().then(function (buffer) {
        if (buffer.byteLength > maxBytes) {
          return done(0, none, 'the answer from ' + url + ' is longer than ' + maxBytes + ' bytes');
        }
        done(response.status, new Uint8Array(buffer), '');
      });
    }).catch(function (e) {
      done(0, none, call.timedOut ? 'no answer from ' + url + ' within ' + timeoutMs + ' ms'
        : 'no answer from ' + url + ' (no network, no server there, or it refused this page: ' +
          (e && e.message ? e.message : e) + ')');
    });
  },

  quorvel_net_fetch_cancel__deps: ['$quorvelNet'],
  quorvel_net_fetch_cancel: function (id) {
    var call = quorvelNet.calls[id];
    if (!call) return;
    delete quorvelNet.calls[id];
    clearTimeout(call.timer);
    if (call.controller) call.controller.abort();
  },
});
