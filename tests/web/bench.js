// The browser benchmark (docs/perf.md, docs/web.md): under a mid-range phone's profile (CPU 4x
// slower, 9 Mbit/s, 60 ms), in one run, the game's first picture cold and warm (from the service
// worker's cache) beside the floors they are judged against, measured in the same run: a bare
// download-and-compile of the program alone (cold) and a bare WebGL page served from the same
// cache (warm); and the longest gap between animation frames while each screen opens (the shop,
// the wheel, the map, a level). Results go to bench.json beside the test's other results.
'use strict';

const fs = require('fs');
const path = require('path');

// The judged figures: first picture within these of its floor, and no opening's frame gap over
// GAP_MS.
const LIMIT = {cold: 1.35, warm: 1.6, gapMs: 50};

// The floors, served by the test's server beside the site.
const PAGES = {
  // The program's two files downloaded and compiled, nothing run: what no page of this program
  // can start before.
  '/bench/compile.html': `<!doctype html><meta charset="utf-8"><title>compile</title><script>
Promise.all([fetch('/vantaro.js').then((r) => r.text()).then((t) => new Function(t)),
             WebAssembly.compileStreaming(fetch('/vantaro.wasm'))])
  .then(() => { window.doneAt = performance.now(); }, (e) => { window.failed = String(e); });
</script>`,
  // A WebGL context on a canvas of the game's size and one picture drawn on it, its frame shown.
  '/bench/webgl.html': `<!doctype html><meta charset="utf-8"><title>webgl</title>
<style>html,body{margin:0;background:#000}canvas{display:block}</style><canvas id="c"></canvas><script>
const c = document.getElementById('c'), r = Math.min(devicePixelRatio || 1, 2);
c.width = Math.round(innerWidth * r); c.height = Math.round(innerHeight * r);
c.style.width = innerWidth + 'px'; c.style.height = innerHeight + 'px';
const gl = c.getContext('webgl', {alpha: false, antialias: false, premultipliedAlpha: false});
const sh = (k, s) => { const o = gl.createShader(k); gl.shaderSource(o, s); gl.compileShader(o); return o; };
const p = gl.createProgram();
gl.attachShader(p, sh(gl.VERTEX_SHADER, 'attribute vec2 a; varying vec2 v; void main(){v=a*0.5+0.5;gl_Position=vec4(a,0,1);}'));
gl.attachShader(p, sh(gl.FRAGMENT_SHADER, 'precision mediump float; varying vec2 v; void main(){gl_FragColor=vec4(v,0.5,1);}'));
gl.linkProgram(p); gl.useProgram(p);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
requestAnimationFrame(() => {
  gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
  requestAnimationFrame(() => { window.doneAt = performance.now(); });
});
</script>`,
};

// Every animation frame's time, from the page's first: the gaps between them are what a player
// sees as a freeze.
function recordFrames() {
  window.__frames = [];
  window.__long = [];
  const tick = (t) => {
    const last = window.__frames[window.__frames.length - 1];
    // A long one is noted with the screen it led to, for the results.
    if (last !== undefined && t - last > 50 && window.vantaro && window.vantaro.ready)
      window.__long.push([Math.round(last), Math.round(t - last), window.vantaro.command('frame').scene]);
    window.__frames.push(t);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

function longestGap(frames, from, to) {
  let worst = 0, at = null;
  for (let i = 1; i < frames.length; ++i) {
    if (frames[i] < from || frames[i - 1] > to) continue;
    const gap = frames[i] - frames[i - 1];
    if (gap > worst) { worst = gap; at = frames[i - 1]; }
  }
  return {ms: Math.round(worst * 10) / 10, at: at === null ? null : Math.round(at)};
}

// h: the end-to-end test's helpers (its page and CDP session are set through h.use).
async function run(h) {
  const {browser, url, out} = h;
  const r = {profile: h.PROFILE, limit: LIMIT, openings: {}};
  const context = await h.openPhone(browser);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const restore = h.use(page, cdp);
  const lines = [];
  page.on('console', (m) => lines.push(`${Math.round(Date.now() - h.started)} ${m.type()}: ${m.text()}`));
  const throttle = async () => {
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
    await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: h.PROFILE.latency,
      downloadThroughput: h.PROFILE.downloadThroughput, uploadThroughput: h.PROFILE.uploadThroughput});
    await cdp.send('Emulation.setCPUThrottlingRate', {rate: h.PROFILE.cpuSlowdown});
  };
  const now = () => page.evaluate(() => performance.now());
  const frame = () => page.evaluate(() => (window.vantaro && window.vantaro.ready ? window.vantaro.command('frame') : {}));
  // Polled slowly and with the light read-out only: the test's own work must not make the gaps.
  const shown = async (name, timeoutMs) => {
    const end = Date.now() + timeoutMs;
    while (Date.now() < end) {
      const f = await frame();
      if (f.scene === name && !f.transition) return now();
      await page.waitForTimeout(250);
    }
    throw new Error(`timed out waiting for ${name}`);
  };
  const gapsUntil = async (name, from, settleMs) => {
    await page.waitForTimeout(settleMs);
    const frames = await page.evaluate(() => window.__frames);
    r.openings[name] = longestGap(frames, from, await now());
  };
  const firstPicture = async () => {
    await h.waitFor('the first picture', () => page.evaluate(() => window.vantaro && window.vantaro.firstPictureAt), 60000);
    return page.evaluate(() => window.vantaro.firstPictureAt);
  };
  const floorPage = async (file) => {
    await page.goto(new URL(file, url).href);
    await h.waitFor(file, () => page.evaluate(() => window.doneAt || window.failed), 60000);
    const failed = await page.evaluate(() => window.failed);
    if (failed) throw new Error(file + ': ' + failed);
    return page.evaluate(() => window.doneAt);
  };
  try {
    await throttle();
    await page.addInitScript(recordFrames);
    await h.step('benchmark: under the phone\'s profile the first picture comes near the cold floor', async () => {
      r.compileCold = await floorPage('/bench/compile.html');
      await page.goto(url);
      r.firstPictureCold = await firstPicture();
      console.log(`# first picture cold ${Math.round(r.firstPictureCold)} ms, the program's download and compile ` +
                  `alone ${Math.round(r.compileCold)} ms: ${(r.firstPictureCold / r.compileCold).toFixed(2)} x ` +
                  `(at most ${LIMIT.cold} x)`);
    });
    await h.step('benchmark: the shop, the wheel, the map and a level open without a long frame', async () => {
      await shown('Main_Scrren', 60000);
      await h.waitFor('the shops pack', () => page.evaluate(() => window.vantaro.packs().shops === 'ready'), 60000);
      await page.waitForTimeout(2500);  // the main screen's items slide in; its art for the shops made ready
      for (const [name, image] of [['shop', 'Shop_Btn.png'], ['wheel', 'Level_Spiner_Front.png']]) {
        const button = (await h.cmd(`find image=${image}`)).nodes[0];
        const from = await now();
        await h.tap(button.world);
        await shown(name === 'shop' ? 'Shop_Screen' : 'Daily_Coin', 20000);
        await gapsUntil(name, from, 1500);
        await page.keyboard.press('Backspace');  // the Back key (Escape pauses a level)
        await shown('Main_Scrren', 20000);
        await page.waitForTimeout(1500);
      }
      await h.tap((await h.playButton()).world);
      const loading = await shown('Loading_Screen', 20000);
      await shown('Level_Map', 30000);
      await gapsUntil('map', loading, 1500);
      const ring = await h.settledRing();
      const tapped = await now();
      await h.tap(ring.world);
      await shown('Play_area', 30000);
      await gapsUntil('level', tapped, 1500);
      r.longFrames = await page.evaluate(() => window.__long);
      for (const [name, g] of Object.entries(r.openings))
        console.log(`# ${name} opens: longest frame gap ${g.ms} ms (at most ${LIMIT.gapMs} ms)`);
    });
    await h.step('benchmark: from the service worker\'s cache the first picture comes near a bare WebGL page\'s', async () => {
      await h.waitFor('every pack', () => page.evaluate(() => window.vantaro.packsDoneAt), 60000);
      await h.waitFor('the service worker', () => page.evaluate(async () => {
        const reg = await navigator.serviceWorker.getRegistration();
        return !!(reg && reg.active && reg.active.state === 'activated');
      }), 60000);
      // The bare page in the same cache as the game's files: both come from the worker.
      await page.evaluate(async (html) => {
        const key = (await caches.keys()).find((k) => k.startsWith('vantaro-'));
        const cache = await caches.open(key);
        await cache.put('/bench/webgl.html', new Response(html, {headers: {'Content-Type': 'text/html'}}));
      }, PAGES['/bench/webgl.html']);
      // Each twice, the second kept: the worker and the page's code warm, as on a phone's later start.
      await page.goto(url);
      await firstPicture();
      await page.goto(url);
      r.firstPictureWarm = await firstPicture();
      if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) throw new Error('the worker does not control the page');
      await floorPage('/bench/webgl.html');
      r.webglWarm = await floorPage('/bench/webgl.html');
      console.log(`# first picture warm ${Math.round(r.firstPictureWarm)} ms, a bare WebGL page ${Math.round(r.webglWarm)} ms: ` +
                  `${(r.firstPictureWarm / r.webglWarm).toFixed(2)} x (at most ${LIMIT.warm} x)`);
    });
  } finally {
    fs.writeFileSync(path.join(out, 'bench.json'), JSON.stringify(r, null, 1));
    fs.writeFileSync(path.join(out, 'bench-console.log'), lines.join('\n') + '\n');
    restore();
    await context.close();
  }
  // Reported beside their limits; judged where the machine is not starved (BENCH_STRICT=1).
  const misses = [];
  if (r.firstPictureCold > LIMIT.cold * r.compileCold) misses.push('first picture cold');
  if (r.firstPictureWarm > LIMIT.warm * r.webglWarm) misses.push('first picture warm');
  for (const [name, g] of Object.entries(r.openings)) if (g.ms > LIMIT.gapMs) misses.push(`the ${name}'s opening`);
  r.misses = misses;
  fs.writeFileSync(path.join(out, 'bench.json'), JSON.stringify(r, null, 1));
  if (misses.length) console.log(`# benchmark: beyond its limit: ${misses.join(', ')}`);
  if (misses.length && process.env.BENCH_STRICT === '1') throw new Error('benchmark beyond its limits: ' + misses.join(', '));
  return r;
}

module.exports = {run, PAGES, LIMIT};
