// The site kept for starting offline: every file of it is fetched into a cache
// when this worker installs, and served from there; only what the cache lacks
// goes to the network. Each build writes its own version here, so a new build is
// a new worker, whose cache replaces the old one.
const VERSION = '@QR_SITE_VERSION@';
const FILES = [@QR_SITE_FILES@];
const CACHE = 'quillriddle-' + VERSION;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillriddle-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the program chosen (?p=...): one page serves all.
  event.respondWith(caches.match(request, { ignoreSearch: true }).then((hit) => hit || fetch(request)));
});
