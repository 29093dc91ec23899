// Keeps the page for use offline and brings each new build of it to a returning visitor.
//
// Every build has an id, which build.txt beside the page holds and which the page registers this
// worker under (service-worker.js?build=ID), so that the page of a new build brings a worker of its
// own. The HTTP cache cannot tell builds apart: a copy may count as fresh for days, and a release's
// files may all bear one time, for which a server answers "not modified" to a browser that holds an
// older build. So every load of the page is answered at once from what was kept, while the worker
// asks the server, past every cache, for build.txt alone: a few bytes. Only where it names another
// build are the page and its files fetched, past every cache, and kept with the new id; the page
// that asks is then told that a newer build is ready. The first visit keeps the page and its files as
// the browser has just had them, with no second download.
const STORE = 'calculators';
const BUILD = new URL(self.location.href).searchParams.get('build') ?? '';
const BUILD_FILE = 'build.txt';
// The page, by both of its addresses, and its files.
const PAGE = ['./', 'index.html'];
const FILES = ['manifest.webmanifest', 'icon.svg'];

const fromServer = (url) => fetch(url, { cache: 'no-store' });
const asJustHad = (url) => fetch(url, { cache: 'force-cache' });

// The id of the build kept, or '' where none is.
async function keptBuild(store) {
  const kept = await store.match(BUILD_FILE);
  return kept ? (await kept.text()).trim() : '';
}

// Fetches the page and its files, and keeps them and then the build's id, so that a keep cut short
// is made again at the next load. Nothing is kept unless every file came whole (200).
async function keep(store, get, build) {
  const answers = await Promise.all([PAGE[0], ...FILES].map(get));
  const failed = answers.find((answer) => answer.status !== 200);
  if (failed) {
    throw new Error(`${failed.url}: ${failed.status}`);
  }
  const [page, ...files] = answers;
  await Promise.all([...PAGE.map((url) => store.put(url, page.clone())),
                     ...FILES.map((url, i) => store.put(url, files[i]))]);
  await store.put(BUILD_FILE, new Response(build));
}

// The id of the build on the server, past every cache.
async function serverBuild() {
  const answer = await fromServer(BUILD_FILE);
  if (answer.status !== 200) {
    throw new Error(`${BUILD_FILE}: ${answer.status}`);
  }
  return (await answer.text()).trim();
}

// Keeps the server's build where it is another than the one kept; tells whether it was.
async function refresh() {
  const store = await caches.open(STORE);
  const build = await serverBuild();
  if (build === await keptBuild(store)) {
    return false;
  }
  await keep(store, fromServer, build);
  return true;
}

// Whether the last load of the page found a newer build, once it knows.
let newerBuild = Promise.resolve(false);

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const store = await caches.open(STORE);
    const kept = await keptBuild(store);
    if (kept === '') {
      await keep(store, asJustHad, BUILD);  // the first visit, whose page registered this worker
    } else if (kept !== BUILD) {
      await refresh();  // the browser's HTTP cache may hold an older build than the server's
    }
    await self.skipWaiting();
  })());
});
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== STORE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});
self.addEventListener('fetch', (event) => {
  const kept = caches.match(event.request, { ignoreSearch: true });
  if (event.request.mode === 'navigate') {
    // Offline, the server answers nothing, and what was kept stays.
    newerBuild = refresh().catch(() => false);
    event.waitUntil(newerBuild);
  }
  event.respondWith(kept.then((copy) => copy ?? fetch(event.request)));
});
self.addEventListener('message', (event) => {
  if (event.data === 'newer build?') {
    event.waitUntil(newerBuild.then((newer) => event.source.postMessage(newer ? 'newer build' : 'same build')));
  }
});
