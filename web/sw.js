// The service worker: after the first visit the game starts with no network. Every file of the
// site is kept in a cache named after this build; a new build brings a new worker, which fills
// its own cache and drops the old one. Requests elsewhere (the remote configuration, links)
// are left to the network, so without one they fail and the game uses its defaults.
'use strict';
const BUILD = '@BUILD@';
const FILES = @FILES@;
// Each voice pack's length and SHA-256, as the build wrote it.
const VOICES = @VOICES@;
const CACHE = 'castle-pairs-' + BUILD;

// Whether a response holds the pack the build wrote: a captive portal's page or a pack cut
// short is a 200 all the same, and kept, it would leave that language silent for good.
async function isWholePack(code, response) {
  const want = VOICES[code];
  if (!want || !response || response.status !== 200) return false;
  const bytes = await response.clone().arrayBuffer();
  if (bytes.byteLength !== want.size) return false;
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('') === want.sha256;
}

async function voicePack(request, code) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request);
  if (hit) {
    if (await isWholePack(code, hit)) return hit;
    await cache.delete(request);  // damaged where it was kept: fetched again
  }
  const response = await fetch(request);
  if (await isWholePack(code, response)) await cache.put(request, response.clone());
  return response;
}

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
  const voices = url.pathname.match(/\/voices\/([A-Z_]+)\.pack$/);
  if (voices) {
    event.respondWith(voicePack(request, voices[1]));
    return;
  }
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(navigation ? './' : request, { ignoreSearch: navigation }).then((hit) => hit || fetch(request))));
});
