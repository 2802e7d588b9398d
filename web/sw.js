// The site kept for starting offline. The page's own files are fetched into a
// cache when this worker installs; a program's files when the page first runs
// it, or all of them once the page has stayed open a while (it asks), so that a
// first visit downloads the page and one program only. Everything is served
// from the cache; only what it lacks goes to the network, and a site file that
// comes from there is kept too. Each build writes its own version here, so a
// new build is a new worker, whose cache replaces the old one, keeping again
// the programs the old one kept.
const VERSION = '@QR_SITE_VERSION@';
const PAGE = [@QR_PAGE_FILES@];
const PROGRAMS = { @QR_PROGRAM_FILES@ };
const CACHE = 'quillriddle-' + VERSION;
const SITE = new Set(PAGE.concat(...Object.values(PROGRAMS)));
// Kept when first fetched rather than at install: the icons, which a browser
// asks for when the page is installed to a home screen, and the page under its
// own name, which is served as './'.
const ON_DEMAND = /\.png$|^index\.html$/;
// Kept with the programs rather than at install: the Files dialog's script,
// which the page loads only when the dialog is first opened.
const LATER = ['files.js'];

// The programs whose files a cache of an earlier version holds.
async function keptBefore() {
  const names = new Set();
  for (const key of await caches.keys()) {
    if (!key.startsWith('quillriddle-') || key === CACHE) continue;
    const old = await caches.open(key);
    for (const [name, files] of Object.entries(PROGRAMS)) if (await old.match(files[0])) names.add(name);
  }
  return [...names];
}

// Each program named, fetched unless the cache has it; with all of them, the
// page's later files too.
async function keep(names, later = []) {
  const cache = await caches.open(CACHE);
  const files = later.concat(...names.map((name) => PROGRAMS[name] || []));
  for (const file of files) if (!(await cache.match(file))) await cache.add(file);
}

// The page is fetched at the address it was opened at, which the browser has
// just loaded: asked again, it costs a short "not modified".
async function keepPage(cache) {
  const open = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const here = open.map((c) => new URL(c.url)).find((u) => u.origin === self.location.origin &&
    u.pathname === new URL(self.registration.scope).pathname);
  await cache.add(here ? here.pathname + here.search : './');
  await cache.addAll(PAGE.filter((f) => f !== './' && !ON_DEMAND.test(f) && !LATER.includes(f)));
}

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then(keepPage)
    .then(keptBefore).then(keep).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('quillriddle-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// { keep: NAME } from the page: a program it runs; { keep: '*' }: all of them.
self.addEventListener('message', (event) => {
  const wanted = event.data && event.data.keep;
  if (!wanted) return;
  event.waitUntil((wanted === '*' ? keep(Object.keys(PROGRAMS), LATER) : keep([wanted])).catch(() => {}));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The page's address carries the program chosen (?p=...): one page serves all.
  let name = url.pathname.slice(new URL(self.registration.scope).pathname.length) || './';
  if (name === 'index.html') name = './';
  event.respondWith(caches.match(name, { ignoreSearch: true }).then((hit) => hit || fetch(request).then((response) => {
    if (SITE.has(name) && response.status === 200) {
      const copy = response.clone();
      event.waitUntil(caches.open(CACHE).then((cache) => cache.put(name, copy)));
    }
    return response;
  })));
});
