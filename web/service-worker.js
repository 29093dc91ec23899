// Keeps the page for use offline: its files are kept when the worker is installed, on the first
// visit, and every request for them is answered from what was kept. Each build of the page names its
// own store, so a new page's worker keeps its files afresh and drops the store of the one before.
const STORE = 'calculators-@PAGE_STORE@';
const FILES = ['manifest.webmanifest', 'icon.svg'];

// The page, by both of its addresses, from one download of it.
async function keep() {
  const store = await caches.open(STORE);
  const page = await fetch('./');
  if (!page.ok) {
    throw new Error(`the page: ${page.status}`);
  }
  await Promise.all([store.put('./', page.clone()), store.put('index.html', page), store.addAll(FILES)]);
}

self.addEventListener('install', (event) => {
  event.waitUntil(keep().then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== STORE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  event.respondWith(caches.match(event.request, { ignoreSearch: true }).then((kept) => kept ?? fetch(event.request)));
});
