#!/usr/bin/env node
// The browser build end to end, as a player on a phone meets it: headless Chromium (Debian's
// package, driven by playwright-core) loads the page from a loopback server at a phone's size,
// waits for the main screen, taps through the loading screen and the map to level 1, drags the
// planes onto their runway and checks, by screenshots and by the game's own read-out
// (window.vantaro.command: the driver's inspection commands), that they land and the level is
// won; then reloads the page and checks that the stored progress survived, that a hidden tab
// pauses the game, that a lost WebGL context comes back, that a corrupt stored copy is kept
// aside while the game starts afresh, that two tabs never write over each other's progress, and
// that a new build reaches a player whose server sends ordinary caching headers.
//
//   node tests/web/e2e.js --site build-web/site --out build-web/e2e/results [--shot docs/web-phone.png]
//
// playwright-core is found through NODE_PATH (tests/web/run.sh installs it from the lock file).
// Where planes appear is random (the page seeds from the clock, as the desktop window does): the
// test reads the scene to find each plane and its runway's target before it draws a line.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

function parseArgs(argv) {
  const o = {site: 'build-web/site', probe: null, out: 'build-web/e2e', shot: null};
  for (let i = 0; i < argv.length; i += 2) {
    const k = argv[i], v = argv[i + 1];
    if (v === undefined) throw new Error('missing value for ' + k);
    if (k === '--site') o.site = v;
    else if (k === '--out') o.out = v;
    else if (k === '--probe') o.probe = v;
    else if (k === '--shot') o.shot = v;
    else throw new Error('unknown option ' + k);
  }
  return o;
}

const opts = parseArgs(process.argv.slice(2));
const { chromium } = require('playwright-core');
const bench = require('./bench.js');

// A phone held upright: 390 x 844 CSS pixels at twice the density (a 780 x 1688 canvas).
const PHONE = {width: 390, height: 844, scale: 2};
const SLOT = {'0,180,202': 1, '255,206,67': 2, '252,0,39': 3};
const TAG_RUNWAY_TARGET = 5000;
const TAG_PATH_DOT = 10000;

// ---- a static server on loopback ------------------------------------------------------------

const TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.json': 'application/json', '.webmanifest': 'application/manifest+json',
               '.pack': 'application/octet-stream', '.gz': 'application/gzip', '.png': 'image/png'};
// What a web server set up for the page compresses on the way (the packs of images and sounds
// are compressed already; the one that is not goes as a .gz of its own).
const COMPRESSED = new Set(['.html', '.js', '.wasm', '.json', '.webmanifest']);
const zlib = require('zlib');
const gzipped = new Map();  // file -> its gzipped bytes, made once

// A stand-in for the next build: the service worker served with this added to its version.
// And a slow network for some packs: {pack name: milliseconds before its answer}.
const site = {nextBuild: '', slowPacks: {}};

// The site at /, the HTTP client's probe page under /probe/, and the probe's peers: /echo
// answers with what it was sent, /status/404 with a 404, /big with 100 000 bytes, /slow after
// 3 s, /redirect with a redirect.
function answer(req, res) {
  const url = new URL(req.url, 'http://localhost');
  const send = (status, body, headers = {}) => {
    res.writeHead(status, Object.assign({'Content-Type': 'text/plain', 'Cache-Control': 'no-store'}, headers));
    res.end(body);
  };
  if (url.pathname === '/echo') {
    let body = '';
    req.on('data', (c) => { body += c; });
    req.on('end', () => send(200, JSON.stringify({method: req.method, url: req.url, body,
                                                  probe: req.headers['x-probe'] || null,
                                                  type: req.headers['content-type'] || null})));
    return true;
  }
  if (url.pathname === '/status/404') { send(404, 'nothing here'); return true; }
  if (bench.PAGES[url.pathname]) { send(200, bench.PAGES[url.pathname], {'Content-Type': 'text/html; charset=utf-8'}); return true; }
  if (url.pathname === '/big') { send(200, 'x'.repeat(100000)); return true; }
  if (url.pathname === '/redirect') { send(302, '', {Location: '/echo'}); return true; }
  if (url.pathname === '/slow') {
    const t = setTimeout(() => send(200, 'late'), 3000);
    req.on('close', () => clearTimeout(t));
    return true;
  }
  return false;
}

function serve(root, probe) {
  const roots = [['/probe/', probe && path.resolve(probe)], ['/', path.resolve(root)]];
  const server = http.createServer((req, res) => {
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch (e) {
      res.writeHead(400); res.end(); return;
    }
    if (answer(req, res)) return;
    const [prefix, base] = roots.find(([p]) => rel.startsWith(p));
    if (!base) { res.writeHead(404); res.end(); return; }
    const file = path.resolve(base, '.' + rel.slice(prefix.length - 1) + (rel.endsWith('/') ? 'index.html' : ''));
    if (!file.startsWith(base + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      const ext = path.extname(file);
      const headers = {'Content-Type': TYPES[ext] || 'application/octet-stream', 'Cache-Control': 'no-store'};
      if (path.basename(file) === 'sw.js' && site.nextBuild)
        data = Buffer.from(data.toString().replace(/const VERSION = '([^']*)'/, `const VERSION = '$1${site.nextBuild}'`));
      if (COMPRESSED.has(ext) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
        const key = file + '\0' + data.length + site.nextBuild;
        if (!gzipped.has(key)) gzipped.set(key, zlib.gzipSync(data, {level: 6}));
        data = gzipped.get(key);
        headers['Content-Encoding'] = 'gzip';
      }
      const m = /^\/packs\/(.+)-[0-9a-f]{10}\.pack(\.gz)?$/.exec(rel);
      const wait = (m && site.slowPacks[m[1]]) || 0;
      setTimeout(() => {
        res.writeHead(200, headers);
        res.end(data);
      }, wait);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// ---- the page --------------------------------------------------------------------------------

let page, cdp;
const consoleLines = [];
const gameLog = [];

async function cmd(line) {
  const j = await page.evaluate((l) => window.vantaro.command(l), line);
  if (j && j.error) throw new Error(`vantaro.command("${line}"): ${j.error}`);
  return j;
}

// The engine's log since the last look, kept whole for the report.
async function takeLog() {
  const lines = (await cmd('log')).log;
  gameLog.push(...lines);
  return lines;
}

async function waitFor(what, probe, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    last = await probe();
    if (last) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out after ${timeoutMs} ms waiting for ${what}`);
}

const nextFrame = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r())));

// The tab as the page sees it: hidden (the game goes to the background) or shown.
async function setHidden(hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// A picture of the screen together with the scene it shows: with the tab hidden for a moment
// the game draws no new frame, so the tree read then is the one on the screen.
async function still() {
  await setHidden(true);
  try {
    await nextFrame();
    const nodes = (await scene()).nodes;
    const picture = await page.screenshot();
    return {nodes, picture};
  } finally {
    await setHidden(false);
  }
}

// World (design points of the visible area, origin bottom-left) to the page's CSS pixels.
async function toPage([x, y]) {
  return page.evaluate(([wx, wy]) => {
    const f = window.vantaro.command('frame');
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const px = wx * f.frameSize[0] / f.visibleSize[0];
    const py = (f.visibleSize[1] - wy) * f.frameSize[1] / f.visibleSize[1];
    return [r.left + px * r.width / c.width, r.top + py * r.height / c.height];
  }, [x, y]);
}

// A world-space box [x, y, w, h] as a screenshot clip in CSS pixels.
async function clipOf(bbox) {
  const [x0, y0] = await toPage([bbox[0], bbox[1] + bbox[3]]);
  const [x1, y1] = await toPage([bbox[0] + bbox[2], bbox[1]]);
  return {x: Math.max(0, x0), y: Math.max(0, y0), width: Math.max(1, x1 - x0), height: Math.max(1, y1 - y0)};
}

let nextTouchId = 1;
async function touch(type, points) {
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points});
}

async function tap(world) {
  const [x, y] = await toPage(world);
  const id = nextTouchId++;
  await touch('touchStart', [{x, y, id}]);
  await nextFrame();
  await touch('touchEnd', []);
  await nextFrame();
}

// Where the game's pen (the dot that leads the line being drawn) is, and the tip it lays the
// next dots from: dots go 50 points apart from the tip toward the finger, and the pen moves onto
// the last one, turned upright.
async function pen() {
  const nodes = (await cmd('find image=DOT.png')).nodes;
  const p = nodes.find((n) => n.z === 500);
  if (!p) return null;
  const h = p.size[1] * p.scale[1], a = p.rot * Math.PI / 180;
  return {at: p.world, tip: [p.world[0] + Math.sin(a) * h, p.world[1] + Math.cos(a) * h], parked: p.world[0] >= 9000};
}

// A point on both circles (centres c1, c2, radii r1, r2), the one to the left of c1 -> c2.
function meet(c1, r1, c2, r2) {
  const dx = c2[0] - c1[0], dy = c2[1] - c1[1], d = Math.hypot(dx, dy);
  const a = (r1 * r1 - r2 * r2 + d * d) / (2 * d), h = Math.sqrt(Math.max(0, r1 * r1 - a * a));
  return [c1[0] + (a * dx - h * dy) / d, c1[1] + (a * dy + h * dx) / d];
}

// Draws a line from a plane onto a target as a finger does, one move a frame: toward the target
// first, then two strokes placed so that a dot, and with it the pen, lands on the target itself,
// and one more move, at which the game locks the line onto the runway.
async function drawLine(from, to) {
  const id = nextTouchId++;
  const move = async (w) => {
    await nextFrame();
    const [x, y] = await toPage(w);
    await touch('touchMove', [{x, y, id}]);
  };
  let [x, y] = await toPage(from);
  await touch('touchStart', [{x, y, id}]);
  const dx = to[0] - from[0], dy = to[1] - from[1], length = Math.hypot(dx, dy);
  const near = Math.max(0, length - 80);
  const steps = Math.max(3, Math.ceil(near / 30));
  for (let i = 1; i <= steps; i++) await move([from[0] + dx / length * near * i / steps, from[1] + dy / length * near * i / steps]);
  const p = await pen();
  if (p && !p.parked) {
    // One dot 50 from the tip to Q, then m dots from Q's tip that end exactly on the target.
    const h = Math.hypot(p.tip[0] - p.at[0], p.tip[1] - p.at[1]);
    const goal = [to[0], to[1] - h];  // where Q must be for its tip to lie m * 50 from the target
    const m = Math.max(1, Math.ceil((Math.hypot(goal[0] - p.tip[0], goal[1] - p.tip[1]) - 50) / 50));
    const q = meet(p.tip, 50, goal, 50 * m);
    const u = [(q[0] - p.tip[0]) / 50, (q[1] - p.tip[1]) / 50];
    await move([p.tip[0] + u[0] * 75, p.tip[1] + u[1] * 75]);
    const qt = [q[0], q[1] + h], v = Math.hypot(to[0] - qt[0], to[1] - qt[1]);
    await move([qt[0] + (to[0] - qt[0]) / v * (50 * m + 25), qt[1] + (to[1] - qt[1]) / v * (50 * m + 25)]);
    await move(to);
  }
  await nextFrame();
  await touch('touchEnd', []);
  await nextFrame();
}

// The main screen's play button, once everything has slid in and it stands still.
async function playButton() {
  let before = null;
  return waitFor('the play button to settle', async () => {
    const b = (await cmd('find image=mainscreen_Play.png')).nodes[0];
    const settled = b && before && b.world[0] === before.world[0] && b.world[1] === before.world[1] &&
                    b.world[0] > 0 && b.world[0] < 640;
    before = b;
    if (settled) await page.waitForTimeout(150);
    return settled ? b : null;
  }, 10000);
}

// The map's ring of the level to play, once the map stands still and takes touches.
async function settledRing() {
  const opened = (await cmd('frame')).time;
  // The loading screen's interstitial covers the map for a while.
  await waitFor('the test advert to close', async () => (await cmd('find class=TestAdvert')).nodes.length === 0, 20000);
  let before = null;
  const ring = await waitFor('the level ring to settle', async () => {
    const r = (await cmd('find name=Level_Ring')).nodes[0];
    const settled = r && before && r.world[0] === before.world[0] && r.world[1] === before.world[1];
    before = r;
    if (!settled) await page.waitForTimeout(150);
    return settled ? r : null;
  }, 15000);
  // The map takes touches a second of game time after it opened (a slow phone's frames are
  // long, and game time goes slower than the clock then).
  await waitFor('the map\'s touch lock to end', async () => (await cmd('frame')).time > opened + 1.2, 15000);
  return ring;
}

async function scene() {
  const d = await cmd('dump');
  return {name: d.scene, transition: d.transition, nodes: d.nodes};
}

async function onScene(name, timeoutMs = 20000) {
  return waitFor(`the ${name} screen`, async () => {
    const s = await scene();
    return s.name === name && !s.transition ? s : null;
  }, timeoutMs);
}

// The play field as record.py reads it: planes and runway targets are children of the game layer.
function field(nodes) {
  const layer = nodes.find((n) => n.class === 'Play_area');
  if (!layer) return null;
  const game = nodes.find((n) => n.parent === layer.id && n.type === 'Layer');
  if (!game) return null;
  const planes = nodes.filter((n) => n.parent === game.id && (n.image || '').startsWith('Use_Plane_'));
  const targets = {};
  for (const n of nodes)
    if (n.parent === game.id && n.tag === TAG_RUNWAY_TARGET && n.image === 'DOT.png') targets[SLOT[n.color.join(',')]] = n;
  const runways = nodes.filter((n) => n.parent === game.id && /^ROAD_\d(_1)?\.png$/.test(n.image || ''));
  const dots = nodes.filter((n) => n.tag === TAG_PATH_DOT);
  const hints = {};
  for (const n of nodes) {
    const m = /^Road_Hint_(\d)/.exec(n.image || '');
    if (m && n.parent === game.id) hints[Number(m[1])] = n;
  }
  return {planes, targets, runways, dots, hints, nodes};
}

const grey = (p) => p.color.join(',') === '150,150,150' && p.scale[0] > 0;

function overlaps(a, b) {
  return a[2] > 0 && a[3] > 0 && a[0] < b[0] + b[2] && b[0] < a[0] + a[2] && a[1] < b[1] + b[3] && b[1] < a[1] + a[3];
}

function union(a, b) {
  const x = Math.min(a[0], b[0]), y = Math.min(a[1], b[1]);
  return [x, y, Math.max(a[0] + a[2], b[0] + b[2]) - x, Math.max(a[1] + a[3], b[1] + b[3]) - y];
}

// The boxes of what moves over the field (clouds, coins, planes and their shadows, path dots,
// hints, bursts) but `plane`, what it carries and the dots of its line.
function movers(nodes, plane) {
  const carried = new Set(plane ? [plane.id] : []);
  for (let grew = true; grew;) {
    grew = false;
    for (const n of nodes)
      if (carried.has(n.parent) && !carried.has(n.id)) { carried.add(n.id); grew = true; }
  }
  return nodes.filter((n) => {
    if (!n.shown || carried.has(n.id) || (plane && n.tag === TAG_PATH_DOT)) return false;
    const img = n.image || '';
    return img === 'Cloud.png' || img.startsWith('Coin_play') || img.startsWith('Use_Plane_') || img === 'DOT.png' ||
           img.startsWith('Road_Hint_') || n.type === 'Particles';
  }).map((n) => n.bbox).filter((b) => b[2] > 0 && b[3] > 0);
}

// In the field (clear of its edges and the pause button; world space, the game area starts 125
// points up on this screen), full size, not yet steered (white), not still flying in, and not
// over its own runway's hint (the game leaves a plane there alone).
function steerable(p, f) {
  const [x, y] = p.world;
  const hint = f.hints[p.tag];
  const target = f.targets[p.tag];
  return x > 40 && x < 600 && y > 170 && y < 1210 && !(x < 110 && y > 1150) && p.scale[0] > 0.9 &&
         p.color.join(',') === '255,255,255' && p.name !== 'First' && p.shown && !(hint && overlaps(hint.bbox, p.bbox)) &&
         // One touched right beside its target locks before it has moved, and then stays put:
         // a player starts a line further out.
         target && Math.hypot(x - target.world[0], y - target.world[1]) > 160;
}

// Mean brightness, 0..255, of a screenshot of the page (the browser decodes the picture itself).
async function screenBrightness() {
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    let sum = 0;
    for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
    return sum / (d.length / 4 * 3);
  }, (await page.screenshot()).toString('base64'));
}

// Mean difference, 0..255 per colour channel, of two page screenshots inside a box, leaving out
// the pixels under any of the masks (all in CSS pixels); the browser decodes the pictures itself.
// Also gives the share of the box that was compared.
async function difference(a, b, box, masks) {
  return page.evaluate(async ([pa, pb, r, hide, scale]) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = 'data:image/png;base64,' + b64;
      await img.decode();
      const c = new OffscreenCanvas(img.width, img.height);
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      return g.getImageData(0, 0, img.width, img.height);
    };
    const [x, y] = await Promise.all([pixels(pa), pixels(pb)]);
    if (x.width !== y.width || x.height !== y.height) return {mean: 255, share: 0};
    const hidden = (px, py) => hide.some((m) => px >= m.x * scale && px < (m.x + m.width) * scale &&
                                               py >= m.y * scale && py < (m.y + m.height) * scale);
    const x0 = Math.max(0, Math.floor(r.x * scale)), y0 = Math.max(0, Math.floor(r.y * scale));
    const x1 = Math.min(x.width, Math.ceil((r.x + r.width) * scale));
    const y1 = Math.min(x.height, Math.ceil((r.y + r.height) * scale));
    let sum = 0, n = 0, all = 0;
    for (let py = y0; py < y1; py++)
      for (let px = x0; px < x1; px++) {
        all++;
        if (hidden(px, py)) continue;
        const i = (py * x.width + px) * 4;
        sum += Math.abs(x.data[i] - y.data[i]) + Math.abs(x.data[i + 1] - y.data[i + 1]) +
               Math.abs(x.data[i + 2] - y.data[i + 2]);
        n += 3;
      }
    return {mean: n ? sum / n : 255, share: all ? n / 3 / all : 0};
  }, [a.toString('base64'), b.toString('base64'), box, masks, PHONE.scale]);
}

// ---- the run ---------------------------------------------------------------------------------

const started = Date.now();
// A line of the run's story, for the report of a failure.
function note(text) {
  console.log(`# ${((Date.now() - started) / 1000).toFixed(1)} s: ${text}`);
}

const steps = [];
async function step(name, fn) {
  const t0 = Date.now();
  await fn();
  steps.push(name);
  console.log(`ok ${steps.length} - ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
}

// A phone held upright, in a context of its own (its own cache, storage and service worker).
async function openPhone(browser) {
  const context = await browser.newContext({viewport: {width: PHONE.width, height: PHONE.height},
                                            deviceScaleFactor: PHONE.scale, isMobile: true, hasTouch: true});
  // Headless Chromium lets any page play sound; a phone's browser does not until the player has
  // touched the page (the end of a touch, a click or a key). The same rule, in front of the real
  // Web Audio context. And a vibration motor that keeps what it was asked.
  await context.addInitScript(() => {
    window.__vibrations = [];
    // The page asks to keep its storage: the asks, as the browser got them.
    window.__persistAsks = 0;
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.__persistAsks++; return persist(); };
    }
    Object.defineProperty(navigator, 'vibrate', {configurable: true,
                                                 value: (ms) => { window.__vibrations.push(ms); return true; }});
    const Real = window.AudioContext;
    if (!Real) return;
    let touched = false;
    for (const type of ['touchend', 'pointerup', 'mousedown', 'keydown', 'click'])
      window.addEventListener(type, (e) => { if (e.isTrusted) touched = true; }, true);
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        super.suspend();
      }
      resume() {
        if (!touched) return Promise.reject(new DOMException('no touch yet', 'NotAllowedError'));
        return super.resume();
      }
    };
  });
  return context;
}

// A mid-range phone on its network (Chromium's DevTools protocol): 9 Mbit/s down, 60 ms round
// trip, the processor 4 times slower.
const PROFILE = {latency: 60, downloadThroughput: 9e6 / 8, uploadThroughput: 3e6 / 8, cpuSlowdown: 4};
// What a player on that phone should wait at most, and the downloads.
const TARGET = {firstPicture: 1.5, mainScreen: 4.5, bytesBeforeMain: 2e6, bytesAll: 3.5e6};

// From a cold start under the profile: when the first picture and the main screen come, the
// bytes on the wire until the main screen and in all, how long the loading screen shows before
// the map (its own 3 s, or longer if it had to wait for art) and how long a level takes to open.
// Times are reported beside their targets; the bytes are checked (they do not depend on the
// machine's speed).
async function throttledLoad(browser, url) {
  const context = await openPhone(browser);
  const previous = [page, cdp];
  page = await context.newPage();
  cdp = await context.newCDPSession(page);
  const lines = [];
  page.on('console', (m) => lines.push(`${(Date.now() - started) / 1000} ${m.type()}: ${m.text()}`));
  // Every piece that came over the wire, when (the protocol's clock, seconds) and how big; the
  // navigation's request ties that clock to the page's.
  const pieces = [];
  let clockToWall = null;
  cdp.on('Network.requestWillBeSent', (e) => { if (clockToWall === null) clockToWall = e.wallTime - e.timestamp; });
  cdp.on('Network.dataReceived', (e) => pieces.push([e.timestamp, e.encodedDataLength]));
  const onWire = (untilPageSeconds) => {
    const until = untilPageSeconds === undefined ? Infinity : r.timeOrigin / 1000 + untilPageSeconds - clockToWall;
    return pieces.filter(([t]) => t <= until).reduce((a, [, n]) => a + n, 0);
  };
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Network.emulateNetworkConditions', {offline: false, latency: PROFILE.latency,
    downloadThroughput: PROFILE.downloadThroughput, uploadThroughput: PROFILE.uploadThroughput});
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: PROFILE.cpuSlowdown});
  const now = () => page.evaluate(() => performance.now() / 1000);
  const screenNow = async () => page.evaluate(() => (window.vantaro && window.vantaro.ready
    ? window.vantaro.command('frame') : {scene: null}));
  const until = async (what, test, timeoutMs) => waitFor(what, async () => {
    const f = await screenNow();
    return test(f) ? now() : null;
  }, timeoutMs);
  const r = {};
  try {
    // The main screen's moment, to a frame: the page watches for it itself.
    await page.addInitScript(() => {
      const look = () => {
        const v = window.vantaro;
        if (v && v.ready && v.command('frame').scene === 'Main_Scrren') v.mainScreenAt = performance.now();
        else requestAnimationFrame(look);
      };
      requestAnimationFrame(look);
    });
    await step('under a phone\'s network and processor the first picture and the main screen come soon', async () => {
      await page.goto(url);
      await waitFor('the first picture', () => page.evaluate(() => window.vantaro && window.vantaro.firstPictureAt), 60000);
      r.firstPicture = (await page.evaluate(() => window.vantaro.firstPictureAt)) / 1000;
      r.mainScreen = (await waitFor('the main screen', () => page.evaluate(() => window.vantaro.mainScreenAt), 60000)) / 1000;
      r.timeOrigin = await page.evaluate(() => performance.timeOrigin);
      r.bytesBeforeMain = onWire(r.mainScreen);
      r.downloads = await page.evaluate(() => performance.getEntriesByType('resource').map((e) =>
        [new URL(e.name).pathname, Math.round(e.startTime), Math.round(e.responseEnd)]));
      r.gameReady = (await page.evaluate(() => window.vantaro.readyAt)) / 1000;
      const packs = await page.evaluate(() => window.vantaro.packs());
      r.packsAtMain = Object.keys(packs).filter((k) => packs[k] === 'ready');
      console.log(`# first picture ${r.firstPicture.toFixed(2)} s (target ${TARGET.firstPicture} s), main screen ` +
                  `${r.mainScreen.toFixed(2)} s (target ${TARGET.mainScreen} s), ${(r.bytesBeforeMain / 1e6).toFixed(2)} MB ` +
                  `before it (at most ${TARGET.bytesBeforeMain / 1e6} MB); packs in by then: ${r.packsAtMain.join(', ')}`);
      if (r.bytesBeforeMain > TARGET.bytesBeforeMain) throw new Error('too much downloaded before the main screen');

    });
    await step('under the profile the loading screen leads to the map on time, the map to a level', async () => {
      await tap((await playButton()).world);
      const loading = await until('the loading screen', (f) => f.scene === 'Loading_Screen', 20000);
      const map = await until('the map', (f) => f.scene === 'Level_Map', 30000);
      r.loadingScreen = map - loading;
      const ring = await settledRing();
      const started = await now();
      await tap(ring.world);
      r.levelOpens = (await until('level 1', (f) => f.scene === 'Play_area' && !f.transition, 30000).catch(async (e) => {
        const why = await page.evaluate(() => window.vantaro.command('frame'));
        throw new Error(e.message + ' ' + JSON.stringify(why));
      })) - started;
      await waitFor('every pack', () => page.evaluate(() => window.vantaro.packsDoneAt), 60000);
      r.allPacks = (await page.evaluate(() => window.vantaro.packsDoneAt)) / 1000;
      r.bytesAll = onWire();
      r.downloads = await page.evaluate(() => performance.getEntriesByType('resource').map((e) =>
        [new URL(e.name).pathname, Math.round(e.startTime), Math.round(e.responseEnd)]));
      // The splash's network is the first screens': the other packs start once its bar is full.
      const early = r.downloads.filter(([file, start]) => /^\/packs\//.test(file) && !/\/(launch|main)-/.test(file) &&
                                                         start / 1000 < r.firstPicture + 3);
      if (early.length) throw new Error('packs fetched during the splash: ' + JSON.stringify(early));
      console.log(`# loading screen ${r.loadingScreen.toFixed(2)} s (its own 3 s), level 1 open ` +
                  `${r.levelOpens.toFixed(2)} s after the tap; every pack in after ${r.allPacks.toFixed(2)} s, ` +
                  `${(r.bytesAll / 1e6).toFixed(2)} MB in all (at most ${TARGET.bytesAll / 1e6} MB)`);
      if (r.bytesAll > TARGET.bytesAll) throw new Error('the whole game is more than the budget');
    });
  } finally {
    fs.writeFileSync(path.join(opts.out, 'throttled.json'), JSON.stringify({profile: PROFILE, target: TARGET, measured: r}, null, 1));
    fs.writeFileSync(path.join(opts.out, 'throttled-console.log'), lines.join('\n') + '\n');
  }
  await context.close();
  [page, cdp] = previous;
}

// Packs that come late: the splash waits on its full bar for the main screen's, the loading
// screen for the maps' and the play field's; neither shows a black or broken picture meanwhile.
async function slowPacks(browser, url) {
  const context = await openPhone(browser);
  const previous = [page, cdp];
  page = await context.newPage();
  cdp = await context.newCDPSession(page);
  site.slowPacks = {main: 6000, maps: 15000, play: 15000};
  const mean = screenBrightness;
  const screenIs = async (name) => (await cmd('frame')).scene === name;
  try {
    await step('a main screen pack that comes late keeps the splash on its full bar, then the main screen shows whole', async () => {
      await page.goto(url);
      await waitFor('the game to launch', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
      await page.waitForTimeout(4000);  // the splash's own 3.1 s are over
      if (!(await screenIs('SplashScreen'))) throw new Error('the splash did not wait: ' + (await cmd('frame')).scene);
      const waiting = await mean();
      await page.screenshot({path: path.join(opts.out, 'splash-waiting.png')});
      await onScene('Main_Scrren', 20000);
      await page.waitForTimeout(1500);
      const shown = await mean();
      console.log(`# mean brightness while the splash waited ${waiting.toFixed(0)}, on the main screen ${shown.toFixed(0)}`);
      if (!(waiting > 40 && shown > 40)) throw new Error('a dark screen while waiting or after');
    });
    await step('maps and play field packs that come late keep the loading screen, then the map and level 1 show whole', async () => {
      await tap((await playButton()).world);
      await onScene('Loading_Screen', 5000);
      const entered = await page.evaluate(() => performance.now());
      await waitFor('the loading screen\'s own 3 s', async () => (await page.evaluate(() => performance.now())) - entered > 3800, 10000);
      const packs = await page.evaluate(() => window.vantaro.packs());
      if (packs.maps !== 'ready' && !(await screenIs('Loading_Screen'))) throw new Error('the loading screen did not wait for the map');
      if (packs.maps !== 'ready') {
        await page.screenshot({path: path.join(opts.out, 'loading-waiting.png')});
        console.log('# the loading screen waits on its full bar for the maps');
      }
      await onScene('Level_Map', 30000);
      await tap((await settledRing()).world);
      await onScene('Play_area', 20000);
      await page.waitForTimeout(1000);
      await page.screenshot({path: path.join(opts.out, 'slow-play.png')});
      const broken = (await cmd('log')).log.filter((l) => /missing image|placeholder|could not be decoded/.test(l));
      if (broken.length) throw new Error('pictures missing after the waits: ' + broken.join('; '));
    });
  } finally {
    site.slowPacks = {};
  }
  await context.close();
  [page, cdp] = previous;
}

// A browser without WebAssembly is told so, and downloads nothing of the program.
async function tooOld(browser, url) {
  const context = await openPhone(browser);
  await context.addInitScript(() => { delete window.WebAssembly; });
  const p = await context.newPage();
  const asked = [];
  p.on('request', (r) => asked.push(new URL(r.url()).pathname));
  await step('a browser without WebAssembly reads that it is too old, and fetches no program', async () => {
    await p.goto(url);
    await p.waitForTimeout(1000);
    const text = await p.evaluate(() => document.getElementById('status').innerText.trim());
    if (text !== 'This browser is too old to run the game') throw new Error('the page says: ' + text);
    // The preload of the page's head may have started; the program's script never runs.
    if (asked.includes('/packs.json') || await p.evaluate(() => !!document.querySelector('script[src="vantaro.js"]')))
      throw new Error('the page went on loading the game: ' + asked.join(', '));
  });
  await context.close();
}

// Two tabs of one browser: the second waits while the first plays, and writes nothing.
async function twoTabs(browser, url) {
  const context = await openPhone(browser);
  const previous = [page, cdp];
  const open = async () => {
    page = await context.newPage();
    cdp = await context.newCDPSession(page);
    await page.goto(url);
    return page;
  };
  const use = async (p) => {
    page = p;
    cdp = await context.newCDPSession(p);
  };
  const stored = () => page.evaluate(() => window.localStorage.getItem('vantaro.preferences'));
  const launched = () => waitFor('the game to launch', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
  const waiting = async (p) => {
    await waitFor('the notice of the other tab', () => p.evaluate(() => window.vantaro.elsewhere === true), 10000);
    return p.evaluate(() => ({
      text: document.getElementById('elsewhere').innerText,
      shown: getComputedStyle(document.getElementById('elsewhere')).display !== 'none',
      ready: window.vantaro.ready,
      program: !!document.querySelector('script[src="vantaro.js"]'),
    }));
  };
  let tabA, coins, spun;
  await step('tab A spins the wheel: coins won, the spin spent and stored', async () => {
    tabA = await open();
    await launched();
    await onScene('Main_Scrren', 20000);
    let before = null;
    const spin = await waitFor('the spin button to settle', async () => {
      const b = (await cmd('find image=Level_Spiner_Front.png')).nodes[0];
      const settled = b && before && b.world[0] === before.world[0] && b.world[1] === before.world[1] && b.world[0] < 640;
      before = b;
      if (!settled) await page.waitForTimeout(150);
      return settled ? b : null;
    }, 10000);
    await tap(spin.world);
    await onScene('Daily_Coin', 10000);
    await page.waitForTimeout(500);
    const wheel = (await cmd('find image=Daily_Reword_Spinner_Btn.png')).nodes[0];
    if (!wheel || !wheel.shown) throw new Error('no spin button on the wheel');
    await tap(wheel.world);
    const prefs = await waitFor('the spin to end', async () => {
      const p = await cmd('prefs');
      return p.isSpinEnable && p.isSpinEnable.value === false ? p : null;
    }, 20000);
    coins = prefs.Coin_Total.value;
    if (!(coins > 0)) throw new Error('the spin paid nothing: ' + JSON.stringify(prefs.Coin_Total));
    spun = await stored();
    if (!spun.includes('"isSpinEnable": {"t":"bool","v":false}')) throw new Error('the spent spin is not stored: ' + spun);
    note(`tab A won ${coins} coins`);
  });

  await step('tab B shows "The game is open in another tab", starts nothing and writes nothing', async () => {
    const tabB = await open();
    const b = await waiting(tabB);
    await tabB.screenshot({path: path.join(opts.out, 'other-tab.png')});
    if (!b.shown || !b.text.startsWith('The game is open in another tab') || b.ready || b.program)
      throw new Error('tab B: ' + JSON.stringify(b));
    // A player's touches on it change nothing.
    const [x, y] = [PHONE.width / 2, PHONE.height / 2];
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y, id: 1}]});
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
    await tabB.waitForTimeout(1500);
    if ((await stored()) !== spun) throw new Error('the store changed while tab B waited');
    await tabB.close();
  });

  await step('tab A\'s spin survives tab B and a reload of tab A', async () => {
    await use(tabA);
    await page.reload();
    await launched();
    const prefs = await cmd('prefs');
    if (prefs.Coin_Total.value !== coins || prefs.isSpinEnable.value !== false)
      throw new Error('after the reload: ' + JSON.stringify([prefs.Coin_Total, prefs.isSpinEnable]));
    if ((await cmd('state')).Coin_Total !== coins) throw new Error('the game shows other coins');
    await onScene('Main_Scrren', 20000);
  });

  await step('once tab A closes, the waiting tab reads the store afresh and plays on from it', async () => {
    const tabB = await open();
    await waiting(tabB);
    await tabA.close();
    await use(tabB);
    await launched();
    const prefs = await cmd('prefs');
    if (prefs.Coin_Total.value !== coins || prefs.isSpinEnable.value !== false)
      throw new Error('tab B after tab A closed: ' + JSON.stringify([prefs.Coin_Total, prefs.isSpinEnable]));
    await onScene('Main_Scrren', 20000);
    if (await page.evaluate(() => getComputedStyle(document.getElementById('elsewhere')).display !== 'none'))
      throw new Error('the notice stays over the game');
    await page.screenshot({path: path.join(opts.out, 'other-tab-plays.png')});
  });
  await context.close();
  [page, cdp] = previous;
}

// A new build on a server with ordinary caching headers (Python's http.server: Last-Modified, no
// Cache-Control), its files a month old: the browser may keep them for days without asking. The
// page must still run the new build by its second load after the server has it.
async function ordinaryCaching(browser) {
  const {execFileSync, spawn} = require('child_process');
  const root = path.join(opts.out, 'caching');
  fs.rmSync(root, {recursive: true, force: true});
  const [a, b, current] = ['a', 'b', 'current'].map((n) => path.join(root, n));
  fs.mkdirSync(root, {recursive: true});
  fs.cpSync(opts.site, a, {recursive: true});
  fs.cpSync(opts.site, b, {recursive: true});
  // The next build: another program (marked), and a pack of another content under a new name.
  fs.appendFileSync(path.join(b, 'vantaro.js'), '\nwindow.vantaroProgram = "next";\n');
  const list = JSON.parse(fs.readFileSync(path.join(b, 'packs.json'), 'utf8'));
  const main = list.packs.find((p) => p.name === 'main');
  const renamed = main.file.replace(/-[0-9a-f]{10}\.pack$/, '-0000000000.pack');
  if (main.gzip) {
    fs.rmSync(path.join(b, main.gzip.file));
    delete main.gzip;
  }
  const bytes = fs.readFileSync(path.join(b, main.file));
  fs.rmSync(path.join(b, main.file));
  fs.writeFileSync(path.join(b, renamed), Buffer.concat([bytes, Buffer.from('next build')]));
  main.file = renamed;
  main.bytes += 'next build'.length;
  fs.writeFileSync(path.join(b, 'packs.json'), JSON.stringify(list, null, 1));
  execFileSync('python3', [path.join(__dirname, '..', '..', 'tools', 'web', 'stamp_site.py'), '--site', b,
                           '--page', path.join(__dirname, '..', '..', 'app', 'web')]);
  const versionOf = (dir) => /const VERSION = '([0-9a-f]+)'/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'))[1];
  const [va, vb] = [versionOf(a), versionOf(b)];
  const age = (dir, days) => {
    const t = Date.now() / 1000 - days * 86400;
    const walk = (d) => fs.readdirSync(d, {withFileTypes: true}).forEach((e) => {
      const f = path.join(d, e.name);
      if (e.isDirectory()) walk(f);
      fs.utimesSync(f, t, t);
    });
    walk(dir);
  };
  age(a, 31);
  age(b, 30);
  const point = (dir) => {
    fs.symlinkSync(dir, current + '.new');
    fs.renameSync(current + '.new', current);
  };
  point(a);
  const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', current],
                       {stdio: ['ignore', 'pipe', 'pipe']});
  const served = [];
  server.stderr.on('data', (d) => served.push(d.toString()));
  try {
    const port = await new Promise((resolve, reject) => {
      server.stdout.on('data', (d) => {
        const m = /port (\d+)/.exec(d.toString());
        if (m) resolve(Number(m[1]));
      });
      server.on('exit', (code) => reject(new Error('http.server ended: ' + code)));
    });
    const url = `http://127.0.0.1:${port}/`;
    const context = await openPhone(browser);
    const previous = [page, cdp];
    page = await context.newPage();
    cdp = await context.newCDPSession(page);
    const program = () => page.evaluate(() => window.vantaroProgram || 'first');
    const launched = () => waitFor('the game to launch', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
    const cacheNames = () => page.evaluate(async () => caches.keys());
    try {
      await step('served with Last-Modified caching, the first build runs and its worker keeps it', async () => {
        const r = await page.goto(url);
        if (r.headers()['cache-control'] || !r.headers()['last-modified']) throw new Error('not ordinary caching: ' + JSON.stringify(r.headers()));
        await launched();
        await waitFor('the worker to take the page', () => page.evaluate(() => !!navigator.serviceWorker.controller), 60000);
        await waitFor('its cache', async () => (await cacheNames()).includes('vantaro-' + va), 30000);
        if ((await program()) !== 'first') throw new Error('which program?');
      });
      await step('a new build on the server runs by the second load, with its own packs', async () => {
        point(b);
        await page.reload();
        await launched();
        note(`first load after the new build: the ${await program()} program`);
        await waitFor('the new build\'s worker and cache', async () => {
          const names = await cacheNames();
          const active = await page.evaluate(async () => {
            const reg = await navigator.serviceWorker.getRegistration();
            return reg && reg.active && !reg.installing && !reg.waiting ? reg.active.state : null;
          });
          return names.includes('vantaro-' + vb) && active === 'activated';
        }, 60000);
        await page.reload();
        await launched();
        if ((await program()) !== 'next') throw new Error('the second load still runs the old program');
        const packs = await page.evaluate(() => Module.vantaroPacks.list.map((p) => p.file));
        if (!packs.includes(renamed)) throw new Error('the old pack list: ' + packs.join(', '));
        await onScene('Main_Scrren', 20000);
        await waitFor('every pack of the new build', () => page.evaluate(() => window.vantaro.packsDoneAt), 30000);
        const missing = (await takeLog()).filter((l) => /missing|placeholder|cannot/.test(l));
        if (missing.length) throw new Error('the new build missed: ' + missing.join('; '));
        // The cache of the new build holds the new build only: no file of the old one under its names.
        const cached = await page.evaluate(async (v) => {
          const c = await caches.open('vantaro-' + v);
          const js = await (await c.match('vantaro.js')).text();
          return {next: js.includes('window.vantaroProgram = "next"'), files: (await c.keys()).map((r) => new URL(r.url).pathname)};
        }, vb);
        if (!cached.next || !cached.files.includes('/' + renamed)) throw new Error('the new cache: ' + JSON.stringify(cached.files));
      });
    } finally {
      await context.close();
      [page, cdp] = previous;
    }
  } finally {
    server.kill();
    fs.writeFileSync(path.join(opts.out, 'caching-server.log'), served.join(''));
  }
}

async function main() {
  fs.mkdirSync(opts.out, {recursive: true});
  const server = await serve(opts.site, opts.probe);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                '--disable-component-update', '--no-first-run'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args});
  let failed = null;
  try {
    // E2E_ONLY=part,part... runs only those parts (throttled and slow are run together).
    const only = (process.env.E2E_ONLY || '').split(',').filter(Boolean);
    const wants = (part) => !only.length || only.includes(part);
    if (wants('throttled') || wants('slow')) {
      await throttledLoad(browser, url);
      await slowPacks(browser, url);
    }
    // The benchmark (tests/web/bench.js): first pictures and openings under the phone's profile.
    if (wants('bench') && process.env.E2E_BENCH !== '0') {
      await bench.run({browser, url, out: opts.out, started, PROFILE, openPhone, step, waitFor, cmd, tap, playButton,
                       settledRing,
                       use: (p, c) => { const before = [page, cdp]; [page, cdp] = [p, c]; return () => { [page, cdp] = before; }; }});
    }
    if (wants('tooold')) await tooOld(browser, url);
    if (wants('tabs')) await twoTabs(browser, url);
    if (wants('caching')) await ordinaryCaching(browser);
    if (!wants('play')) return;
    const context = await openPhone(browser);
    page = await context.newPage();
    page.on('console', (m) => consoleLines.push({type: m.type(), text: m.text()}));
    page.on('pageerror', (e) => consoleLines.push({type: 'error', text: 'page error: ' + e.message}));
    cdp = await context.newCDPSession(page);
    await run(url, context);
  } catch (e) {
    failed = e;
    try { await page.screenshot({path: path.join(opts.out, 'failure.png')}); } catch (ignored) {}
    try { await takeLog(); } catch (ignored) {}
    try { fs.writeFileSync(path.join(opts.out, 'failure-dump.json'), JSON.stringify(await cmd('dump'), null, 1)); } catch (ignored) {}
  } finally {
    fs.writeFileSync(path.join(opts.out, 'console.log'), consoleLines.map((l) => `${l.type}: ${l.text}`).join('\n') + '\n');
    fs.writeFileSync(path.join(opts.out, 'game.log'), gameLog.join('\n') + '\n');
    await browser.close();
    server.close();
  }
  if (failed) {
    console.log(`not ok ${steps.length + 1} - ${failed.message}`);
    console.log(`(screenshot ${path.join(opts.out, 'failure.png')}; browser console and game log beside it)`);
    console.log(`${steps.length} passed, 1 failed`);
    process.exit(1);
  }
  console.log(`${steps.length} passed, 0 failed`);
}

async function run(url, context) {
  await step('the page loads at a phone size and the game launches', async () => {
    await page.goto(url);
    await waitFor('the game to launch', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
    const f = await cmd('frame');
    // The canvas's pixel size is the frame size the launch lays out for.
    if (f.frameSize[0] !== PHONE.width * PHONE.scale || f.frameSize[1] !== PHONE.height * PHONE.scale)
      throw new Error('frame size ' + f.frameSize + ', not the phone screen in pixels');
    const s = await cmd('state');
    if (s.ViewResolutionSize[0] !== 640 || Math.abs(s.ViewResolutionSize[1] - 1385.03) > 0.1 ||
        s.LongdeviceScaleYDiff !== 45)
      throw new Error('tall-screen layout expected, got ' + JSON.stringify(s.ViewResolutionSize));
    const audio = await page.evaluate(() => window.vantaro.audioState());
    if (audio !== 'suspended') throw new Error(`sound before any touch: the audio context is ${audio}`);
  });

  let play;
  await step('the main screen comes after the splash', async () => {
    await onScene('Main_Scrren', 20000);
    play = await playButton();
    const prefs = await cmd('prefs');
    if (!prefs.Level_Number || prefs.Level_Number.value !== 1) throw new Error('a fresh install starts at level 1');
  });

  await step('a tap on play starts the sound and leads through the loading screen to the map', async () => {
    await tap(play.world);
    await waitFor('the audio context to run after the first touch',
                  async () => (await page.evaluate(() => window.vantaro.audioState())) === 'running', 5000);
    const audio = await cmd('audio');
    if (audio.music !== 'bg_music.mp3') throw new Error('no background music: ' + JSON.stringify(audio));
    await onScene('Loading_Screen', 5000);
    await onScene('Level_Map', 15000);
    // The loading screen's interstitial covers the map for a while.
    await waitFor('the test advert to close', async () => (await cmd('find class=TestAdvert')).nodes.length === 0, 20000);
  });

  await step('the ring on level 1 starts level 1', async () => {
    const ring = (await cmd('find name=Level_Ring')).nodes[0];
    if (!ring || ring.color.join(',') !== '0,255,0') throw new Error('no green ring on the map');
    await tap(ring.world);
    await onScene('Play_area', 15000);
    const s = await cmd('state');
    if (s.Which_Level !== 1) throw new Error('Which_Level ' + s.Which_Level);
  });

  // The pictures: a plane rolling on its runway, and the same spot once it has landed. Clouds,
  // coins and other planes drift over the field: what of theirs the scene tree puts over the
  // spot in either picture is left out of the comparison.
  const shots = {busy: null, after: null, box: null, masks: [], seen: null};
  let total = 0, landedSoFar = 0;

  async function counter() {
    const labels = (await cmd('find type=Label')).nodes.map((n) => n.text || '');
    const c = labels.find((t) => /^\d+ \/ \d+$/.test(t));
    return c ? c.split(' / ').map(Number) : null;
  }

  // Steers one plane onto its runway; false when the line missed (the plane stays free).
  async function steer(plane, targets, before) {
    // A lock shows as one more greyed plane, counting those that landed meanwhile.
    const greyBefore = before.planes.filter(grey).length + ((await counter()) || [0])[0];
    // Where it is now, by a quick look at planes of its image alone: it flies on meanwhile.
    const now = (await cmd(`find image=${plane.image}`)).nodes
      .filter((n) => n.scale[0] > 0.9)
      .sort((a, b) => Math.hypot(a.world[0] - plane.world[0], a.world[1] - plane.world[1]) -
                      Math.hypot(b.world[0] - plane.world[0], b.world[1] - plane.world[1]))[0];
    await drawLine((now || plane).world, targets[plane.tag].world);
    const f = field((await scene()).nodes);
    const locked = f.planes.filter(grey).length + ((await counter()) || [0])[0] > greyBefore;
    note(`${locked ? 'steered' : 'missed'} a plane at ${plane.world.map(Math.round)} to runway ${plane.tag}` +
         ` [dots ${f.dots.length}, rot ${plane.rot}, bbox ${plane.bbox.map(Math.round)}]` +
         ` (${f.planes.filter((p) => p.scale[0] > 0).length} in the air)`);
    return locked;
  }

  // While a locked plane rolls down the upper half of its runway: the picture with it.
  async function shootRolling() {
    const f = field((await scene()).nodes);
    const runway = f.runways[0].bbox;
    const on = (p) => grey(p) && p.world[0] > runway[0] && p.world[0] < runway[0] + runway[2] &&
                      p.world[1] > runway[1] + runway[3] / 2 && p.world[1] < runway[1] + runway[3];
    if (!f.planes.some(on)) return false;
    const {nodes, picture} = await still();
    const p = field(nodes).planes.find(on);
    if (!p) return false;
    shots.busy = picture;
    shots.box = p.bbox;
    shots.masks = movers(nodes, p);
    fs.writeFileSync(path.join(opts.out, 'runway-plane.png'), picture);
    return true;
  }

  // Once that plane has landed: the same spot without it, with enough of it in plain view.
  async function shootEmptied() {
    const {nodes, picture} = await still();
    const masks = [...shots.masks, ...movers(nodes, null)];
    const hide = await Promise.all(masks.filter((m) => overlaps(m, shots.box)).map(clipOf));
    const d = await difference(shots.busy, picture, await clipOf(shots.box), hide);
    if (d.share < 0.5) return false;
    shots.after = picture;
    shots.seen = d;
    fs.writeFileSync(path.join(opts.out, 'runway-after.png'), picture);
    return true;
  }

  // Lands the planes of the level; 'won' once the result says so, 'crashed' when two planes
  // met first (planes nobody steers fly where they like, so that can happen to a player too).
  async function landAll(timeoutMs) {
    const end = Date.now() + timeoutMs;
    let rolling = false;
    landedSoFar = 0;
    if (!shots.after) shots.busy = null;  // a plane that crashed before landing gave no pair
    while (Date.now() < end) {
      const log = await takeLog();
      if (log.includes('View_Complate(2)')) {
        crashes++;
        buzzes = await page.evaluate(() => window.__vibrations.slice());
        const f = field((await scene()).nodes);
        if (f) note('planes at the crash: ' + f.planes.filter((p) => p.scale[0] > 0)
          .map((p) => `${p.world.map(Math.round)} ${p.color.join(',') === '255,255,255' ? 'free' : 'steered'}`).join('; '));
        return 'crashed';
      }
      if (log.includes('View_Complate(1)')) return 'won';
      const c = await counter();
      if (c) {
        total = c[1];
        if (c[0] > landedSoFar) {
          landedSoFar = c[0];
          note(`landed ${c[0]} / ${c[1]}`);
          if (rolling && !shots.after) {
            for (let i = 0; i < 24 && !(await shootEmptied()); i++) await page.waitForTimeout(250);
            if (!shots.after) shots.busy = null;  // no clean look at the spot this time: try the next plane
          }
          rolling = false;
        }
      }
      const f = field((await scene()).nodes);
      if (!f) { await page.waitForTimeout(100); continue; }
      if (!shots.after && !shots.busy && (await shootRolling())) rolling = true;
      // A new line only once every greyed plane has passed its runway's start: two lines into one
      // target meet there.
      const passed = (p) => {
        const t = f.targets[p.tag];
        return t && p.world[1] < t.world[1] - 40 && Math.abs(p.world[0] - t.world[0]) < 60;
      };
      const hold = f.planes.filter(grey).some((p) => !passed(p));
      const plane = hold ? null : f.planes.find((p) => steerable(p, f));
      if (plane && f.targets[plane.tag] && (await steer(plane, f.targets, f))) {
        if (opts.shot && !fs.existsSync(opts.shot)) await page.screenshot({path: opts.shot});
        continue;
      }
      await page.waitForTimeout(50);
    }
    throw new Error(`timed out with ${landedSoFar} of ${total} planes landed`);
  }

  let firstLanding = null, crashes = 0, buzzes = [];
  await step('planes dragged onto the runway land, the counter counts them, and level 1 is won', async () => {
    const f = field((await scene()).nodes);
    if (!f || f.runways.length !== 1 || !f.targets[1]) throw new Error('level 1 has one runway with its target');
    if (opts.shot && fs.existsSync(opts.shot)) fs.unlinkSync(opts.shot);
    let outcome = null;
    for (let attempt = 1; attempt <= 6 && outcome !== 'won'; attempt++) {
      if (outcome === 'crashed') {
        note('two planes crashed: the failed popup, and RETRY');
        // The popup grows in from nothing: the button is ready once it has stopped moving.
        let last = null;
        const retry = await waitFor('the retry button', async () => {
          const b = (await cmd('find image=View_Btn_4.png')).nodes.find((n) => n.shown);
          const still = b && last && b.world[0] === last.world[0] && b.world[1] === last.world[1] &&
                        b.scale[0] === last.scale[0];
          last = b;
          if (!still) await page.waitForTimeout(200);
          return still ? b : null;
        }, 10000);
        await page.waitForTimeout(1000);  // the popup's touch lock
        await tap(retry.world);
        await waitFor('level 1 again', async () => {
          const c = await counter();
          const s = await scene();
          return s.name === 'Play_area' && !s.transition && c && c[0] === 0;
        }, 15000);
      }
      outcome = await landAll(120000);
      if (landedSoFar >= 1 && !firstLanding) firstLanding = {landed: landedSoFar, total};
    }
    if (outcome !== 'won') throw new Error('six attempts at level 1 ended in crashes');
    // The sound is on: a crash buzzes the phone once, briefly.
    if (crashes && buzzes.length !== crashes) throw new Error(`${crashes} crashes, vibrations ${JSON.stringify(buzzes)}`);
    if (crashes) console.log(`# ${crashes} crash(es), each with a ${buzzes[0]} ms vibration`);
    if (!firstLanding) throw new Error('no landing was counted');
    const labels = (await cmd('find type=Label')).nodes.map((n) => n.text);
    if (!labels.includes(`${total} / ${total}`)) throw new Error('the counter does not read all planes landed');
    const landed = field((await scene()).nodes).planes.filter((p) => p.scale[0] === 0 && p.world[0] >= 9000);
    if (landed.length < 1) throw new Error('no landed plane is parked off the field');
    const prefs = await cmd('prefs');
    if (prefs.Level_Number.value !== 2) throw new Error('the next level is not stored: ' + JSON.stringify(prefs.Level_Number));
    await page.screenshot({path: path.join(opts.out, 'won.png')});
  });

  await step('the screenshots show a plane on its runway, and the spot without it once it landed', async () => {
    if (!shots.busy || !shots.after) throw new Error('no clear look at a rolling plane and its spot afterwards');
    const d = shots.seen;
    console.log(`# the spot with the plane against the spot after the landing: ${d.mean.toFixed(1)} per channel ` +
                `over ${Math.round(d.share * 100)}% of it`);
    if (!(d.mean > 3)) throw new Error('the pictures do not show the plane on the runway and then gone');
  });

  await step('after a reload the stored progress is still there', async () => {
    const stored = await page.evaluate(() => window.localStorage.getItem('vantaro.preferences'));
    if (!stored || !stored.includes('"Level_Number"')) throw new Error('nothing in the local storage');
    await page.reload();
    await waitFor('the game to launch again', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
    const prefs = await cmd('prefs');
    if (prefs.Level_Number.value !== 2) throw new Error('Level_Number after the reload: ' + JSON.stringify(prefs.Level_Number));
    const s = await cmd('state');
    if (s.Which_Level !== 2) throw new Error('Which_Level after the reload: ' + s.Which_Level);
    await onScene('Main_Scrren', 20000);
  });

  await step('a mouse click works as a tap', async () => {
    const [x, y] = await toPage((await playButton()).world);
    await page.mouse.click(x, y);
    await onScene('Loading_Screen', 5000);
  });

  await step('a hidden tab pauses the game and a shown one resumes it', async () => {
    await setHidden(true);
    const f0 = await cmd('frame');
    await page.waitForTimeout(500);
    const f1 = await cmd('frame');
    const a = await cmd('audio');
    if (f0.loopRunning || f1.frames !== f0.frames) throw new Error('the game ran on in a hidden tab');
    if (a.musicVolume !== 0 || a.effectsVolume !== 0) throw new Error('sound on in a hidden tab');
    if ((await page.evaluate(() => window.vantaro.audioState())) !== 'suspended')
      throw new Error('the audio context runs on in a hidden tab');
    await setHidden(false);
    await page.waitForTimeout(300);
    const f2 = await cmd('frame');
    if (!f2.loopRunning || f2.frames <= f1.frames) throw new Error('the game did not come back');
    if (Math.abs((await cmd('audio')).musicVolume - 0.6) > 1e-6) throw new Error('the music did not come back');
  });

  await step('a lost WebGL context comes back and the game draws again', async () => {
    const brightness = screenBrightness;
    // The same picture before and after: no advert over it, no fade going on.
    await waitFor('the test advert to close', async () => (await cmd('find class=TestAdvert')).nodes.length === 0, 20000);
    await waitFor('a still screen', async () => !(await cmd('frame')).transition, 10000);
    const lit = await brightness();
    // The test's own hold on the context: WEBGL_lose_context takes it away and gives it back.
    await page.evaluate(() => {
      window.__vantaroLose = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.__vantaroLose.loseContext();
    });
    await waitFor('the loss to be noticed', async () => (await takeLog()).some((l) => l.includes('took the context away')), 5000);
    const f0 = await cmd('frame');
    await page.waitForTimeout(300);
    if ((await cmd('frame')).frames !== f0.frames) throw new Error('the game ran on without a context');
    await page.evaluate(() => window.__vantaroLose.restoreContext());
    await waitFor('the context to come back', async () => (await takeLog()).some((l) => l.includes('the context is back')), 5000);
    await page.waitForTimeout(500);
    if ((await cmd('frame')).frames <= f0.frames) throw new Error('the game did not go on');
    // The loading screen may have shown its advert meanwhile: the picture after it is compared.
    await waitFor('the test advert to close', async () => (await cmd('find class=TestAdvert')).nodes.length === 0, 20000);
    await waitFor('a still screen', async () => !(await cmd('frame')).transition, 10000);
    const again = await brightness();
    console.log(`# mean brightness ${lit.toFixed(0)} before the loss, ${again.toFixed(0)} after it came back`);
    if (!(again > 40 && Math.abs(again - lit) < 25)) throw new Error('the screen is not drawn again after the context came back');
    await page.screenshot({path: path.join(opts.out, 'context-back.png')});
  });

  await step('each unreadable stored copy is kept aside under the next number, and the game goes on', async () => {
    const broken = '{"format": "vantaro-prefs", "val';
    // One bad entry among good ones: the rest loads, and the copy as it was is kept too.
    const partly = '{"format": "vantaro-prefs", "version": 1, "values": {\n' +
                   '"Coin_Total": {"t":"int","v":777},\n"Level_Number": {"t":"int","v":40},\n' +
                   '"isGameLaunchFirstTime": {"t":"bool","v":true},\n"Total_Score": {"t":"int","v":"x"}\n}}';
    const cases = [
      // [the stored text, the copy's key, the log line, the level after it]
      [broken, 'vantaro.preferences.corrupt-1', 'is corrupt', 1],
      [broken, 'vantaro.preferences.corrupt-2', 'is corrupt', 1],
      [partly, 'vantaro.preferences.corrupt-3', 'unreadable entries', 40],
    ];
    for (const [text, key, line, level] of cases) {
      await page.evaluate((t) => window.localStorage.setItem('vantaro.preferences', t), text);
      await page.reload();
      await waitFor('the game to launch again', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
      const log = await takeLog();
      if (!log.some((l) => l.includes(line))) throw new Error(`no log line "${line}" for ${key}`);
      if (!log.some((l) => l.includes(`kept in the browser as '${key}'`))) throw new Error('no log line naming ' + key);
      const aside = await page.evaluate((k) => window.localStorage.getItem(k), key);
      if (aside !== text) throw new Error(`the copy under ${key}: ${aside}`);
      const prefs = await cmd('prefs');
      if (prefs.Level_Number.value !== level) throw new Error(`${key}: level ${JSON.stringify(prefs.Level_Number)}`);
      const stored = await page.evaluate(() => window.localStorage.getItem('vantaro.preferences'));
      if (!stored || !stored.includes('"isGameLaunchFirstTime"')) throw new Error('the store is not saved again');
    }
    // The earlier copies are still there, each as it was.
    const first = await page.evaluate(() => window.localStorage.getItem('vantaro.preferences.corrupt-1'));
    if (first !== broken) throw new Error('the first copy was overwritten: ' + first);
    if ((await cmd('prefs')).Coin_Total.value !== 777) throw new Error('the good entries were not kept');
    await page.evaluate(() => window.localStorage.removeItem('vantaro.preferences'));
    await page.reload();
    await waitFor('the game to launch afresh', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
  });

  await step('engine log lines reach the console at their level', async () => {
    const line = (text) => consoleLines.find((l) => l.text.includes(text));
    const info = line('canvas 780x1688 pixels');
    const warning = line('WebGL: the browser took the context away');
    const corrupt = line('is corrupt');
    if (!corrupt || corrupt.type !== 'warning') throw new Error('the corrupt store\'s line as ' + JSON.stringify(corrupt));
    if (!info || info.type !== 'info') throw new Error('an engine line as ' + JSON.stringify(info));
    if (!warning || warning.type !== 'warning') throw new Error('an engine warning as ' + JSON.stringify(warning));
  });

  await step('held sideways the phone shows "turn your phone upright" and the game waits', async () => {
    await page.setViewportSize({width: PHONE.height, height: PHONE.width});
    await waitFor('the notice', () => page.evaluate(() => window.vantaro.sideways), 5000);
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('upright')).display);
    const f0 = await cmd('frame');
    await page.waitForTimeout(400);
    const f1 = await cmd('frame');
    await page.screenshot({path: path.join(opts.out, 'sideways.png')});
    if (shown === 'none' || f0.loopRunning || f1.frames !== f0.frames) throw new Error('the game ran on held sideways');
    await page.setViewportSize({width: PHONE.width, height: PHONE.height});
    await waitFor('the notice to go', () => page.evaluate(() => !window.vantaro.sideways), 5000);
    await page.waitForTimeout(300);
    if (!(await cmd('frame')).loopRunning) throw new Error('the game did not go on held upright');
  });

  await step('the web app manifest names the game, its icons (maskable too), portrait and full screen', async () => {
    const m = await page.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const r = await fetch(link.href);
      const j = await r.json();
      const sizes = await Promise.all(j.icons.map(async (i) => {
        const img = new Image();
        img.src = new URL(i.src, link.href).href;
        await img.decode();
        return [img.naturalWidth, img.naturalHeight];
      }));
      const shotSizes = await Promise.all((j.screenshots || []).map(async (i) => {
        const img = new Image();
        img.src = new URL(i.src, link.href).href;
        await img.decode();
        return [img.naturalWidth, img.naturalHeight];
      }));
      return {j, sizes, shotSizes};
    });
    const j = m.j;
    for (const k of ['name', 'short_name', 'start_url', 'theme_color', 'background_color'])
      if (typeof j[k] !== 'string' || !j[k]) throw new Error('manifest without ' + k);
    if (!['standalone', 'fullscreen'].includes(j.display) || j.orientation !== 'portrait')
      throw new Error(`display ${j.display}, orientation ${j.orientation}`);
    const has = (size, purpose) => j.icons.some((i, n) => i.sizes === `${size}x${size}` && (i.purpose || 'any').split(' ').includes(purpose) &&
                                               m.sizes[n][0] === size && m.sizes[n][1] === size);
    if (!has(192, 'any') || !has(512, 'any') || !(has(192, 'maskable') || has(512, 'maskable')))
      throw new Error('icons: ' + JSON.stringify(j.icons) + ' ' + JSON.stringify(m.sizes));
    // Screenshots for the install sheet: upright phone pictures, each of the size it claims.
    const shots = j.screenshots || [];
    if (shots.length < 2 || shots.some((x, n) => x.form_factor !== 'narrow' || !x.label ||
                                               x.sizes !== `${m.shotSizes[n][0]}x${m.shotSizes[n][1]}` ||
                                               m.shotSizes[n][1] <= m.shotSizes[n][0]))
      throw new Error('screenshots: ' + JSON.stringify(shots) + ' ' + JSON.stringify(m.shotSizes));
    const about = await page.evaluate(() => ({
      lang: document.documentElement.lang,
      description: (document.querySelector('meta[name=description]') || {}).content || '',
      label: document.getElementById('canvas').getAttribute('aria-label') || '',
    }));
    if (about.lang !== 'en' || about.description.length < 50 || !about.label) throw new Error('the page: ' + JSON.stringify(about));
  });

  let version = null;
  await step('the service worker keeps this build, every pack of it, in a cache of its version', async () => {
    // Every pack first, then the whole build fetched again and checked: slow on a loaded machine.
    await waitFor('the service worker to take the page', () => page.evaluate(() => !!navigator.serviceWorker.controller), 90000);
    const c = await waitFor('the cache filled', () => page.evaluate(async () => {
      const keys = await caches.keys();
      if (keys.length !== 1) return null;
      const cache = await caches.open(keys[0]);
      const have = (await cache.keys()).map((r) => new URL(r.url).pathname);
      return {keys, have};
    }), 30000);
    const packs = JSON.parse(fs.readFileSync(path.join(opts.site, 'packs.json'), 'utf8')).packs;
    const want = ['/', '/index.html', '/vantaro.js', '/vantaro.wasm', '/packs.json', '/manifest.webmanifest',
                  ...packs.map((p) => '/' + (p.gzip ? p.gzip.file : p.file))];
    const missing = want.filter((w) => !c.have.includes(w));
    if (missing.length) throw new Error('not cached: ' + missing.join(', '));
    version = c.keys[0];
    if (!/^vantaro-[0-9a-f]{16}$/.test(version)) throw new Error('cache name ' + version);
    // Once the whole game is in, the page asks the browser to keep its storage.
    await waitFor('every pack', () => page.evaluate(() => window.vantaro.packsDoneAt), 60000);
    const kept = await waitFor('the answer to the page\'s ask to keep its storage',
                               () => page.evaluate(() => typeof window.vantaro.storageKept === 'boolean'), 20000);
    const asks = await page.evaluate(() => window.__persistAsks);
    if (!kept || asks < 1) throw new Error('the page did not ask to keep its storage');
  });

  await step('offline, a reload starts the game and plays it: main screen, map, level 1', async () => {
    await context.setOffline(true);
    try {
      await page.reload();
      await waitFor('the game to launch offline', () => page.evaluate(() => window.vantaro && window.vantaro.ready), 60000);
      await onScene('Main_Scrren', 20000);
      await tap((await playButton()).world);
      await onScene('Level_Map', 20000);
      await tap((await settledRing()).world);
      await onScene('Play_area', 20000);
      await page.screenshot({path: path.join(opts.out, 'offline-play.png')});
      const missing = (await takeLog()).filter((l) => /missing|placeholder|cannot/.test(l));
      if (missing.length) throw new Error('offline, the game missed: ' + missing.join('; '));
    } finally {
      await context.setOffline(false);
    }
  });

  await step('a new build\'s worker caches it beside the build it replaced, and deletes the one before', async () => {
    // The browser looks again while no new worker is on its way (an install that failed is
    // tried again at the next look, as at a player's next start).
    const update = async (next) => {
      site.nextBuild = next;
      return waitFor('the new cache', () => page.evaluate(async (v) => {
        const k = await caches.keys();
        if (k.includes(v)) return k;
        const reg = await navigator.serviceWorker.getRegistration();
        if (!reg.installing && !reg.waiting) await reg.update().catch(() => {});
        return null;
      }, version + next), 60000);
    };
    try {
      // A page still running the replaced build finds its packs in that build's cache.
      const once = await update('next');
      if (once.join() !== [version, version + 'next'].join()) throw new Error('caches after one update: ' + once.join(', '));
      const twice = await waitFor('the oldest cache to go', async () => {
        const k = await update('next2');
        return k.includes(version) ? null : k;
      }, 30000);
      if (twice.join() !== [version + 'next', version + 'next2'].join()) throw new Error('caches after two: ' + twice.join(', '));
    } finally {
      site.nextBuild = '';
    }
  });

  if (opts.probe) {
    await step('the HTTP client fetches through the browser, its completions in later frames', async () => {
      await page.goto(url + 'probe/http_probe.html');
      const r = await waitFor('the probe\'s answers', () => page.evaluate(() => window.httpProbe), 20000);
      const want = (name, cond, what) => {
        if (!r[name] || !cond(r[name])) throw new Error(`${name}: ${what}, got ${JSON.stringify(r[name])}`);
      };
      for (const name of ['get', 'post', 'missing', 'big', 'slow', 'redirect', 'scheme', 'header', 'closed'])
        want(name, (x) => x.completions === 1 && x.laterFrame, 'one completion, in a later frame');
      if (r.pending !== 0) throw new Error('requests still pending: ' + r.pending);
      want('get', (x) => x.ok && x.status === 200 && JSON.parse(x.body).url === '/echo?x=1', 'the echo of a GET');
      want('post', (x) => {
        const e = JSON.parse(x.body);
        return x.ok && e.method === 'POST' && e.body === '{"hello": 1}' && e.probe === 'yes' && e.type === 'application/json';
      }, 'the body and headers sent');
      want('missing', (x) => x.ok && x.status === 404 && x.body === 'nothing here', 'a 404 is an answer');
      want('big', (x) => x.ok && x.truncated && x.body.length === 1000, 'the body cut at the cap');
      want('slow', (x) => !x.ok && x.status === 0 && /timed out/.test(x.error), 'a timeout');
      want('redirect', (x) => !x.ok && /redirect/.test(x.error), 'a redirect is not followed');
      want('scheme', (x) => !x.ok && /only http and https/.test(x.error), 'other schemes refused');
      want('header', (x) => !x.ok && /invalid header/.test(x.error), 'a header with a line break refused');
      want('closed', (x) => !x.ok && x.status === 0 && x.error.length > 0, 'no server there');
    });
  }
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
