// Installs the page as its .zip holds it, serves that folder on 127.0.0.1 and drives it in headless
// Chromium and Firefox (Debian's chromium and firefox-esr, through puppeteer-core; Firefox over
// WebDriver BiDi), and opens it from the folder (file://) too.
//
// The dialogs: for each, it types the inputs key by key, pastes, erases or presses Ctrl+D or Ctrl+C
// as a person would, and compares the screen's text with what a terminal shows for the native program
// (its output, with each typed line echoed where it was typed) and the exit status with the native
// program's. Then the page itself: a selection made with the mouse, a long typed line, the focus
// after a program ends, a module that fails to load, a browser without WebAssembly, no request that
// finds nothing, the page offline after a first visit, its manifest, and a dark, a forced-colours and
// a touch-screen visitor. Prints the page's transfer size, the time to the first prompt and the time
// that the long pastes take; keeps a screenshot after a circle dialog in the build folder.
//   node page_test.mjs <build folder> <native programs folder> <screenshot file> <cmake>
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { constants, tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

const puppeteer = await import('puppeteer-core').then((module) => module.default).catch(() => {
  console.error('page_test: puppeteer-core is missing: run npm ci in tests/browser (it needs the npm registry)');
  process.exit(1);
});

const [buildFolder, nativeFolder, screenshotFile, cmake] = process.argv.slice(2);

// A text given by repetition, so that a long one is made where it is used rather than sent there.
const repeated = (text, times) => ({ text, times });
const textOf = (spec) => (typeof spec === 'string' ? spec : spec.text.repeat(spec.times));

// Each step is taken after the program has shown its prompt:
// - type: a line, then Enter; a mistake may be typed first and taken back with Backspace, or with
//   Ctrl+U when erase is set;
// - paste: a real paste through the clipboard; before it, typedBefore is typed, and then the caret
//   goes left caretLeft times, or the typed text is selected (selectTyped); thenEnter presses Enter
//   after it. What the program is then given is sends, when the paste goes into typed text;
// - endInput: Ctrl+D on an empty line; endInputButton: the touch screen's button for it;
// - interrupt: what is typed before Ctrl+C.
// A scenario may be opened from the folder (fromFolder), and timed.
const scenarios = [
  { program: 'menu-calculator', steps: [{ type: 'a' }, { type: '2' }] },
  { program: 'menu-calculator', steps: [{ type: 'a' }, { type: '2' }], fromFolder: true },
  { program: 'menu-calculator', steps: [{ endInput: true }] },
  { program: 'menu-calculator', steps: [{ paste: 'b\n2\n3\n4\n' }] },
  { program: 'menu-calculator', steps: [{ type: 'b' }, { type: '925' }, { type: '940' }, { type: '339' }] },
  { program: 'menu-calculator', steps: [{ type: 'b' }, { paste: '2\n3\n4\n', typedBefore: '15', caretLeft: 1, sends: '12\n3\n4\n' }] },
  { program: 'menu-calculator', steps: [{ type: 'b' }, { interrupt: '12' }] },
  { program: 'circle-calculator', steps: [{ type: '22.5' }], screenshot: true },
  { program: 'circle-calculator', steps: [{ type: '2,5' }] },
  { program: 'circle-calculator', steps: [{ mistake: '93', type: '2' }] },
  { program: 'circle-calculator', steps: [{ mistake: '93', erase: 'ctrl-u', type: '2' }] },
  { program: 'circle-calculator', steps: [{ type: 'abc' }] },
  { program: 'circle-calculator', steps: [{ paste: '2\n', typedBefore: '99', selectTyped: true, sends: '2\n' }] },
  { program: 'circle-calculator', steps: [{ paste: repeated('7', 10_000_000), thenEnter: true }], timed: true },
  { program: 'circle-calculator', steps: [{ paste: repeated('1\n', 50_000) }], timed: true },
  { program: 'cuboid-prompt', steps: [{ type: '5' }] },
];
const endOfInput = { program: 'menu-calculator', steps: [{ endInput: true }] };

const prompt = ': ';

// What a terminal is given and shows for a step.
function terminalStep(step) {
  if (step.interrupt !== undefined) {
    return { echo: `${step.interrupt}^C\n`, interrupt: true };
  }
  if (step.endInput || step.endInputButton) {
    return { echo: '', end: true };
  }
  const sends = step.sends ?? (step.type !== undefined ? `${step.type}\n` : textOf(step.paste) + (step.thenEnter ? '\n' : ''));
  return { echo: sends, sends };
}

// A screen as it is compared: whole when short, and by its length, its ends and a checksum when long.
// The same function runs in the page.
function summary(text) {
  if (text.length <= 4000) {
    return text;
  }
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; ++i) {
    hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
  }
  return `${text.slice(0, 1000)}\n[... ${text.length} characters in all, checksum ${hash.toString(16)} ...]\n${text.slice(-1000)}`;
}

// What a terminal shows for the native program: its output, and each typed line echoed when it is
// typed, once the program has written its prompt (or, for the steps after it has ended, not at all).
// A program stopped by a signal has the exit status a shell gives it, 128 and the signal's number.
function nativeDialog(program, steps) {
  return new Promise((resolve, reject) => {
    const child = spawn(join(nativeFolder, program), [], { env: {}, stdio: ['pipe', 'pipe', 'inherit'] });
    let screen = '';
    let next = 0;
    const typeWhenAsked = () => {
      if (next < steps.length && screen.endsWith(prompt)) {
        const step = terminalStep(steps[next++]);
        screen += step.echo;
        if (step.interrupt) {
          child.kill('SIGINT');
        } else if (step.end) {
          child.stdin.end();
        } else {
          child.stdin.write(step.sends);
        }
      }
    };
    child.stdout.on('data', (data) => {
      screen += data.toString('latin1');
      typeWhenAsked();
    });
    child.on('error', reject);
    child.on('close', (code, signal) => resolve({ screen: summary(screen), exitStatus: code ?? 128 + constants.signals[signal] }));
    child.stdin.on('error', () => {});
  });
}

// The server keeps what it served and what it did not find; offline, it answers nothing.
function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json' };
  const log = { served: [], missing: [], offline: false };
  const server = createServer(async (request, response) => {
    if (log.offline) {
      request.socket.destroy();
      return;
    }
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    const path = asked.endsWith('/') ? `${asked}index.html` : asked;
    try {
      const file = join(folder, path.replace(/^([/\\]|\.\.)+/, ''));
      const body = await readFile(file);
      // As a static file server does: with the file's time, and no body for a browser that has it.
      const modified = (await stat(file)).mtime.toUTCString();
      if (request.headers['if-modified-since'] === modified) {
        response.writeHead(304);
        response.end();
        log.served.push({ path: asked, bytes: 0 });
        return;
      }
      response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream', 'Content-Length': body.length,
                                'Last-Modified': modified });
      response.end(body);
      log.served.push({ path: asked, bytes: body.length });
    } catch {
      response.writeHead(404);
      response.end();
      log.missing.push(asked);
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, log })));
}

const waitFor = (page, condition, ...values) => page.waitForFunction(condition, { timeout: 20000 }, ...values);
const waitForPrompt = (page) => waitFor(page, (end) => document.getElementById('screen').textContent.endsWith(end), prompt);
// A program has ended when the status gives its exit status.
const exitStatusIn = (text) => Number(/exit status (\d+)/.exec(text)?.[1]);
const waitForEnd = (page) => waitFor(page, () => /exit status \d+/.test(document.getElementById('status').textContent));
const statusText = (page) => page.$eval('#status', (status) => status.textContent);

async function pressWith(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}
const pressWithControl = (page, key) => pressWith(page, 'Control', key);
const selectToLineStart = (page) => pressWith(page, 'Shift', 'Home');

// A real copy: the text is made in a field of its own and copied from it with Ctrl+C; the focus then
// goes back to the typed line.
async function copyToClipboard(page, spec) {
  await page.evaluate((given) => {
    const field = document.createElement('textarea');
    field.id = 'clipboard-source';
    field.value = typeof given === 'string' ? given : given.text.repeat(given.times);
    document.body.append(field);
    field.select();
  }, spec);
  await pressWithControl(page, 'c');
  await page.evaluate(() => {
    document.getElementById('clipboard-source').remove();
    document.getElementById('line').focus();
  });
}

async function takeStep(page, step) {
  if (step.type !== undefined) {
    if (step.mistake) {
      await page.keyboard.type(step.mistake);
      if (step.erase === 'ctrl-u') {
        await pressWithControl(page, 'u');
      } else {
        for (let i = 0; i < step.mistake.length; ++i) {
          await page.keyboard.press('Backspace');
        }
      }
    }
    await page.keyboard.type(step.type);
    await page.keyboard.press('Enter');
  } else if (step.paste !== undefined) {
    await copyToClipboard(page, step.paste);
    await page.keyboard.type(step.typedBefore ?? '');
    for (let i = 0; i < (step.caretLeft ?? 0); ++i) {
      await page.keyboard.press('ArrowLeft');
    }
    if (step.selectTyped) {
      await selectToLineStart(page);
    }
    await page.evaluate(() => document.addEventListener('paste', () => { window.pastedAt = performance.now(); }, { capture: true, once: true }));
    await pressWithControl(page, 'v');
    if (step.thenEnter) {
      await page.keyboard.press('Enter');
    }
  } else if (step.interrupt !== undefined) {
    await page.keyboard.type(step.interrupt);
    await pressWithControl(page, 'c');
  } else if (step.endInputButton) {
    await page.click('#end-input');
  } else {
    await pressWithControl(page, 'd');
  }
}

async function runDialog(page, url, scenario) {
  await page.goto(url, { waitUntil: 'load' });
  await page.click(`button[data-program="${scenario.program}"]`);
  for (const step of scenario.steps) {
    await waitForPrompt(page);
    await takeStep(page, step);
  }
  await waitForEnd(page);
  const took = await page.evaluate(() => performance.now() - window.pastedAt);
  const status = await statusText(page);
  return {
    screen: await page.evaluate(`(${summary})(document.getElementById('screen').textContent)`),
    exitStatus: exitStatusIn(status),
    status,
    took,
  };
}

// The checks of the page itself: each returns what is wrong, or nothing.
const pageChecks = [
  ['a selection made with the mouse stays, and Ctrl+C then copies it rather than interrupting', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await waitForPrompt(page);
    const box = await page.$eval('#screen', (screen) => {
      const text = document.createRange();
      text.selectNodeContents(screen);
      const first = text.getClientRects()[0];
      return { x: first.left, y: first.top, width: first.width, height: first.height };
    });
    await page.mouse.move(box.x + 1, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width * 0.6, box.y + box.height / 2, { steps: 5 });
    await page.mouse.up();
    const selected = await page.evaluate(() => getSelection().toString());
    await pressWithControl(page, 'c');
    if (selected.length < 3) {
      return `the selection is ${JSON.stringify(selected)} after the mouse is let go`;
    }
    // And a selection in the typed line.
    await page.focus('#line');
    await page.keyboard.type('12');
    await selectToLineStart(page);
    await pressWithControl(page, 'c');
    const status = await statusText(page);
    return status.includes('running') ? '' : `Ctrl+C over a selection gives: ${status}`;
  }],
  ['the screen begins in the terminal\'s top left corner', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await waitForPrompt(page);
    const offset = await page.$eval('#screen', (screen) => {
      const terminal = document.getElementById('terminal');
      const style = getComputedStyle(terminal);
      const text = document.createRange();
      text.selectNodeContents(screen);
      const first = text.getClientRects()[0];
      const corner = terminal.getBoundingClientRect();
      return { left: first.left - corner.left - parseFloat(style.borderLeftWidth) - parseFloat(style.paddingLeft),
               top: first.top - corner.top - parseFloat(style.borderTopWidth) - parseFloat(style.paddingTop),
               row: parseFloat(style.lineHeight) };
    });
    return Math.abs(offset.left) < 2 && Math.abs(offset.top) < offset.row / 2 ? '' : `it begins ${offset.left} px right and ${offset.top} px down`;
  }],
  ['a line longer than the terminal is wide is shown whole, wrapped', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.click('button[data-program="circle-calculator"]');
    await waitForPrompt(page);
    const typed = `12345678901234567890abc${'x'.repeat(300)}`;
    await page.keyboard.type(typed);
    // Where the typed text is drawn: each of its rows, within the terminal's width.
    const shown = await page.$eval('#line', (line) => {
      const terminal = document.getElementById('terminal');
      const text = document.createRange();
      text.selectNodeContents(line);
      const rows = [...text.getClientRects()];
      const right = terminal.getBoundingClientRect().right;
      return { text: line.value ?? line.textContent, rows: new Set(rows.map((row) => Math.round(row.top))).size,
               hidden: terminal.scrollWidth > terminal.clientWidth || rows.some((row) => row.right > right) };
    });
    if (shown.text !== typed) {
      return `the line holds ${JSON.stringify(shown.text)}`;
    }
    return shown.hidden || shown.rows < 2 ? `part of it is out of view, on ${shown.rows} rows` : '';
  }],
  ['after a program ends, its button has the focus and Enter runs it again', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.click('button[data-program="circle-calculator"]');
    await waitForPrompt(page);
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await waitForEnd(page);
    const focused = await page.evaluate(() => document.activeElement.dataset?.program ?? document.activeElement.tagName);
    if (focused !== 'circle-calculator') {
      return `the focus is on ${focused}`;
    }
    await page.keyboard.press('Enter');
    await waitForPrompt(page);
    return '';
  }],
  ['the typed line is named after the question it answers', async (page, url, expected) => {
    await page.goto(url, { waitUntil: 'load' });
    await waitForPrompt(page);
    const name = await page.$eval('#line', (line) => line.getAttribute('aria-label'));
    const question = expected.firstQuestion;
    return name === question ? '' : `it is named ${JSON.stringify(name)}, not ${JSON.stringify(question)}`;
  }],
  ['a module that fails to load says so, and is loaded afresh when chosen again', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    const whole = await page.evaluate(() => {
      const block = document.querySelector('script[data-program="circle-calculator"]');
      const text = block.textContent;
      block.textContent = text.slice(0, text.length / 2);
      return text;
    });
    await page.click('button[data-program="circle-calculator"]');
    await waitFor(page, () => !document.getElementById('status').textContent.includes('running'));
    const failed = await statusText(page);
    await page.evaluate((text) => { document.querySelector('script[data-program="circle-calculator"]').textContent = text; }, whole);
    await page.click('button[data-program="circle-calculator"]');
    await waitForPrompt(page);
    return failed.includes('could not be loaded') ? '' : `the status says: ${failed}`;
  }],
  ['without WebAssembly, the page says that the programs cannot run', async (page, url) => {
    const removal = await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, () => document.getElementById('status').textContent !== '');
    const status = await statusText(page);
    await page.removeScriptToEvaluateOnNewDocument(removal.identifier);
    return status.includes('WebAssembly') ? '' : `the status says: ${status}`;
  }],
  ['a screen that outgrows the terminal scrolls in it, and the buttons stay in view', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.click('button[data-program="circle-calculator"]');
    await waitForPrompt(page);
    await copyToClipboard(page, repeated('\n', 300));
    await pressWithControl(page, 'v');
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    const seen = await page.evaluate(() => {
      const terminal = document.getElementById('terminal');
      const button = document.querySelector('button[data-program]').getBoundingClientRect();
      return { scrolls: terminal.scrollHeight > terminal.clientHeight, atEnd: terminal.scrollTop + terminal.clientHeight >= terminal.scrollHeight - 2,
               buttonInView: button.top >= 0 && button.bottom <= innerHeight };
    });
    return seen.scrolls && seen.atEnd && seen.buttonInView ? '' : `the terminal and the page: ${JSON.stringify(seen)}`;
  }],
];

// A visitor's settings: how each browser is given them, and what the page must then be.
const visitors = [
  {
    name: 'dark colour scheme',
    chromium: { features: [{ name: 'prefers-color-scheme', value: 'dark' }] },
    firefox: { 'layout.css.prefers-color-scheme.content-override': 0 },
    check: (page) => page.evaluate(() => {
      const [red, green, blue] = getComputedStyle(document.body).backgroundColor.match(/\d+/g).map(Number);
      return red + green + blue < 150 ? '' : `the page's background is ${getComputedStyle(document.body).backgroundColor}`;
    }),
  },
  {
    name: 'forced colours',
    chromium: { features: [{ name: 'forced-colors', value: 'active' }] },
    firefox: { 'browser.display.document_color_use': 2 },
    check: (page) => page.evaluate(() => {
      const style = getComputedStyle(document.getElementById('terminal'));
      const edge = style.borderTopStyle !== 'none' && parseFloat(style.borderTopWidth) > 0;
      const focus = document.activeElement.id === 'line' && style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) > 0;
      return edge && focus ? '' : `the terminal's edge ${style.borderTopStyle} ${style.borderTopWidth}, its focus outline ${style.outlineStyle} ${style.outlineWidth}`;
    }),
  },
  {
    name: 'touch screen',
    chromium: { touch: true },
    firefox: { 'ui.primaryPointerCapabilities': 1 },
    check: async (page, url, expected) => {
      const shown = await page.evaluate(() => ({
        button: document.getElementById('end-input').offsetParent !== null,
        hint: document.getElementById('keys').offsetParent !== null,
      }));
      if (!shown.button || shown.hint) {
        return `the end-of-input button is ${shown.button ? 'shown' : 'hidden'}, the Ctrl+D hint ${shown.hint ? 'shown' : 'hidden'}`;
      }
      const ended = await runDialog(page, url, { ...endOfInput, steps: [{ endInputButton: true }] });
      return ended.screen === expected.endOfInput.screen && ended.exitStatus === expected.endOfInput.exitStatus
        ? '' : `the button gives\n${ended.screen}\n(exit status ${ended.exitStatus})`;
    },
  },
];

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
  const dialogs = await Promise.all(scenarios.map((scenario) => nativeDialog(scenario.program, scenario.steps)));
  const expected = { endOfInput: await nativeDialog(endOfInput.program, endOfInput.steps) };
  const firstScreen = dialogs[0].screen;
  expected.firstQuestion = firstScreen.slice(0, firstScreen.indexOf(prompt)).split('\n').pop();
  for (const browser of browsers) {
    const instance = await browser.launch();
    try {
      const page = await instance.newPage();
      log.served.length = 0;
      await page.goto(base, { waitUntil: 'load' });
      await waitForPrompt(page);
      const firstPrompt = await page.evaluate(() => performance.now());
      const transferred = log.served.reduce((sum, file) => sum + file.bytes, 0);
      console.log(`${browser.name}: the page's first visit: ${transferred} bytes in ${log.served.length} requests ` +
                  `(${log.served.map((file) => `${file.path} ${file.bytes}`).join(', ')}); ` +
                  `first prompt ${firstPrompt.toFixed(0)} ms after navigation began`);
      for (const [i, scenario] of scenarios.entries()) {
        const what = `${browser.name}, ${scenario.program}${scenario.fromFolder ? ' from the folder' : ''}, ${JSON.stringify(scenario.steps)}`;
        const shown = await runDialog(page, scenario.fromFolder ? fileUrl : base, scenario).catch(async (error) => (
          { screen: `${error.message}; the screen then:\n${await page.$eval('#screen', (screen) => screen.textContent.slice(-2000))}` }));
        const same = shown.screen === dialogs[i].screen && shown.exitStatus === dialogs[i].exitStatus;
        result(what, same ? '' : `\n--- the page shows\n${shown.screen}\n(${shown.status})\n` +
                                 `--- a terminal shows\n${dialogs[i].screen}\n(exit status ${dialogs[i].exitStatus})\n---`);
        if (scenario.timed && same) {
          console.log(`${browser.name}: ${JSON.stringify(scenario.steps)}: ${shown.took.toFixed(0)} ms from the paste to the program's end`);
        }
        if (scenario.screenshot && browser.name === 'Chromium') {
          await page.screenshot({ path: screenshotFile });
        }
      }
      for (const [what, check] of pageChecks) {
        result(`${browser.name}: ${what}`, await attempt(() => check(page, base, expected)));
      }
      result(`${browser.name}: no request finds nothing`, log.missing.length === 0 ? '' : `not found: ${log.missing.join(', ')}`);
      if (browser.installable) {
        await page.goto(base, { waitUntil: 'load' });
        result(`${browser.name}: the page can be installed`, await attempt(() => browser.installable(page)));
      } else {
        console.log(`${browser.name}: skipped: whether the page can be installed (the browser installs none)`);
      }
      result(`${browser.name}: after one visit, the page works offline`, await attempt(async () => {
        await page.goto(base, { waitUntil: 'load' });
        await waitFor(page, () => navigator.serviceWorker.controller !== null);
        log.offline = true;
        try {
          await page.reload({ waitUntil: 'load' });
          await waitForPrompt(page);
        } finally {
          log.offline = false;
        }
        return '';
      }));
      for (const visitor of visitors) {
        const { page: visitorPage, close } = await browser.visitorPage(instance, browser.name === 'Chromium' ? visitor.chromium : visitor.firefox, browser.launch);
        try {
          result(`${browser.name}, ${visitor.name}`, await attempt(async () => {
            await visitorPage.goto(base, { waitUntil: 'load' });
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
  }
} finally {
  server.close();
  rmSync(unpacked, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 ? 0 : 1;
