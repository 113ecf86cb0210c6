// The game's service worker: it keeps every file of one build in a cache named after the build's
// version, so the page starts and plays with no network once it has been loaded. A new build has
// a new version (tools/web/stamp_site.py writes it in, with the build's files): its worker fills
// its own cache, takes over, and deletes the caches of builds older than the one it replaced.
'use strict';
const VERSION = '@VERSION@';
// {core: files taken as served, checked: {file: SHA-256}, packs: [{file, sha256, gzip?}]}
const BUILD = @BUILD@;
const CACHE = 'vantaro-' + VERSION;

// The packs as the page loads them: the gzipped copy where the browser can unpack it.
function packFiles() {
  const gzip = typeof DecompressionStream === 'function';
  return BUILD.packs.map((p) => (gzip && p.gzip ? p.gzip : p));
}

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// One file of this build, from the server itself: past the browser's HTTP cache, which may keep an
// older build's file under the same name for days when the server sends no Cache-Control. A file
// whose content is not this build's (a proxy's stale copy, or the server already on a newer build)
// fails the install: the browser tries again at its next update check, and a newer build's worker
// takes over then. Each body is read as it comes (an unread one holds its connection, and the
// browser opens only a few to one server).
async function keep(cache, file, sha256) {
  const response = await fetch(new Request(file, {cache: 'reload'}));
  if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
  const body = await response.arrayBuffer();
  if (sha256 && hex(await crypto.subtle.digest('SHA-256', body)) !== sha256)
    throw new Error(file + ': not the file of build ' + VERSION);
  const type = response.headers.get('Content-Type');
  await cache.put(file, new Response(body, {headers: type ? {'Content-Type': type} : {}}));
}

// A few files at a time, every one or none: a cache is never left with part of a build.
const AT_ONCE = 4;
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const files = BUILD.core.map((f) => [f, BUILD.checked[f]]).concat(packFiles().map((p) => [p.file, p.sha256]));
    const cache = await caches.open(CACHE);
    try {
      let next = 0;
      const worker = async () => {
        while (next < files.length) {
          const [file, sha256] = files[next++];
          await keep(cache, file, sha256);
        }
      };
      await Promise.all(Array.from({length: AT_ONCE}, worker));
    } catch (e) {
      await caches.delete(CACHE);
      throw e;
    }
    await self.skipWaiting();
  })());
});

// The build this one replaces keeps its cache a while: a page still running it (the one that
// found the update) loads its packs from there. Older ones go.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const older = (await caches.keys()).filter((k) => k.startsWith('vantaro-') && k !== CACHE);
    for (const key of older.slice(0, -1)) await caches.delete(key);
    await self.clients.claim();
  })());
});

// This build's files come from its cache, a file of the build before from that one's; anything
// else (the ad server, a file of no cached build) from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const own = await (await caches.open(CACHE)).match(request, {ignoreSearch: true});
    if (own) return own;
    for (const key of await caches.keys()) {
      if (key === CACHE || !key.startsWith('vantaro-')) continue;
      const old = await (await caches.open(key)).match(request, {ignoreSearch: true});
      if (old) return old;
    }
    return fetch(request);
  })());
});
