// A returning visitor and the builds deployed after the first visit: every kind of new build must
// reach the visitor by the second load, with a true notice at the first, and no load may show an
// older build after a newer one; a return with no new build costs a few bytes, not the page.
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { limited, serve, waitFor, waitForPrompt } from './support.mjs';

// The kinds of build that may follow the one a visitor has: what each changes beside the build's id,
// which every new build has (a rebuild has the same bytes, and so the same id).
const kinds = [
  ['a rebuild, the same bytes', null],
  ['a new version of the page', ['page']],
  ['a new service worker', ['worker']],
  ['a new manifest', ['manifest']],
  ['a new icon', ['icon']],
  ['a new page, service worker, manifest and icon', ['page', 'worker', 'manifest', 'icon']],
];

const releaseDay = new Date('2026-12-22T00:00:00Z');
// The servers and the files' times that a deployment may have: the hardest is a release's, where
// every file of every build bears the release's date.
// Every kind is deployed on the hardest; a new version alone where each build has its own time.
const deployments = [
  ['a static file server, every file with the release date', { caching: false }, () => releaseDay, kinds],
  ['a caching server (ETag, max-age, 304), every file with the release date', { caching: true }, () => releaseDay, kinds],
  ['a static file server, each build with the time it was put there', { caching: false }, () => new Date(), [kinds[1]]],
];

// Puts a build made from the unpacked page into the folder: with the id and the changes given.
function deploy(unpacked, folder, build, time) {
  cpSync(unpacked, folder, { recursive: true });
  const original = readFileSync(join(unpacked, 'build.txt'), 'utf8').trim();
  const edit = (name, change) => writeFileSync(join(folder, name), change(readFileSync(join(unpacked, name), 'utf8')));
  edit('build.txt', (text) => text.replace(original, build.id));
  edit('index.html', (text) => text.replace(`content="${original}"`, `content="${build.id}"`)
    .replace(/<h1>[^<]*<\/h1>/, `<h1>${build.heading}</h1>`));
  edit('service-worker.js', (text) => `${text}// ${build.worker}\n`);
  edit('manifest.webmanifest', (text) => text.replace(/"short_name": "[^"]*"/, `"short_name": "${build.manifest}"`));
  edit('icon.svg', (text) => `${text}<!-- ${build.icon} -->\n`);
  for (const name of readdirSync(folder)) {
    utimesSync(join(folder, name), time, time);
  }
}

// The build that follows another: what the kind changes, and a new id unless it is a rebuild.
function next(build, changes, id) {
  if (changes === null) {
    return build;
  }
  const changed = { ...build, id };
  for (const part of changes) {
    changed[part === 'page' ? 'heading' : part] = `${part} of build ${id}`;
  }
  return changed;
}

// What the page at hand shows of its build: its id and heading, and the manifest and icon that the
// page is given, as its worker answers for them.
const shownBuild = (page) => limited(page.evaluate(async () => {
  const text = async (url) => (await fetch(url)).text();
  return {
    id: document.querySelector('meta[name="build"]').content,
    heading: document.querySelector('h1').textContent,
    manifest: JSON.parse(await text('manifest.webmanifest')).short_name,
    icon: /<!-- (.*) -->\s*$/.exec(await text('icon.svg'))?.[1] ?? 'the first icon',
    worker: navigator.serviceWorker.controller?.scriptURL ?? 'none',
  };
}), 'what the page shows of its build');
const sameBuild = (shown, build) => shown.id === build.id && shown.heading === build.heading && shown.manifest === build.manifest &&
  shown.icon === build.icon;
const describe = (shown) => `build ${shown.id} (${shown.heading}; ${shown.manifest}; ${shown.icon})`;

// The worker's answer to the page's question, once this load's look at the server is done.
const workerAnswer = (page) => limited(page.evaluate(() => new Promise((resolve) => {
  navigator.serviceWorker.addEventListener('message', (event) => resolve(event.data), { once: true });
  navigator.serviceWorker.controller.postMessage('newer build?');
})), 'the service worker\'s answer');

const bytesOf = (served) => served.reduce((sum, file) => sum + file.bytes, 0);
const listed = (served) => served.map((file) => `${file.path} ${file.bytes}`).join(', ');

// A visitor's first visit to a deployment of the unpacked page, served as serverOptions say, in a
// page that `open` gives ({ page, close }); then `visit` is given the page, the server's log, the
// first build and a function that deploys another, and what it returns is returned. Everything is
// closed and removed afterwards.
async function afterAFirstVisit(open, unpacked, serverOptions, time, visit) {
  const folder = mkdtempSync(join(tmpdir(), 'calculators-deployed-'));
  const { server, log } = await serve(folder, serverOptions);
  const { page, close } = await open();
  try {
    const first = { id: readFileSync(join(unpacked, 'build.txt'), 'utf8').trim(), heading: 'Kalkulacky obsahu',
                    worker: 'the first worker', manifest: 'Kalkulacky', icon: 'the first icon' };
    const deployBuild = (build) => deploy(unpacked, folder, build, time());
    deployBuild(first);
    await limited(page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' }), 'the first visit');
    await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null);
    return await visit(page, log, first, deployBuild);
  } finally {
    await limited(close(), 'the page to close').catch(() => {});
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}
const pageOf = (instance) => async () => {
  const page = await limited(instance.newPage(), 'a new page');
  return { page, close: () => page.close() };
};

// A visit, then a build of the kind deployed, and four loads. Returns what is wrong, and the bytes
// of a return with no new build and of the one that fetched the new build.
function returningVisitor(instance, unpacked, changes, serverOptions, time) {
  return afterAFirstVisit(pageOf(instance), unpacked, serverOptions, time, async (page, log, first, deployBuild) => {
    const reload = async (what) => {
      await limited(page.reload({ waitUntil: 'load' }), what);
      await waitForPrompt(page);
    };
    log.served.length = 0;
    await reload('a return');
    if (await workerAnswer(page) !== 'same build') {
      return { problem: 'a return with no new build says that a newer build is ready' };
    }
    const unchanged = [...log.served];

    const second = next(first, changes, 'd0d0d0d0d0d0d0d0');
    deployBuild(second);
    log.served.length = 0;
    await reload('the first load after the new build');
    const answer = await workerAnswer(page);
    const fetched = [...log.served];
    if (answer !== (second === first ? 'same build' : 'newer build')) {
      return { problem: `the first load after it has the worker answer "${answer}"` };
    }
    if (second !== first) {
      await waitFor(page, 'the page to say that a newer build is ready', () => !document.getElementById('newer-build').hidden);
    }
    for (const load of [2, 3, 4]) {
      await reload(`load ${load} after the new build`);
      const shown = await shownBuild(page);
      if (!sameBuild(shown, second)) {
        return { problem: `load ${load} after the new build shows ${describe(shown)}, not ${describe(second)}` };
      }
    }
    // The new build's own worker, whose page registers it, runs the page from then on.
    if (changes?.includes('worker')) {
      await waitFor(page, 'the new build\'s worker', (id) => navigator.serviceWorker.controller?.scriptURL.endsWith(`build=${id}`),
                    second.id);
    }
    return { problem: '', unchanged, fetched };
  });
}

// An answer 500 for the page, once, after a new build: it is not kept as the page, and the build
// comes at a later load.
function serverErrorOnce(instance, unpacked) {
  return afterAFirstVisit(pageOf(instance), unpacked, {}, () => releaseDay, async (page, log, first, deployBuild) => {
    const second = next(first, ['page'], 'e0e0e0e0e0e0e0e0');
    deployBuild(second);
    log.failOnce.add('/');
    await limited(page.reload({ waitUntil: 'load' }), 'the load whose page the server fails');
    await workerAnswer(page);
    for (const [load, expected] of [[2, first], [3, second], [4, second]]) {
      await limited(page.reload({ waitUntil: 'load' }), `load ${load}`);
      const shown = await shownBuild(page).catch(() => ({ id: 'no page', heading: '', manifest: '', icon: '' }));
      if (!sameBuild(shown, expected)) {
        return `load ${load} after the server's 500 shows ${describe(shown)}, not ${describe(expected)}`;
      }
      await workerAnswer(page);
    }
    return '';
  });
}

// A worker that the browser stops as soon as nothing holds it (Firefox, with no idle time) still
// keeps a new build that the server is slow to give: its look at the server holds the worker until
// it is done. Without that hold, the second load would show the older build.
function slowServerToAnIdleWorker(launch, unpacked) {
  const open = async () => {
    const own = await limited(launch({ 'dom.serviceWorkers.idle_timeout': 0, 'dom.serviceWorkers.idle_extended_timeout': 30000 }),
                              'a browser of its own');
    return { page: await limited(own.newPage(), 'a new page'), close: () => own.close() };
  };
  return afterAFirstVisit(open, unpacked, {}, () => releaseDay, async (page, log, first, deployBuild) => {
    const second = next(first, ['page'], 'f0f0f0f0f0f0f0f0');
    deployBuild(second);
    log.delayMs = 1500;
    await limited(page.reload({ waitUntil: 'load' }), 'the load that finds the new build');
    await new Promise((resolve) => setTimeout(resolve, 6000));  // the slow answers have all come
    log.delayMs = 0;
    await limited(page.reload({ waitUntil: 'load' }), 'the second load');
    const shown = await shownBuild(page);
    return sameBuild(shown, second) ? '' : `the second load shows ${describe(shown)}, not ${describe(second)}`;
  });
}

// After one visit, the page works offline.
async function offline(instance, url, log) {
  const page = await limited(instance.newPage(), 'a new page');
  try {
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
    await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null);
    log.offline = true;
    try {
      await limited(page.reload({ waitUntil: 'load' }), 'the page to load offline');
      await waitForPrompt(page);
    } finally {
      log.offline = false;
    }
    return '';
  } finally {
    await limited(page.close(), 'the page to close').catch(() => {});
  }
}

// Runs the checks of a returning visitor in the browser, giving each result to `result`; prints the
// bytes of a return. `launchWithPreferences` launches another instance with preferences, where the
// browser takes them (Firefox).
export async function updateChecks(browserName, instance, unpacked, url, log, result, launchWithPreferences) {
  const attempt = (check) => check().catch((error) => ({ problem: error.message }));
  result(`${browserName}: after one visit, the page works offline`,
         (await attempt(async () => ({ problem: await offline(instance, url, log) }))).problem);
  for (const [deployment, serverOptions, time, kindsThere] of deployments) {
    for (const [kind, changes] of kindsThere) {
      const outcome = await attempt(() => returningVisitor(instance, unpacked, changes, serverOptions, time));
      result(`${browserName}: ${kind} reaches a returning visitor, ${deployment}`, outcome.problem);
      if (!outcome.problem && kind === kinds[1][0]) {
        console.log(`${browserName}, ${deployment}: a return with no new build: ${bytesOf(outcome.unchanged)} bytes ` +
                    `(${listed(outcome.unchanged)}); the load that fetches a new build: ${bytesOf(outcome.fetched)} bytes ` +
                    `(${listed(outcome.fetched)})`);
      }
    }
  }
  result(`${browserName}: a page that the server answers 500 once is not kept`,
         (await attempt(async () => ({ problem: await serverErrorOnce(instance, unpacked) }))).problem);
  if (launchWithPreferences) {
    result(`${browserName}: a worker stopped as soon as it is idle keeps a new build that the server is slow to give`,
           (await attempt(async () => ({ problem: await slowServerToAnIdleWorker(launchWithPreferences, unpacked) }))).problem);
  } else {
    console.log(`${browserName}: skipped: a worker stopped as soon as it is idle (the browser takes no such preference)`);
  }
}
