// What every part of the page's test uses: the server that serves the page, the time limit of every
// step taken in a page, and the keyboard, the clipboard and the mouse as a person uses them.
import { readFile, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

export const prompt = ': ';

// A text given by repetition, so that a long one is made where it is used rather than sent there.
export const repeated = (text, times) => ({ text, times });
export const textOf = (spec) => (typeof spec === 'string' ? spec : spec.text.repeat(spec.times));

// A screen as it is compared: whole when short, and by its length, its ends and a checksum when long.
// The same function runs in the page.
export function summary(text) {
  if (text.length <= 4000) {
    return text;
  }
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; ++i) {
    hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
  }
  return `${text.slice(0, 1000)}\n[... ${text.length} characters in all, checksum ${hash.toString(16)} ...]\n${text.slice(-1000)}`;
}

// A static file server, as Python's is (the file's time, and "not modified" for a browser that has
// the file of that time), or with caching as a web server is set up for it: besides, an ETag of the
// file's time and size, as nginx makes it, and a lifetime of a day. The log keeps what it served,
// with the bytes of each answer's body, and what it did not find; offline, it answers nothing; a
// path in failOnce is answered 500 once; every answer waits log.delayMs first.
export function serve(folder, { caching = false } = {}) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
                  '.txt': 'text/plain' };
  const log = { served: [], missing: [], offline: false, failOnce: new Set(), delayMs: 0 };
  const server = createServer(async (request, response) => {
    if (log.delayMs > 0) {
      await new Promise((resolve) => setTimeout(resolve, log.delayMs));
    }
    if (log.offline) {
      request.socket.destroy();
      return;
    }
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    const path = asked.endsWith('/') ? `${asked}index.html` : asked;
    if (log.failOnce.delete(asked)) {
      response.writeHead(500, { 'Content-Type': 'text/plain' });
      response.end('Internal Server Error');
      log.served.push({ path: asked, bytes: 21 });
      return;
    }
    try {
      const file = join(folder, path.replace(/^([/\\]|\.\.)+/, ''));
      const body = await readFile(file);
      const { mtime, size } = await stat(file);
      const modified = mtime.toUTCString();
      const tag = `"${Math.floor(mtime.getTime() / 1000).toString(16)}-${size.toString(16)}"`;
      const validators = { 'Last-Modified': modified, ...(caching ? { ETag: tag, 'Cache-Control': 'max-age=86400' } : {}) };
      if (request.headers['if-modified-since'] === modified || (caching && request.headers['if-none-match'] === tag)) {
        response.writeHead(304, validators);
        response.end();
        log.served.push({ path: asked, bytes: 0 });
        return;
      }
      response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream', 'Content-Length': body.length,
                                ...validators });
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
export const LIMIT_MS = 10000;
export function limited(promise, what, ms = LIMIT_MS) {
  let timer;
  const expired = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${ms / 1000} s for ${what}`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}
// puppeteer's own limit comes later, so that the named one is the one seen.
export const waitFor = (page, what, condition, ...values) =>
  limited(page.waitForFunction(condition, { timeout: 2 * LIMIT_MS }, ...values), what);
export const waitForPrompt = (page) => waitFor(page, 'a prompt', (end) => document.getElementById('screen').textContent.endsWith(end), prompt);
// A program has ended when the status gives its exit status.
export const exitStatusIn = (text) => Number(/exit status (\d+)/.exec(text)?.[1]);
export const waitForEnd = (page, ms = LIMIT_MS) => limited(page.waitForFunction(
  () => /exit status \d+/.test(document.getElementById('status').textContent), { timeout: 2 * ms }), 'the program\'s end', ms);
export const statusText = (page) => limited(page.$eval('#status', (status) => status.textContent), 'the status');

export async function pressWith(page, modifier, key) {
  await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  await page.keyboard.up(modifier);
}
export const pressWithControl = (page, key) => pressWith(page, 'Control', key);
export const selectToLineStart = (page) => pressWith(page, 'Shift', 'Home');

// A real copy: the text is selected in a field of its own and copied from it with Ctrl+C, as the
// copy event gives it, whose line ends a field would turn into line feeds; the focus then goes back
// to the typed line.
export async function copyToClipboard(page, spec) {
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

// Opens the page and starts circle-calculator, which then waits for the radius.
export async function startCircleCalculator(page, url) {
  await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
  await limited(page.click('button[data-program="circle-calculator"]'), 'a click on circle-calculator');
  await waitForPrompt(page);
}

// Two frames of the page: what was typed is laid out, and what was clicked has taken effect.
export const nextFrames = (page) => limited(page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))),
                                     'two frames');

// Drags the mouse over the first row of the screen, as a person selects output to copy it.
export async function selectOutputWithTheMouse(page) {
  await nextFrames(page);  // the row is laid out where it is measured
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
