// The page's service worker: keeps the page's files in a cache named after this build, so that
// once loaded the page plays offline and can be added to a home screen. Only same-origin GETs are
// answered: from the cache first (a navigation by its path, whatever its parameters), else from
// the network, whose answer is kept. A new build has a new name. Its files are fetched from the
// server, never from the browser's HTTP cache (which may hold an older build's); it then waits
// until the page lets it take over (or no page of the old one is open), and on taking over it
// removes the older builds' caches.
'use strict';

const kCache = 'drelvanomira-@PAGE_VERSION@';
// The page's files, as the build lists them.
const kFiles = ['./', ...'@PAGE_FILES@'.split(',')];

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'reload'})));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('drelvanomira-') && name !== kCache) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(kCache);
    const kept = await cache.match(request, {ignoreSearch: request.mode === 'navigate'});
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  })());
});
