// The game's service worker: it keeps every file of one build in a cache named after the build's
// version, so the page starts and plays with no network once it has been loaded. A new build has
// a new version (tools/web/stamp_site.py writes it in): its worker fills its own cache, takes
// over and deletes the caches of older builds.
'use strict';
const VERSION = '@VERSION@';
const CORE = @CORE@;
const CACHE = 'vantaro-' + VERSION;

// The packs as the page loads them: the gzipped copy where the browser can unpack it.
async function packFiles() {
  const r = await fetch('packs.json', {cache: 'no-cache'});
  if (!r.ok) throw new Error('packs.json: HTTP ' + r.status);
  const list = (await r.json()).packs || [];
  const gzip = typeof DecompressionStream === 'function';
  return list.map((p) => (gzip && p.gzip ? p.gzip.file : p.file));
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    await cache.addAll(CORE.concat(await packFiles()));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const key of await caches.keys())
      if (key.startsWith('vantaro-') && key !== CACHE) await caches.delete(key);
    await self.clients.claim();
  })());
});

// This build's files come from its cache; anything else (the ad server, a file of another
// build) from the network as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(request, {ignoreSearch: true});
    return hit || fetch(request);
  })());
});
