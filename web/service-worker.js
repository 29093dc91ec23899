// Keeps the page for use offline and brings each new build of it to a returning visitor. The first
// visit keeps the page and its files as the browser has just had them, with no second download. From
// then on every request for one of them is answered at once
// from what was kept, while the worker asks the server for the file afresh, past every HTTP cache: a
// cached copy may count as fresh for days, and a release's files may all bear one time, for which a
// server answers "not modified" to a browser that holds an older build. A page that differs from the
// kept one is kept for the next load, and the page that asks is told that a newer build is ready.
const STORE = 'calculators';
const FILES = ['manifest.webmanifest', 'icon.svg'];
// The page, by both of its addresses.
const PAGE = ['./', 'index.html'];

const fromServer = (url) => fetch(url, { cache: 'no-store' });
const asJustHad = (url) => fetch(url, { cache: 'force-cache' });

async function keepAll() {
  const store = await caches.open(STORE);
  const page = await asJustHad(PAGE[0]);
  if (!page.ok) {
    throw new Error(`the page: ${page.status}`);
  }
  await Promise.all([...PAGE.map((url) => store.put(url, page.clone())),
                     ...FILES.map(async (url) => store.put(url, await asJustHad(url)))]);
}

const sameBytes = async (first, second) => {
  const [a, b] = await Promise.all([first.arrayBuffer(), second.arrayBuffer()]);
  return a.byteLength === b.byteLength && new Uint8Array(a).every((byte, i) => byte === new Uint8Array(b)[i]);
};

// Asks the server for a kept file again and keeps what it answers; tells whether the page changed.
async function refresh(request, kept) {
  const isPage = request.mode === 'navigate' || PAGE.some((url) => new URL(url, self.location).href === request.url);
  const answer = await fromServer(request.url);
  if (!answer.ok || await sameBytes(kept, answer.clone())) {
    return false;
  }
  const store = await caches.open(STORE);
  await Promise.all(isPage ? PAGE.map((url) => store.put(url, answer.clone())) : [store.put(request, answer)]);
  return isPage;
}

// Whether the last load of the page found a newer build, once it knows.
let newerBuild = Promise.resolve(false);

self.addEventListener('install', (event) => {
  event.waitUntil(keepAll().then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== STORE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  const kept = caches.match(event.request, { ignoreSearch: true });
  // Offline, the server answers nothing, and what was kept stays.
  const refreshed = kept.then((copy) => (copy ? refresh(event.request, copy.clone()) : false)).catch(() => false);
  if (event.request.mode === 'navigate') {
    newerBuild = refreshed;
  }
  event.waitUntil(refreshed);
  event.respondWith(kept.then((copy) => copy ?? fetch(event.request)));
});
self.addEventListener('message', (event) => {
  if (event.data === 'newer build?') {
    event.waitUntil(newerBuild.then((newer) => event.source.postMessage(newer ? 'newer build' : 'same build')));
  }
});
