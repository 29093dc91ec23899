// Serves the calculators' page from a build folder on 127.0.0.1 and drives it in headless Chromium
// and Firefox (Debian's chromium and firefox-esr, through puppeteer-core; Firefox over WebDriver
// BiDi). For each scenario it types the inputs key by key, pastes or presses Ctrl+D as a person
// would, and compares the screen's text with what a terminal shows for the native program (its
// output, with each typed line echoed where it was typed) and the exit status shown with the native
// program's. Prints the page's transfer size and the
// time to the first prompt; keeps a screenshot after a circle dialog in the build folder.
//   node page_test.mjs <web folder> <native programs folder> <screenshot file>
import { spawn } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';

const puppeteer = await import('puppeteer-core').then((module) => module.default).catch(() => {
  console.error('page_test: puppeteer-core is missing: run npm ci in tests/browser (it needs the npm registry)');
  process.exit(1);
});

const [webFolder, nativeFolder, screenshotFile] = process.argv.slice(2);

// Each step is typed after the program has shown its prompt: a line (then Enter; a mistake is typed
// first and taken back with Backspace), a paste of several lines, or Ctrl+D on an empty line.
const scenarios = [
  { program: 'menu-calculator', steps: [{ type: 'a' }, { type: '2' }] },
  { program: 'menu-calculator', steps: [{ endInput: true }] },
  { program: 'menu-calculator', steps: [{ paste: 'b\n2\n3\n4\n' }] },
  { program: 'menu-calculator', steps: [{ type: 'b' }, { type: '925' }, { type: '940' }, { type: '339' }] },
  { program: 'circle-calculator', steps: [{ type: '22.5' }], screenshot: true },
  { program: 'circle-calculator', steps: [{ type: '2,5' }] },
  { program: 'circle-calculator', steps: [{ mistake: '93', type: '2' }] },
  { program: 'circle-calculator', steps: [{ type: 'abc' }] },
  { program: 'cuboid-prompt', steps: [{ type: '5' }] },
];

const prompt = ': ';

// What a terminal shows for the native program: its output, and each typed line echoed when it is
// typed, once the program has written its prompt (or, for the steps after it has ended, not at all).
function nativeScreen(program, steps) {
  return new Promise((resolve, reject) => {
    const child = spawn(join(nativeFolder, program), [], { env: {}, stdio: ['pipe', 'pipe', 'inherit'] });
    let screen = '';
    let next = 0;
    const typeWhenAsked = () => {
      if (next < steps.length && screen.endsWith(prompt)) {
        const step = steps[next++];
        const text = step.type !== undefined ? `${step.type}\n` : step.paste ?? '';
        screen += text;
        if (step.endInput) {
          child.stdin.end();
        } else {
          child.stdin.write(text);
        }
      }
    };
    child.stdout.on('data', (data) => {
      screen += data.toString('latin1');
      typeWhenAsked();
    });
    child.on('error', reject);
    child.on('close', (code) => resolve({ screen, status: `${program} ended with exit status ${code}. Choose a program to run it again.` }));
    child.stdin.on('error', () => {});
  });
}

function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
  const server = createServer(async (request, response) => {
    const asked = normalize(decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname));
    const path = asked.endsWith('/') ? `${asked}index.html` : asked;
    try {
      const body = await readFile(join(folder, path.replace(/^([/\\]|\.\.)+/, '')));
      response.writeHead(200, { 'Content-Type': types[extname(path)] ?? 'application/octet-stream', 'Content-Length': body.length });
      response.end(body);
    } catch {
      response.writeHead(404);
      response.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const screenText = (page) => page.$eval('#screen', (screen) => screen.textContent);

async function pressWithControl(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

async function runScenario(page, base, scenario) {
  await page.goto(base, { waitUntil: 'load' });
  await page.click(`button[data-program="${scenario.program}"]`);
  for (const step of scenario.steps) {
    await page.waitForFunction((end) => document.getElementById('screen').textContent.endsWith(end), { timeout: 10000 }, prompt);
    if (step.type !== undefined) {
      if (step.mistake) {
        await page.type('#line', step.mistake);
        for (let i = 0; i < step.mistake.length; ++i) {
          await page.keyboard.press('Backspace');
        }
      }
      await page.type('#line', step.type);
      await page.keyboard.press('Enter');
    } else if (step.paste !== undefined) {
      // A real paste: the text is copied from a field of its own with Ctrl+C, then pasted with Ctrl+V.
      await page.evaluate((text) => {
        const field = document.createElement('textarea');
        field.id = 'clipboard-source';
        field.value = text;
        document.body.append(field);
        field.select();
      }, step.paste);
      await pressWithControl(page, 'c');
      await page.evaluate(() => document.getElementById('clipboard-source').remove());
      await page.focus('#line');
      await pressWithControl(page, 'v');
    } else {
      await pressWithControl(page, 'd');
    }
  }
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('ended'), { timeout: 10000 });
  return { screen: await screenText(page), status: await page.$eval('#status', (status) => status.textContent) };
}

const asRoot = process.getuid?.() === 0;
const browsers = [
  {
    name: 'Chromium',
    options: {
      browser: 'chrome',
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
             '--disable-component-update', '--disable-sync', ...(asRoot ? ['--no-sandbox'] : [])],
    },
  },
  { name: 'Firefox', options: { browser: 'firefox', executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr' } },
];

const server = await serve(webFolder);
const base = `http://127.0.0.1:${server.address().port}/`;
let passed = 0;
let failed = 0;
try {
  const expected = await Promise.all(scenarios.map((scenario) => nativeScreen(scenario.program, scenario.steps)));
  for (const browser of browsers) {
    const instance = await puppeteer.launch({ headless: true, ...browser.options });
    try {
      const page = await instance.newPage();
      await page.goto(base, { waitUntil: 'load' });
      await page.waitForFunction(() => document.getElementById('screen').textContent.endsWith('vase odpoved: '), { timeout: 10000 });
      const firstPrompt = await page.evaluate(() => performance.now());
      // What came over the network for the page and menu-calculator, bodies as sent.
      const transferred = await page.evaluate(() =>
        [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
          .reduce((sum, entry) => sum + entry.encodedBodySize, 0));
      console.log(`${browser.name}: the page and menu-calculator: ${transferred} bytes; first prompt ${firstPrompt.toFixed(0)} ms after navigation began`);
      for (const [i, scenario] of scenarios.entries()) {
        const what = `${browser.name}, ${scenario.program}, ${JSON.stringify(scenario.steps)}`;
        const shown = await runScenario(page, base, scenario).catch(async (error) => (
          { screen: `${error.message}; the screen then:\n${await screenText(page)}`, status: '' }));
        if (shown.screen === expected[i].screen && shown.status === expected[i].status) {
          ++passed;
        } else {
          ++failed;
          console.log(`FAILED ${what}:\n--- the page shows\n${shown.screen}\n(${shown.status})\n` +
                      `--- a terminal shows\n${expected[i].screen}\n(${expected[i].status})\n---`);
        }
        if (scenario.screenshot && browser.name === 'Chromium') {
          await page.screenshot({ path: screenshotFile });
        }
      }
    } finally {
      await instance.close();
    }
  }
} finally {
  server.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exitCode = failed === 0 ? 0 : 1;
