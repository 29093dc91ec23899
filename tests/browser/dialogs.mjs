// The dialogs, typed and pasted into the page as a person would, and what a terminal shows for the
// native programs given the same keys.
import { spawn } from 'node:child_process';
import { constants } from 'node:os';
import { join } from 'node:path';

import { LIMIT_MS, copyToClipboard, exitStatusIn, limited, pressWithControl, prompt, repeated, selectToLineStart,
         statusText, summary, textOf, waitFor, waitForEnd } from './support.mjs';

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
export const scenarios = [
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
  { program: 'circle-calculator', steps: [{ paste: '2', typedBefore: '15', caretLeft: 1, typedAfter: 'x', thenEnter: true, sends: '12x5\n' }] },
  { program: 'circle-calculator', steps: [{ type: '1\t2' }] },
  { program: 'circle-calculator', steps: [{ paste: '2\n', typedBefore: '99', selectTyped: true, sends: '2\n' }] },
  { program: 'circle-calculator', steps: [{ paste: repeated('7', 10_000_000), thenEnter: true }], timed: true },
  { program: 'circle-calculator', steps: [{ paste: repeated('1\n', 50_000) }], timed: true },
  { program: 'cuboid-prompt', steps: [{ type: '5' }] },
];
export const endOfInput = { program: 'menu-calculator', steps: [{ endInput: true }] };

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

// What a terminal shows for the native program: its output, and each typed line echoed when it is
// typed, once the program has written its prompt (or, for the steps after it has ended, not at all).
// A program stopped by a signal has the exit status a shell gives it, 128 and the signal's number.
export function nativeDialog(nativeFolder, program, steps) {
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

export async function takeStep(page, step) {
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

export async function runDialog(page, url, scenario) {
  await limited(page.goto(url, { waitUntil: 'load' }), 'the page to load');
  await limited(page.click(`button[data-program="${scenario.program}"]`), 'a click on the program\'s button');
  // A long paste takes seconds by design.
  const limit = scenario.timed ? 3 * LIMIT_MS : LIMIT_MS;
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
