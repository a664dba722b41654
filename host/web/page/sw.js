// The page's service worker: keeps the page's files in a cache named after this build, so that
// once loaded the page plays offline and can be added to a home screen. Only same-origin GETs are
// answered: from the cache first (a navigation by its path, whatever its parameters), else from
// the network, whose answer is kept. A new build has a new name. Its files are fetched from the
// server, never from the browser's HTTP cache (which may hold an older build's); it then waits
// until a page lets it take over (or no page of the old one is open).
// One build per tab: each tab is served all its files from the cache of the build it was opened
// on, also after a newer build has taken over, so that a tab never runs one build's script with
// another's worklet or module. Which build each open tab is on is kept in a cache of its own
// (a later build's worker reads what an earlier one wrote); a build's cache is removed once no
// open tab is on it.
'use strict';

const kCache = 'drelvanomira-@PAGE_VERSION@';
const kTabs = 'drelvanomira:tabs';
// The page's files, as the build lists them.
const kFiles = ['./', ...'@PAGE_FILES@'.split(',')];

const tabKey = (id) => new Request(`tabs/${encodeURIComponent(id)}`);
const tabOf = (request) => decodeURIComponent(new URL(request.url).pathname.split('/').pop());

// The cache of the build the tab `id` is on: this build's for a tab not known.
async function buildOf(id) {
  const kept = id && await (await caches.open(kTabs)).match(tabKey(id));
  const name = kept ? await kept.text() : kCache;
  return await caches.has(name) ? name : kCache;
}
async function setBuild(id, name) {
  if (id) await (await caches.open(kTabs)).put(tabKey(id), new Response(name));
}
// A tab this worker took control of, unless it is known, is on this build: it was opened before
// the worker was there, from the network's files, which this worker keeps.
async function adopt(id) {
  if (!await (await caches.open(kTabs)).match(tabKey(id))) await setBuild(id, kCache);
}

// Forgets the tabs that are closed, and removes the builds' caches no open tab is on. A tab
// being opened (`opening`) is not among the open ones yet: it is kept.
async function tidy(opening) {
  const open = new Set((await self.clients.matchAll({includeUncontrolled: true, type: 'all'}))
      .map((client) => client.id));
  open.add(opening);
  const tabs = await caches.open(kTabs);
  const used = new Set([kCache]);
  for (const key of await tabs.keys()) {
    if (open.has(tabOf(key))) used.add(await (await tabs.match(key)).text());
    else await tabs.delete(key);
  }
  for (const name of await caches.keys())
    if (name.startsWith('drelvanomira-') && !used.has(name)) await caches.delete(name);
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(kCache);
    await cache.addAll(kFiles.map((file) => new Request(file, {cache: 'reload'})));
  })());
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
  // A tab has loaded (the one it replaced has gone): this is when closed tabs are forgotten.
  if (event.data === 'opened') event.waitUntil(adopt(event.source.id).then(() => tidy()));
  // A tab that could not load its files drops the cache it was served from and loads anew.
  if (event.data === 'forget') {
    event.waitUntil((async () => {
      await caches.delete(await buildOf(event.source.id));
      await (await caches.open(kTabs)).delete(tabKey(event.source.id));
      event.source.postMessage('forgotten');
    })());
  }
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const client of await self.clients.matchAll({includeUncontrolled: true}))
      await adopt(client.id);
    await self.clients.claim();
    await tidy();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  const navigation = request.mode === 'navigate';
  event.respondWith((async () => {
    // A navigation opens a tab on this build; anything else comes from its tab's build.
    const name = navigation ? kCache : await buildOf(event.clientId);
    const cache = await caches.open(name);
    const kept = await cache.match(request, {ignoreSearch: navigation});
    if (kept) return kept;
    const response = await fetch(request);
    if (response.ok) await cache.put(request, response.clone());
    return response;
  })());
  if (navigation) {
    const id = event.resultingClientId;
    event.waitUntil(setBuild(id, kCache).then(() => tidy(id)));
  }
});
