// The checks of the page itself, beside its dialogs: each returns what is wrong, or nothing.
import { copyToClipboard, limited, nextFrames, pressWithControl, repeated, selectOutputWithTheMouse, selectToLineStart,
         startCircleCalculator, statusText, waitFor, waitForEnd, waitForPrompt } from './support.mjs';

const lineText = (page) => limited(page.$eval('#line', (line) => line.textContent), 'the typed line');
const screenText = (page) => limited(page.$eval('#screen', (screen) => screen.textContent), 'the screen');

// A page damaged as it is read, before its script runs: `damage` is given the module's block, once
// its text is whole.
async function loadDamaged(page, url, damage) {
  const errors = [];
  const listener = (error) => errors.push(error.message);
  page.on('pageerror', listener);
  const script = await limited(page.evaluateOnNewDocument((damageText) => {
    const damageBlock = new Function('block', damageText);
    new MutationObserver((records, observer) => {
      const block = document.getElementById('programs-module');
      if (block?.nextSibling) {  // the block has been read whole
        damageBlock(block);
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  }, damage), 'the damage to be set up');
  try {
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
    await waitFor(page, 'the status to say that the page is damaged', () => /damaged/.test(document.getElementById('status').textContent));
    await nextFrames(page);
  } finally {
    await page.removeScriptToEvaluateOnNewDocument(script.identifier);
    page.off('pageerror', listener);
  }
  return { status: await statusText(page), errors };
}

export const pageChecks = [
  ['a selection made with the mouse stays, and Ctrl+C then copies it rather than interrupting', async (page, url) => {
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
    await waitForPrompt(page);
    await selectOutputWithTheMouse(page);
    const selected = await page.evaluate(() => {
      document.addEventListener('copy', () => { window.copied = getSelection().toString(); }, { once: true });
      return getSelection().toString();
    });
    await pressWithControl(page, 'c');
    if (selected.length < 3) {
      return `the selection is ${JSON.stringify(selected)} after the mouse is let go`;
    }
    const copied = await page.evaluate(() => window.copied ?? null);
    if (copied !== selected) {
      return `Ctrl+C copies ${JSON.stringify(copied)} of the selection ${JSON.stringify(selected)}`;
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
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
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
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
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
      await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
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
    await nextFrames(page);
    const between = await page.$eval('#line', (line) => {
      const first = document.createRange();
      first.setStart(line.firstChild, 0);
      first.setEnd(line.firstChild, 1);
      const box = first.getBoundingClientRect();
      return { x: box.right - box.width / 4, y: box.top + box.height / 2 };  // the right of the 1: after it
    });
    await page.mouse.click(between.x, between.y);
    await nextFrames(page);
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
    await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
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
  ['after a selection made with the mouse, Backspace, Ctrl+V, Ctrl+U and Enter act on the typed line', async (page, url) => {
    await startCircleCalculator(page, url);
    await copyToClipboard(page, '5');
    await page.keyboard.type('29');
    const steps = [['Backspace', () => page.keyboard.press('Backspace'), '2'], ['Ctrl+V', () => pressWithControl(page, 'v'), '25'],
                   ['Ctrl+U', () => pressWithControl(page, 'u'), '']];
    for (const [key, press, expected] of steps) {
      await selectOutputWithTheMouse(page);
      await press();
      const typed = await lineText(page);
      if (typed !== expected) {
        return `${key} after a selection leaves the line ${JSON.stringify(typed)}, not ${JSON.stringify(expected)}`;
      }
    }
    await page.keyboard.type('3');
    await selectOutputWithTheMouse(page);
    await page.keyboard.press('Enter');
    await waitForEnd(page);
    const screen = await screenText(page);
    return screen.endsWith('3\nVysledek je: 28.26\n') ? '' : `Enter after a selection: the screen ends ${JSON.stringify(screen.slice(-60))}`;
  }],
  ['after a selection made with the mouse, Ctrl+D sends the line, and on an empty line ends the input', async (page, url) => {
    await startCircleCalculator(page, url);
    await page.keyboard.type('2');
    for (let i = 0; i < 2; ++i) {
      await selectOutputWithTheMouse(page);
      await pressWithControl(page, 'd');
    }
    await waitForEnd(page);
    const screen = await screenText(page);
    return screen.endsWith('2Vysledek je: 12.56\n') ? '' : `the screen ends ${JSON.stringify(screen.slice(-60))}`;
  }],
  ['Tab is typed into the line, and Esc then Tab leaves the terminal', async (page, url) => {
    await startCircleCalculator(page, url);
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    const focused = () => limited(page.evaluate(() => document.activeElement.id || document.activeElement.tagName), 'the focus');
    const typed = await lineText(page);
    if (typed !== '1\t' || await focused() !== 'line') {
      return `after Tab the line holds ${JSON.stringify(typed)} and the focus is on ${await focused()}`;
    }
    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    const after = await focused();
    return after !== 'line' ? '' : 'after Esc and Tab the focus is still on the line';
  }],
  ['a page whose module is missing says that it is damaged and what helps', async (page, url) => {
    const { status, errors } = await loadDamaged(page, url, 'block.remove();');
    if (errors.length > 0) {
      return `the page throws: ${errors.join('; ')}`;
    }
    const buttons = await limited(page.$$eval('button[data-program]', (found) => found.length), 'the buttons');
    return status.includes('damaged') && status.includes('missing') && status.includes('Download the page again') && buttons === 0
      ? '' : `the status says: ${status}, with ${buttons} buttons`;
  }],
  ['a module block cut short or empty says what is damaged', async (page, url) => {
    const damages = [
      ['cut short', 'block.textContent = block.textContent.slice(0, Math.floor(block.textContent.length / 8) * 4);', 'cut short'],
      ['empty', 'block.textContent = "";', 'empty'],
    ];
    for (const [what, damage, said] of damages) {
      const { status, errors } = await loadDamaged(page, url, damage);
      if (errors.length > 0) {
        return `a module ${what}: the page throws ${errors.join('; ')}`;
      }
      if (!status.includes('damaged') || !status.includes(said) || !status.includes('Download the page again')) {
        return `a module ${what}: the status says: ${status}`;
      }
    }
    return '';
  }],
];
