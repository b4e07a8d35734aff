// The service worker: after the first visit the game starts with no network. Every file of the
// site is kept in a cache named after this build; a new build brings a new worker, which fills
// its own cache and drops the old one. Requests elsewhere (the remote configuration, links)
// are left to the network, so without one they fail and the game uses its defaults.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
const CACHE = 'castle-pairs-' + BUILD;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('castle-pairs-') && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page is the same whatever its query (?seed=, ?lang=).
  const navigation = request.mode === 'navigate';
  // A language's voices are fetched when it is first chosen and kept from then on, so that
  // it speaks offline too; the others are never loaded.
  const voices = /\/voices\/[A-Z_]+\.pack$/.test(url.pathname);
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(navigation ? './' : request, { ignoreSearch: navigation }).then((hit) => {
      if (hit || !voices) return hit || fetch(request);
      return fetch(request).then((response) => {
        if (response.ok) cache.put(request, response.clone());
        return response;
      });
    })));
});
