// The engine's HTTP client on the browser's fetch (net/FetchHttpClient.cpp calls in here).
// Requests run while the frame loop goes on; each one's outcome waits in `done` until the
// engine's per-frame pump collects it, so completions run on the game's own turn, as on desktop.
var VantaroHttp = {
  done: [],           // finished request ids, in the order they finished
  results: new Map(), // id -> {ok, status, body (Uint8Array), truncated, error}

  send: function (id, method, url, headers, body, timeoutMs, maxBytes) {
    var finish = function (r) {
      VantaroHttp.results.set(id, r);
      VantaroHttp.done.push(id);
    };
    var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
    var timedOut = false;
    var timer = setTimeout(function () {
      timedOut = true;
      if (controller) controller.abort();
    }, Math.max(1, timeoutMs));
    var init = {method: method, headers: new Headers(), redirect: 'manual', cache: 'no-store',
                credentials: 'omit'};
    if (controller) init.signal = controller.signal;
    try {
      Object.keys(headers).forEach(function (name) { init.headers.append(name, headers[name]); });
    } catch (e) {
      clearTimeout(timer);
      finish({ok: false, status: 0, body: null, truncated: false, error: 'invalid header: ' + e.message});
      return;
    }
    if (method !== 'GET' && method !== 'HEAD') init.body = body;
    var failed = function (e) {
      clearTimeout(timer);
      var why = timedOut ? 'timed out after ' + timeoutMs + ' ms'
                         : 'network error (no answer, or the server does not allow this page to ask): ' +
                           (e && e.message ? e.message : e);
      finish({ok: false, status: 0, body: null, truncated: false, error: why});
    };
    fetch(url, init).then(function (response) {
      if (response.type === 'opaqueredirect') {
        clearTimeout(timer);
        finish({ok: false, status: 0, body: null, truncated: false, error: 'the server answered with a redirect, which is not followed'});
        return;
      }
      var chunks = [], total = 0, truncated = false;
      var reader = response.body ? response.body.getReader() : null;
      var complete = function () {
        clearTimeout(timer);
        var out = new Uint8Array(total), at = 0;
        chunks.forEach(function (c) { out.set(c, at); at += c.length; });
        finish({ok: true, status: response.status, body: out, truncated: truncated, error: ''});
      };
      if (!reader) { complete(); return; }
      var pump = function () {
        return reader.read().then(function (part) {
          if (part.done) { complete(); return; }
          var room = maxBytes - total;
          if (part.value.length > room) {
            // The rest would be thrown away anyway.
            if (room > 0) chunks.push(part.value.subarray(0, room));
            total += Math.max(room, 0);
            truncated = true;
            reader.cancel().catch(function () {});
            complete();
            return;
          }
          chunks.push(part.value);
          total += part.value.length;
          return pump();
        });
      };
      return pump();
    }).catch(failed);
  },

  next: function () {
    return VantaroHttp.done.length ? VantaroHttp.done.shift() : 0;
  },
};
Module['vantaroHttp'] = VantaroHttp;
