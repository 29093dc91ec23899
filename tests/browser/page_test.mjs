// Installs the page as its .zip holds it, serves that folder on 127.0.0.1 and drives it in headless
// Chromium or Firefox (Debian's chromium and firefox-esr, through puppeteer-core; Firefox over
// WebDriver BiDi), and opens it from the folder (file://) too.
//
// The dialogs: for each, it types the inputs key by key, pastes, erases or presses Ctrl+D or Ctrl+C
// as a person would, and compares the screen's text with what a terminal shows for the native program
// (its output, with each typed line echoed where it was typed) and the exit status with the native
// program's. Then the page itself: a selection made with the mouse, a long typed line, the focus
// after a program ends, a module that fails to load, a browser without WebAssembly, no request that
// finds nothing, the page offline after a first visit, its manifest, and a dark, a forced-colours and
// a touch-screen visitor, and a returning visitor after a new build. Every wait has a limit of a few
// seconds and names what it waited for. Prints the page's transfer size, the time to the first prompt
// and the time that the long pastes take; keeps a screenshot after a circle dialog.
//   node page_test.mjs <chromium|firefox> <build folder> <native programs folder> <screenshot file> <cmake>
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, utimesSync, writeFileSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { constants, tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';

const puppeteer = await import('puppeteer-core').then((module) => module.default).catch(() => {
  console.error('page_test: puppeteer-core is missing: run npm ci in tests/browser (it needs the npm registry)');
  process.exit(1);
});

const [browserName, buildFolder, nativeFolder, screenshotFile, cmake] = process.argv.slice(2);

// A text given by repetition, so that a long one is made where it is used rather than sent there.
const repeated = (text, times) => ({ text, times });
const textOf = (spec) => (typeof spec === 'string' ? spec : spec.text.repeat(spec.times));

// Each step is taken after the program has shown its prompt:
// - type: a line, then Enter; a mistake may be typed first and taken back with Backspace, or with
//   Ctrl+U when erase is set;
// - paste: a real paste through the clipboard; before it, typedBefore is typed, and then the caret
//   goes left caretLeft times, or the typed text is selected (selectTyped); thenEnter presses Enter
//   after it. What the program is then given is sends, when the paste goes into typed text;
//   typedAfter is typed after it;
// - endInput: Ctrl+D on an empty line (with Shift too, when it is 'shift'); endInputButton: the touch
//   screen's button for it; typeThenEnd: a text typed, then Ctrl+D, which sends it without a line end,
//   then Ctrl+D on the empty line;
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
  { program: 'menu-calculator', steps: [{ paste: 'b\r2\r3\r4\r', sends: 'b\n2\n3\n4\n' }] },
  { program: 'menu-calculator', steps: [{ type: 'b' }, { paste: '2', typedBefore: '15', caretLeft: 1, thenEnter: true, sends: '125\n' },
                                        { type: '3' }, { type: '4' }] },
  { program: 'menu-calculator', steps: [{ endInput: 'shift' }] },
  { program: 'circle-calculator', steps: [{ type: '22.5' }], screenshot: true },
  { program: 'circle-calculator', steps: [{ type: '2,5' }] },
  { program: 'circle-calculator', steps: [{ mistake: '93', type: '2' }] },
  { program: 'circle-calculator', steps: [{ mistake: '93', erase: 'ctrl-u', type: '2' }] },
  { program: 'circle-calculator', steps: [{ type: 'abc' }] },
  { program: 'circle-calculator', steps: [{ typeThenEnd: '2' }] },
  { program: 'circle-calculator', steps: [{ paste: '2', typedAfter: '5', thenEnter: true, sends: '25\n' }] },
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
  if (step.typeThenEnd !== undefined) {
    return { echo: step.typeThenEnd, sends: step.typeThenEnd, end: true };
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
          child.stdin.end(step.sends ?? '');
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

// Every step the test takes in a page has a limit, so that a page that hangs or never shows what is
// awaited fails in seconds, saying what was awaited.
const LIMIT_MS = 10000;
function limited(promise, what, ms = LIMIT_MS) {
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${ms / 1000} s for ${what}`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}
// puppeteer's own limit comes later, so that the named one is the one seen.
const waitFor = (page, what, condition, ...values) =>
  limited(page.waitForFunction(condition, { timeout: 2 * LIMIT_MS }, ...values), what);
const waitForPrompt = (page) => waitFor(page, 'a prompt', (end) => document.getElementById('screen').textContent.endsWith(end), prompt);
// A program has ended when the status gives its exit status.
const exitStatusIn = (text) => Number(/exit status (\d+)/.exec(text)?.[1]);
const waitForEnd = (page, ms = LIMIT_MS) => limited(page.waitForFunction(
  () => /exit status \d+/.test(document.getElementById('status').textContent), { timeout: 2 * ms }), 'the program\'s end', ms);
const statusText = (page) => limited(page.$eval('#status', (status) => status.textContent), 'the status');

async function pressWith(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}
const pressWithControl = (page, key) => pressWith(page, 'Control', key);
const selectToLineStart = (page) => pressWith(page, 'Shift', 'Home');

// A real copy: the text is selected in a field of its own and copied from it with Ctrl+C, as the
// copy event gives it, whose line ends a field would turn into line feeds; the focus then goes back
// to the typed line.
async function copyToClipboard(page, spec) {
  await page.evaluate((given) => {
    const text = typeof given === 'string' ? given : given.text.repeat(given.times);
    const field = document.createElement('textarea');
    field.id = 'clipboard-source';
    field.value = text;
    document.body.append(field);
    field.select();
    field.addEventListener('copy', (event) => {
      event.clipboardData.setData('text/plain', text);
      event.preventDefault();
    }, { once: true });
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
    await page.keyboard.type(step.typedAfter ?? '');
    if (step.thenEnter) {
      await page.keyboard.press('Enter');
    }
  } else if (step.interrupt !== undefined) {
    await page.keyboard.type(step.interrupt);
    await pressWithControl(page, 'c');
  } else if (step.endInputButton) {
    await page.click('#end-input');
  } else if (step.typeThenEnd !== undefined) {
    await page.keyboard.type(step.typeThenEnd);
    await pressWithControl(page, 'd');
    await pressWithControl(page, 'd');
  } else if (step.endInput === 'shift') {
    await page.keyboard.down('Shift');
    await pressWithControl(page, 'D');
    await page.keyboard.up('Shift');
  } else {
    await pressWithControl(page, 'd');
  }
}

const screenLength = (page) => limited(page.$eval('#screen', (screen) => screen.textContent.length), 'the screen');

async function runDialog(page, url, scenario) {
  await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
  await page.click(`button[data-program="${scenario.program}"]`);
  // A long paste takes seconds by design.
  const limit = scenario.timed ? 6 * LIMIT_MS : LIMIT_MS;
  // Each prompt awaited is a new one: the screen has grown since the prompt before it.
  let shown = 0;
  for (const [i, step] of scenario.steps.entries()) {
    await waitFor(page, `prompt ${i + 1}`, (end, before) => {
      const text = document.getElementById('screen').textContent;
      return text.length > before && text.endsWith(end);
    }, prompt, shown);
    shown = await screenLength(page);
    await limited(takeStep(page, step), `step ${i + 1} to be taken`, limit);
  }
  await waitForEnd(page, limit);
  const took = await page.evaluate(() => performance.now() - window.pastedAt);
  const status = await statusText(page);
  return {
    screen: await limited(page.evaluate(`(${summary})(document.getElementById('screen').textContent)`), 'the screen'),
    exitStatus: exitStatusIn(status),
    status,
    took,
  };
}

// Opens the page and starts circle-calculator, which then waits for the radius.
async function startCircleCalculator(page, url) {
  await page.goto(url, { waitUntil: 'load' });
  await page.click('button[data-program="circle-calculator"]');
  await waitForPrompt(page);
}

// Drags the mouse over the first row of the screen, as a person selects output to copy it.
async function selectOutputWithTheMouse(page) {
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
}

// The checks of the page itself: each returns what is wrong, or nothing.
const pageChecks = [
  ['a selection made with the mouse stays, and Ctrl+C then copies it rather than interrupting', async (page, url) => {
    await page.goto(url, { waitUntil: 'load' });
    await waitForPrompt(page);
    await selectOutputWithTheMouse(page);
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
    await startCircleCalculator(page, url);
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
    await startCircleCalculator(page, url);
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
  ['a module damaged in the page (one letter of it changed) says so and what helps, not to try again', async (page, url) => {
    // The letter is changed as the page is read, before the script that compiles the module runs.
    const damage = await page.evaluateOnNewDocument(() => {
      new MutationObserver((records, observer) => {
        const block = document.getElementById('programs-module');
        const text = block?.firstChild;
        if (text && text.length > 1000) {
          const middle = Math.floor(text.length / 2);
          text.replaceData(middle, 1, text.data[middle] === 'A' ? 'B' : 'A');
          observer.disconnect();
        }
      }).observe(document, { childList: true, subtree: true, characterData: true });
    });
    try {
      await page.goto(url, { waitUntil: 'load' });
      await waitFor(page, 'the status to say that the program cannot run', () => /cannot run/.test(document.getElementById('status').textContent));
    } finally {
      await page.removeScriptToEvaluateOnNewDocument(damage.identifier);
    }
    const failed = await statusText(page);
    return failed.includes('damaged') && failed.includes('Download the page again') && !failed.includes('try again')
      ? '' : `the status says: ${failed}`;
  }],
  ['while a program runs, the typed line is one line, enabled, and afterwards empty and not named after a question', async (page, url, expected) => {
    await startCircleCalculator(page, url);
    const running = await page.$eval('#line', (line) => `${line.getAttribute('aria-multiline')} ${line.getAttribute('aria-disabled')}`);
    if (running !== 'false false') {
      return `aria-multiline and aria-disabled are ${running} while it runs`;
    }
    // The radius is read from the pasted line; the 3 after it stays typed, and goes with the program.
    await copyToClipboard(page, '2\n3');
    await pressWithControl(page, 'v');
    await waitForEnd(page);
    const after = await page.$eval('#line', (line) => ({ text: line.textContent, name: line.getAttribute('aria-label') }));
    return after.text === '' && after.name !== expected.circleQuestion ? '' : `after the end the line is ${JSON.stringify(after)}`;
  }],
  ['keys typed after a selection made with the mouse go to the program', async (page, url) => {
    await startCircleCalculator(page, url);
    await selectOutputWithTheMouse(page);
    await page.keyboard.type('2');
    await page.keyboard.press('Enter');
    await waitForEnd(page);
    const screen = await page.$eval('#screen', (element) => element.textContent);
    return screen.endsWith('Vysledek je: 12.56\n') ? '' : `the screen ends ${JSON.stringify(screen.slice(-60))}`;
  }],
  ['a click inside the typed line puts the caret there', async (page, url) => {
    await startCircleCalculator(page, url);
    await page.keyboard.type('15');
    const between = await page.$eval('#line', (line) => {
      const first = document.createRange();
      first.setStart(line.firstChild, 0);
      first.setEnd(line.firstChild, 1);
      const box = first.getBoundingClientRect();
      return { x: box.right - box.width / 4, y: box.top + box.height / 2 };  // the right of the 1: after it
    });
    await page.mouse.click(between.x, between.y);
    await page.keyboard.type('2');
    const typed = await page.$eval('#line', (line) => line.textContent);
    return typed === '125' ? '' : `the line holds ${JSON.stringify(typed)}`;
  }],
  ['Ctrl+Alt+C, which AltGr layouts type characters with, does not interrupt the program', async (page, url) => {
    await startCircleCalculator(page, url);
    await page.keyboard.down('Control');
    await page.keyboard.down('Alt');
    await page.keyboard.press('c');
    await page.keyboard.up('Alt');
    await page.keyboard.up('Control');
    const status = await statusText(page);
    return status.includes('running') ? '' : `the status says: ${status}`;
  }],
  ['without WebAssembly, the page says that the programs cannot run', async (page, url) => {
    const removal = await page.evaluateOnNewDocument(() => { delete globalThis.WebAssembly; });
    await page.goto(url, { waitUntil: 'load' });
    await waitFor(page, 'a status', () => document.getElementById('status').textContent !== '');
    const status = await statusText(page);
    await page.removeScriptToEvaluateOnNewDocument(removal.identifier);
    return status.includes('WebAssembly') ? '' : `the status says: ${status}`;
  }],
  ['a screen that outgrows the terminal scrolls in it, and the buttons stay in view', async (page, url) => {
    await startCircleCalculator(page, url);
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

// A returning visitor after a new build is deployed. Builds A and B differ in their heading; each in
// turn is put in a folder that a server of its own serves, with the given file times. The first load
// after B says that a newer build is ready, and the second shows B.
async function returningVisitor(instance, unpacked, times) {
  const folder = mkdtempSync(join(tmpdir(), 'calculators-deployed-'));
  const deploy = (heading, time) => {
    cpSync(unpacked, folder, { recursive: true });
    const index = join(folder, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace(/<h1>[^<]*<\/h1>/, `<h1>${heading}</h1>`));
    for (const name of readdirSync(folder)) {
      utimesSync(join(folder, name), time, time);
    }
  };
  const { server } = await serve(folder);
  const page = await instance.newPage();
  try {
    const url = `http://127.0.0.1:${server.address().port}/`;
    deploy('Build A', times.first);
    await limited(page.goto(url, { waitUntil: 'load' }), 'the first visit');
    await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null);
    deploy('Build B', times.second);
    await limited(page.reload({ waitUntil: 'load' }), 'the first load after build B');
    await waitFor(page, 'the page to say that a newer build is ready', () => !document.getElementById('newer-build').hidden);
    await limited(page.reload({ waitUntil: 'load' }), 'the second load after build B');
    const shown = await limited(page.$eval('h1', (heading) => heading.textContent), 'the heading');
    return shown === 'Build B' ? '' : `the second load after build B shows ${JSON.stringify(shown)}`;
  } finally {
    await limited(page.close(), 'the page to close').catch(() => {});
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}
const releaseDay = new Date('2026-12-22T00:00:00Z');
const deployments = [
  ['both builds with the release date as every file\'s time', { first: releaseDay, second: releaseDay }],
  ['each build with the time it was put there', { first: new Date(Date.now() - 60000), second: new Date() }],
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
      if (ended.screen !== expected.endOfInput.screen || ended.exitStatus !== expected.endOfInput.exitStatus) {
        return `the button gives\n${ended.screen}\n(exit status ${ended.exitStatus})`;
      }
      const afterwards = await page.$eval('#end-input', (button) => button.offsetParent !== null && !button.disabled);
      return afterwards ? 'the button is still shown after the program has ended' : '';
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
  const circleScreen = dialogs[scenarios.findIndex((scenario) => scenario.program === 'circle-calculator')].screen;
  expected.circleQuestion = circleScreen.slice(0, circleScreen.indexOf(prompt)).split('\n').pop();
  const browser = browsers.find((candidate) => candidate.name.toLowerCase() === browserName);
  if (!browser) {
    throw new Error(`no browser ${browserName}: chromium or firefox`);
  }
  const instance = await browser.launch();
  try {
    let page = await instance.newPage();
    // A wait that runs out is a page that hangs or a key that does nothing: the page is left, and what
    // comes after it is skipped, so that such a fault fails the test in seconds.
    let waitRanOut = false;
    const leaveIfHung = async (error) => {
      if (error.message.startsWith('waited')) {
        waitRanOut = true;
        limited(page.close(), 'the hung page to close').catch(() => {});
        page = await instance.newPage();
      }
    };
    log.served.length = 0;
    const firstVisit = await limited(page.goto(base, { waitUntil: 'load' }), 'the first visit').then(() => waitForPrompt(page))
      .then(() => '', (error) => error.message);
    if (firstVisit) {
      result(`${browser.name}: the first visit`, firstVisit);
      throw new Error('the page does not work at all');
    }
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
      await page.goto(base, { waitUntil: 'load' });
      result(`${browser.name}: the page can be installed`, await attempt(() => browser.installable(page)));
    } else {
      console.log(`${browser.name}: skipped: whether the page can be installed (the browser installs none)`);
    }
    result(`${browser.name}: after one visit, the page works offline`, await attempt(async () => {
      await page.goto(base, { waitUntil: 'load' });
      await waitFor(page, 'the service worker', () => navigator.serviceWorker.controller !== null);
      log.offline = true;
      try {
        await page.reload({ waitUntil: 'load' });
        await waitForPrompt(page);
      } finally {
        log.offline = false;
      }
      return '';
    }));
    for (const [what, times] of deployments) {
      result(`${browser.name}: a returning visitor gets a new build, ${what}`,
             await attempt(() => returningVisitor(instance, unpacked, times)));
    }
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
} finally {
  server.close();
  rmSync(unpacked, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 ? 0 : 1;
