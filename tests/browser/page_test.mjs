// Installs the page as its .zip holds it, serves that folder on 127.0.0.1 and drives it in headless
// Chromium or Firefox (Debian's chromium and firefox-esr, through puppeteer-core; Firefox over
// WebDriver BiDi), and opens it from the folder (file://) too. Its parts, each in a file of its own:
// - dialogs.mjs: each dialog typed, pasted, erased, ended with Ctrl+D or interrupted with Ctrl+C as
//   a person would, its screen and exit status compared with what a terminal shows for the native
//   program;
// - page_checks.mjs: the page itself: selections made with the mouse and the keys after them, the
//   caret, Tab and the way out of the terminal, a long typed line, the focus after a program ends,
//   names for screen readers, a damaged page, a browser without WebAssembly, the layout;
// - updates.mjs: the page offline, and a returning visitor after every kind of new build, on a plain
//   and on a caching server, with the bytes a return costs;
// - visitors.mjs: a dark, a forced-colours and a touch-screen visitor;
// - support.mjs: the server, the limit of every step, the keyboard, the clipboard and the mouse.
// Every step in a page has a limit of a few seconds and names what it waited for. Prints the page's
// transfer size, the time to the first prompt and the time that the long pastes take; keeps a
// screenshot after a circle dialog.
//   node page_test.mjs <chromium|firefox> <build folder> <native programs folder> <screenshot file> <cmake>
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

import { endOfInput, nativeDialog, runDialog, scenarios } from './dialogs.mjs';
import { pageChecks } from './page_checks.mjs';
import { limited, prompt, serve, waitForPrompt } from './support.mjs';
import { updateChecks } from './updates.mjs';
import { visitors } from './visitors.mjs';

const puppeteer = await import('puppeteer-core').then((module) => module.default).catch(() => {
  console.error('page_test: puppeteer-core is missing: run npm ci in tests/browser (it needs the npm registry)');
  process.exit(1);
});

const [browserName, buildFolder, nativeFolder, screenshotFile, cmake] = process.argv.slice(2);

const asRoot = process.getuid?.() === 0;
const browsers = [
  {
    name: 'Chromium',
    launch: (prefs) => puppeteer.launch({
      browser: 'chrome',
      headless: true,
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', ...(asRoot ? ['--no-sandbox'] : [])],
      ...prefs,
    }),
    // Chromium is given a visitor's settings by emulation, in a page of its own.
    visitorPage: async (instance, settings) => {
      const page = await instance.newPage();
      const session = await page.createCDPSession();
      if (settings.features) {
        await session.send('Emulation.setEmulatedMedia', { features: settings.features });
      }
      if (settings.touch) {
        await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 1 });
      }
      return { page, close: () => page.close() };
    },
    installable: async (page) => {
      const session = await page.createCDPSession();
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      return installabilityErrors.length === 0 ? '' : `it cannot be installed: ${JSON.stringify(installabilityErrors)}`;
    },
  },
  {
    name: 'Firefox',
    launch: (prefs) => puppeteer.launch({
      browser: 'firefox', headless: true, executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr', extraPrefsFirefox: prefs,
    }),
    // Firefox is given them as preferences, in an instance of its own.
    visitorPage: async (instance, settings, launch) => {
      const own = await launch(settings);
      return { page: await own.newPage(), close: () => own.close() };
    },
    installable: null,  // Firefox installs no pages
  },
];

// The page as its .zip unpacks.
const unpacked = mkdtempSync(join(tmpdir(), 'calculators-page-'));
execFileSync(cmake, ['--install', buildFolder, '--component', 'web', '--prefix', unpacked], { stdio: 'ignore' });
const fileUrl = pathToFileURL(join(unpacked, 'index.html')).href;

const { server, log } = await serve(unpacked);
const base = `http://127.0.0.1:${server.address().port}/`;
let passed = 0;
let failed = 0;
const result = (what, problem) => {
  if (problem) {
    ++failed;
    console.log(`FAILED ${what}: ${problem}`);
  } else {
    ++passed;
  }
};
const attempt = (check) => check().catch((error) => `${error.message}`);
try {
  const dialogs = await Promise.all(scenarios.map((scenario) => nativeDialog(nativeFolder, scenario.program, scenario.steps)));
  const expected = { endOfInput: await nativeDialog(nativeFolder, endOfInput.program, endOfInput.steps) };
  const firstScreen = dialogs[0].screen;
  expected.firstQuestion = firstScreen.slice(0, firstScreen.indexOf(prompt)).split('\n').pop();
  const circleScreen = dialogs[scenarios.findIndex((scenario) => scenario.program === 'circle-calculator')].screen;
  expected.circleQuestion = circleScreen.slice(0, circleScreen.indexOf(prompt)).split('\n').pop();
  const browser = browsers.find((candidate) => candidate.name.toLowerCase() === browserName);
  if (!browser) {
    throw new Error(`no browser ${browserName}: chromium or firefox`);
  }
  const instance = await browser.launch();
  try {
    let page = await limited(instance.newPage(), 'a new page');
    // A wait that runs out is a page that hangs or a key that does nothing: the page is left, and what
    // comes after it is skipped, so that such a fault fails the test in seconds.
    let waitRanOut = false;
    const leaveIfHung = async (error) => {
      if (error.message.startsWith('waited')) {
        waitRanOut = true;
        limited(page.close(), 'the hung page to close').catch(() => {});
        page = await limited(instance.newPage(), 'a new page');
      }
    };
    log.served.length = 0;
    const firstVisit = await limited(page.goto(base, { waitUntil: 'load' }), 'the first visit').then(() => waitForPrompt(page))
      .then(() => '', (error) => error.message);
    if (firstVisit) {
      result(`${browser.name}: the first visit`, firstVisit);
      throw new Error('the page does not work at all');
    }
    // The worker keeps the page as the first visit has just had it: the page is asked for once.
    const pageRequests = log.served.filter((file) => file.path === '/' || file.path === '/index.html').length;
    result(`${browser.name}: the first visit asks for the page once`, pageRequests === 1 ? '' : `it asks ${pageRequests} times`);
    const firstPrompt = await page.evaluate(() => performance.now());
    const transferred = log.served.reduce((sum, file) => sum + file.bytes, 0);
    console.log(`${browser.name}: the page's first visit: ${transferred} bytes in ${log.served.length} requests ` +
                `(${log.served.map((file) => `${file.path} ${file.bytes}`).join(', ')}); ` +
                `first prompt ${firstPrompt.toFixed(0)} ms after navigation began`);
    for (const [i, scenario] of scenarios.entries()) {
      const what = `${browser.name}, ${scenario.program}${scenario.fromFolder ? ' from the folder' : ''}, ${JSON.stringify(scenario.steps)}`;
      if (waitRanOut) {
        console.log(`skipped after a wait that ran out: ${what}`);
        continue;
      }
      const shown = await runDialog(page, scenario.fromFolder ? fileUrl : base, scenario).catch(async (error) => {
        const screen = await limited(page.$eval('#screen', (element) => element.textContent.slice(-2000)), 'the screen')
          .catch(() => '(the page does not answer)');
        await leaveIfHung(error);
        return { screen: `${error.message}; the screen then:\n${screen}` };
      });
      const same = shown.screen === dialogs[i].screen && shown.exitStatus === dialogs[i].exitStatus;
      result(what, same ? '' : `\n--- the page shows\n${shown.screen}\n(${shown.status})\n` +
                               `--- a terminal shows\n${dialogs[i].screen}\n(exit status ${dialogs[i].exitStatus})\n---`);
      if (scenario.timed && same) {
        console.log(`${browser.name}: ${JSON.stringify(scenario.steps)}: ${shown.took.toFixed(0)} ms from the paste to the program's end`);
      }
      if (scenario.screenshot) {
        await page.screenshot({ path: screenshotFile });
      }
    }
    for (const [what, check] of pageChecks) {
      if (waitRanOut) {
        console.log(`skipped after a wait that ran out: ${browser.name}: ${what}`);
        continue;
      }
      result(`${browser.name}: ${what}`, await check(page, base, expected).catch(async (error) => {
        await leaveIfHung(error);
        return error.message;
      }));
    }
    if (waitRanOut) {
      throw new Error('a wait ran out: the rest of the test is skipped');
    }
    result(`${browser.name}: no request finds nothing`, log.missing.length === 0 ? '' : `not found: ${log.missing.join(', ')}`);
    if (browser.installable) {
      await limited(page.goto(base, { waitUntil: 'load' }), 'the page to load');
      result(`${browser.name}: the page can be installed`, await attempt(() => browser.installable(page)));
    } else {
      console.log(`${browser.name}: skipped: whether the page can be installed (the browser installs none)`);
    }
    await updateChecks(browser.name, instance, unpacked, base, log, result, browser.name === 'Firefox' ? browser.launch : null);
    for (const visitor of visitors) {
      const { page: visitorPage, close } = await browser.visitorPage(instance, browser.name === 'Chromium' ? visitor.chromium : visitor.firefox, browser.launch);
      try {
        result(`${browser.name}, ${visitor.name}`, await attempt(async () => {
          await limited(visitorPage.goto(base, { waitUntil: 'load' }), 'the page to load');
          await waitForPrompt(visitorPage);
          return visitor.check(visitorPage, base, expected);
        }));
      } finally {
        await close();
      }
    }
  } finally {
    await instance.close();
  }
} finally {
  server.close();
  rmSync(unpacked, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 ? 0 : 1;
