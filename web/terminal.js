// Runs the calculators' WASI programs in the page, in a terminal of its own: what the program writes
// and what is typed are on the screen, and a line typed goes to the program when Enter is pressed,
// as a terminal hands it over in its usual (canonical) mode.
//
// A program's read waits for the person without freezing the page: the module is transformed by
// binaryen's Asyncify, so that the read can return to the page, which runs the program on from the
// same place once a line has come. That needs no worker, no shared memory and no special headers.
//
// The page is one file that works wherever it is opened, from a server or from a folder
// (file://, where a browser lets a page fetch nothing): this script is in it, and so is one module
// that holds the three programs, compressed with gzip and written in base64 in a data block with the
// programs' names. The page names the program to run as its argv[0].
'use strict';

// In a block of its own, so that names such as screen and status stay the script's and do not hide
// the window's.
{
const terminal = document.getElementById('terminal');
const screen = document.getElementById('screen');
const line = document.getElementById('line');
const status = document.getElementById('status');
const endInputButton = document.getElementById('end-input');
const moduleBlock = document.getElementById('programs-module');

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;

// The exit status that a shell gives a program stopped by Ctrl+C: 128 and SIGINT's number.
const INTERRUPTED_STATUS = 130;

const encoder = new TextEncoder();

// What has been typed and sent but not yet read, kept as the pieces it was sent in; whether the input
// has ended (Ctrl+D), and whether the program is interrupted (Ctrl+C) and so is to read nothing more.
class TypedInput {
  constructor() {
    this.pieces = [];
    this.offset = 0;  // how much of the first piece has been read
    this.ended = false;
    this.interrupted = false;
    this.waiting = null;
  }
  send(text) {
    this.pieces.push(encoder.encode(text));
    this.wake();
  }
  end() {
    this.ended = true;
    this.wake();
  }
  interrupt() {
    this.interrupted = true;
    this.wake();
  }
  ready() {
    return !this.interrupted && (this.pieces.length > 0 || this.ended);
  }
  whenReady() {
    if (this.interrupted || this.ready()) {
      return Promise.resolve();
    }
    return new Promise((resolve) => { this.waiting = resolve; });
  }
  wake() {
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve();
    }
  }
  // Copies what is ready into the target, as much as fits; returns how much that was.
  takeInto(target) {
    let taken = 0;
    while (taken < target.length && this.pieces.length > 0) {
      const piece = this.pieces[0].subarray(this.offset, this.offset + target.length - taken);
      target.set(piece, taken);
      taken += piece.length;
      this.offset += piece.length;
      if (this.offset === this.pieces[0].length) {
        this.pieces.shift();
        this.offset = 0;
      }
    }
    return taken;
  }
}

class Exit {
  constructor(code) {
    this.code = code;
  }
}

// Asyncify's states, as asyncify_get_state gives them.
const UNWINDING = 1;
const REWINDING = 2;
// Asyncify keeps the program's stack in a region of its own while it waits: the start of the region,
// its end, then room. It is one page of the program's memory.
const WASM_PAGE_SIZE = 65536;
const ASYNCIFY_DATA_SIZE = WASM_PAGE_SIZE;

// The WASI calls the programs make, over the page's screen and typed input; the program's only
// argument is its name.
function wasiImports(program) {
  const view = () => new DataView(program.memory.buffer);
  const bytes = () => new Uint8Array(program.memory.buffer);
  const iovecs = (pointer, count) => {
    const list = [];
    for (let i = 0; i < count; ++i) {
      list.push([view().getUint32(pointer + 8 * i, true), view().getUint32(pointer + 8 * i + 4, true)]);
    }
    return list;
  };
  const name = encoder.encode(`${program.name}\0`);
  return {
    args_sizes_get(countPointer, sizePointer) {
      view().setUint32(countPointer, 1, true);
      view().setUint32(sizePointer, name.length, true);
      return ERRNO_SUCCESS;
    },
    args_get(argumentsPointer, bufferPointer) {
      view().setUint32(argumentsPointer, bufferPointer, true);
      bytes().set(name, bufferPointer);
      return ERRNO_SUCCESS;
    },
    environ_sizes_get(countPointer, sizePointer) {
      view().setUint32(countPointer, 0, true);
      view().setUint32(sizePointer, 0, true);
      return ERRNO_SUCCESS;
    },
    environ_get() {
      return ERRNO_SUCCESS;
    },
    fd_write(descriptor, iovs, count, writtenPointer) {
      if (descriptor !== 1 && descriptor !== 2) {
        return ERRNO_BADF;
      }
      let written = 0;
      for (const [start, length] of iovecs(iovs, count)) {
        program.console.write(bytes().slice(start, start + length));
        written += length;
      }
      view().setUint32(writtenPointer, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read(descriptor, iovs, count, readPointer) {
      if (descriptor !== 0) {
        return ERRNO_BADF;
      }
      if (program.state() === REWINDING) {  // the wait is over, the read goes on
        program.exports.asyncify_stop_rewind();
      } else if (!program.input.ready()) {
        program.exports.asyncify_start_unwind(program.asyncifyData);
        return ERRNO_SUCCESS;  // not seen: the program unwinds to the page
      }
      let read = 0;
      for (const [start, length] of iovecs(iovs, count)) {
        const taken = program.input.takeInto(bytes().subarray(start, start + length));
        read += taken;
        if (taken < length) {
          break;
        }
      }
      view().setUint32(readPointer, read, true);
      return ERRNO_SUCCESS;
    },
    fd_close() {
      return ERRNO_SUCCESS;
    },
    fd_seek() {
      return ERRNO_SPIPE;
    },
    poll_oneoff() {
      return ERRNO_NOSYS;
    },
    proc_exit(code) {
      throw new Exit(code);
    },
  };
}

// One run of the named program: starts it and runs it to its end, returning the exit status. The
// console takes what the program writes and hears when it waits for input.
async function run(module, name, input, console) {
  const program = { name, input, console };
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasiImports(program) });
  program.exports = instance.exports;
  program.memory = instance.exports.memory;
  program.state = () => instance.exports.asyncify_get_state();
  program.asyncifyData = program.memory.grow(ASYNCIFY_DATA_SIZE / WASM_PAGE_SIZE) * WASM_PAGE_SIZE;
  const data = new DataView(program.memory.buffer);
  data.setUint32(program.asyncifyData, program.asyncifyData + 8, true);
  data.setUint32(program.asyncifyData + 4, program.asyncifyData + ASYNCIFY_DATA_SIZE, true);
  try {
    for (;;) {
      instance.exports._start();
      if (program.state() !== UNWINDING) {
        return 0;  // _start returned: the program ended with status 0
      }
      instance.exports.asyncify_stop_unwind();
      console.waiting();
      await input.whenReady();
      if (input.interrupted) {
        return INTERRUPTED_STATUS;
      }
      instance.exports.asyncify_start_rewind(program.asyncifyData);
    }
  } catch (error) {
    if (error instanceof Exit) {
      return error.code;
    }
    throw error;
  }
}

// The module from its block, each step of the way named in what it throws: the browser's own words
// ("Failed to fetch") tell nothing of a damaged page.
async function compileEmbedded() {
  if (moduleBlock.textContent.trim() === '') {
    throw new Error('its block is empty');
  }
  let packed;
  try {
    packed = Uint8Array.from(atob(moduleBlock.textContent), (character) => character.charCodeAt(0));
  } catch {
    throw new Error('its text is not base64');
  }
  const parts = [];
  try {
    const reader = new Blob([packed]).stream().pipeThrough(new DecompressionStream('gzip')).getReader();
    for (let part = await reader.read(); !part.done; part = await reader.read()) {
      parts.push(part.value);
    }
  } catch {
    throw new Error('its gzip data is cut short or damaged');
  }
  try {
    return await WebAssembly.compile(await new Blob(parts).arrayBuffer());
  } catch (error) {
    throw new Error(`it is no WebAssembly module that this browser can compile: ${error.message}`);
  }
}

// The module is compiled once, when a program first runs. One that cannot be unpacked or compiled is
// damaged in the page itself, which holds it: choosing a program again cannot help, a fresh copy of
// the page can.
let compiled = null;
function programsModule() {
  compiled ??= compileEmbedded();
  return compiled;
}

// The screen: the rows that have ended, in blocks of up to ROWS_PER_BLOCK rows, which the browser
// lays out only while they are in view; then the row being written, which the typed line follows.
// However long the screen grows, a key typed lays out that row alone, and the terminal scrolls to
// its end once per frame, however many pieces were shown in that frame.
const ROWS_PER_BLOCK = 100;
let lastBlock = null;
let rowsInLastBlock = 0;
let currentRow = null;
let scrollPending = false;

function clearScreen() {
  screen.textContent = '';
  lastBlock = null;
  rowsInLastBlock = ROWS_PER_BLOCK;
  currentRow = screen.appendChild(document.createTextNode(''));
}

function addRows(text) {
  for (let start = 0; start < text.length;) {
    if (rowsInLastBlock === ROWS_PER_BLOCK) {
      const block = document.createElement('div');
      block.className = 'rows';
      block.style.containIntrinsicBlockSize = `auto ${ROWS_PER_BLOCK}lh`;  // its height before it is laid out
      lastBlock = block.appendChild(document.createTextNode(''));
      screen.insertBefore(block, currentRow);
      rowsInLastBlock = 0;
    }
    let end = start;
    while (rowsInLastBlock < ROWS_PER_BLOCK && end < text.length) {
      const lineEnd = text.indexOf('\n', end);
      end = lineEnd === -1 ? text.length : lineEnd + 1;
      ++rowsInLastBlock;
    }
    lastBlock.appendData(text.slice(start, end));
    start = end;
  }
}

function show(text) {
  const row = currentRow.data + text;
  const rowStart = row.lastIndexOf('\n') + 1;
  addRows(row.slice(0, rowStart));
  currentRow.data = row.slice(rowStart);
  if (!scrollPending) {
    scrollPending = true;
    requestAnimationFrame(() => {
      scrollPending = false;
      terminal.scrollTop = terminal.scrollHeight;
    });
  }
}

// The typed line is named after the question it answers: the screen's last line, without its colon.
function nameLineAfterQuestion() {
  const question = currentRow.data.replace(/:\s*$/, '').trim();
  line.setAttribute('aria-label', question || 'Input');
}

function setEditable(editable) {
  line.setAttribute('aria-disabled', String(!editable));
  try {
    line.contentEditable = editable ? 'plaintext-only' : 'false';
  } catch {
    line.contentEditable = 'true';  // a browser without plain-text editing
  }
}

// Puts the caret that many characters into the typed line, whatever text nodes editing left in it.
function placeCaret(offset) {
  const range = document.createRange();
  range.setStart(line, line.childNodes.length);
  const texts = document.createTreeWalker(line, NodeFilter.SHOW_TEXT);
  for (let left = offset, node = texts.nextNode(); node; node = texts.nextNode()) {
    if (left <= node.length) {
      range.setStart(node, left);
      break;
    }
    left -= node.length;
  }
  range.collapse(true);  // a start moved back leaves the end where it was: a selection, not a caret
  const selection = getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
}

// Where in the typed line the selection starts and ends; at the line's end when it is elsewhere.
function selectedPart() {
  const end = line.textContent.length;
  const selection = getSelection();
  if (selection.rangeCount === 0) {
    return [end, end];
  }
  const range = selection.getRangeAt(0);
  if (!line.contains(range.startContainer) || !line.contains(range.endContainer)) {
    return [end, end];
  }
  const offset = (node, within) => {
    const before = document.createRange();
    before.selectNodeContents(line);
    before.setEnd(node, within);
    return before.toString().length;
  };
  return [offset(range.startContainer, range.startOffset), offset(range.endContainer, range.endOffset)];
}

let input = null;  // the running program's input, or null when none runs
const buttons = [];

function finish(name, text) {
  const hadFocus = document.activeElement === line;
  input = null;
  line.textContent = '';  // what was typed and not read goes with the program
  setEditable(false);
  line.setAttribute('aria-label', 'No program is running');
  endInputButton.hidden = true;
  status.textContent = text;
  if (hadFocus) {
    buttons.find((button) => button.dataset.program === name).focus();
  }
}

async function start(name) {
  input?.interrupt();  // a program still running is stopped
  for (const button of buttons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === name));
  }
  clearScreen();
  line.textContent = '';
  if (typeof WebAssembly !== 'object') {
    finish(name, 'This browser runs no WebAssembly, which the programs are: they cannot run here.');
    return;
  }
  const ownInput = new TypedInput();
  input = ownInput;
  setEditable(true);
  endInputButton.hidden = false;
  line.setAttribute('aria-label', 'Input');
  status.textContent = `${name} is running`;
  line.focus();
  const current = () => input === ownInput;
  let module;
  try {
    module = await programsModule();
  } catch (error) {
    if (current()) {
      finish(name, `${name} cannot run: the programs' module in this page is damaged (${error.message}). ` +
                   'Download the page again, or build it again.');
    }
    return;
  }
  const decoder = new TextDecoder();
  let code;
  try {
    code = await run(module, name, ownInput, {
      write: (bytes) => current() && show(decoder.decode(bytes, { stream: true })),
      waiting: () => current() && nameLineAfterQuestion(),
    });
  } catch (error) {
    if (current()) {
      finish(name, `${name} stopped with an error (${error.message}). Choose a program to run it again.`);
    }
    return;
  }
  if (current()) {
    const ending = code === INTERRUPTED_STATUS ? `was interrupted (exit status ${code})` : `ended with exit status ${code}`;
    finish(name, `${name} ${ending}. Choose a program to run it again.`);
  }
}

// The line typed so far, and what a terminal's line editing does with it: Enter sends it with its
// line end and it stays on the screen; Ctrl+D sends it without one, or, on an empty line, ends the
// input; Ctrl+U erases it; Tab types a tab, as a terminal passes it on; Ctrl+C interrupts the
// program, unless there is a selection to copy. Esc lets the next Tab leave the terminal, as in a
// browser's code editors, so that a keyboard user is not held in it.
function send(text) {
  show(text);
  input.send(text);
}
function sendTyped(lineEnd) {
  send(line.textContent + lineEnd);
  line.textContent = '';
}
function endOrSend() {
  if (line.textContent === '') {
    input.end();
  } else {
    sendTyped('');
  }
}
function interrupt() {
  show(`${line.textContent}^C\n`);
  input.interrupt();
}
// Replaces the selected part of the typed line with a text, or puts it in at the caret, and leaves
// the caret after it; each whole line that this makes is sent (all in one piece, however many there
// are), and the rest stays typed.
function typeIn(text) {
  const [start, end] = selectedPart();
  const typed = line.textContent;
  const lines = (typed.slice(0, start) + text).split('\n');
  const rest = lines.pop();
  if (lines.length > 0) {
    send(`${lines.join('\n')}\n`);
  }
  line.textContent = rest + typed.slice(end);
  placeCaret(rest.length);
}
let tabLeaves = false;
// The keys the page handles itself, wherever the focus is in the page; tells whether the key was one.
function lineEditingKey(event) {
  if (event.altKey || event.metaKey) {
    return false;
  }
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const leaving = tabLeaves;
  tabLeaves = key === 'Escape';
  if (event.ctrlKey && key === 'd') {
    endOrSend();
  } else if (event.ctrlKey && key === 'u') {
    line.textContent = '';
  } else if (event.ctrlKey && key === 'c' && getSelection().isCollapsed) {
    interrupt();
  } else if (key === 'Tab' && !event.ctrlKey && !event.shiftKey && !leaving) {
    typeIn('\t');
  } else {
    return false;
  }
  event.preventDefault();
  return true;
}
line.addEventListener('beforeinput', (event) => {
  if (input && (event.inputType === 'insertParagraph' || event.inputType === 'insertLineBreak')) {
    event.preventDefault();
    sendTyped('\n');
  }
});
line.addEventListener('keydown', (event) => {
  if (input) {
    lineEditingKey(event);
  }
});
// A paste anywhere in the page while a program runs goes into the typed line: where its selection or
// caret is, or at its end when the focus was elsewhere, as after a selection made with the mouse.
document.addEventListener('paste', (event) => {
  if (!input || (event.target !== line && !terminal.contains(event.target) && event.target !== document.body)) {
    return;
  }
  event.preventDefault();
  if (document.activeElement !== line) {
    line.focus();
    placeCaret(line.textContent.length);
  }
  typeIn(event.clipboardData.getData('text/plain').replace(/\r\n?/g, '\n'));
});
// A key typed while the focus is on no control, as after a selection made with the mouse, goes to the
// typed line, at its end, as a terminal emulator gives it to the program: printable keys, Enter and
// Backspace by their own default, which then acts in the line, and the keys of line editing here.
document.addEventListener('keydown', (event) => {
  const elsewhere = (document.activeElement === document.body || terminal.contains(document.activeElement)) &&
                    document.activeElement !== line;
  if (!input || !elsewhere || event.altKey || event.metaKey) {
    return;
  }
  const typing = !event.ctrlKey && (event.key.length === 1 || event.key === 'Enter' || event.key === 'Backspace');
  const editing = event.ctrlKey && ['d', 'u', 'v'].includes(event.key.toLowerCase());
  if (typing || editing) {
    line.focus();
    placeCaret(line.textContent.length);
  }
  if (event.key === 'Backspace' && !event.ctrlKey) {
    // Firefox drops a Backspace whose focus moved while it was pressed: it is done here.
    event.preventDefault();
    line.textContent = line.textContent.slice(0, -1);
    placeCaret(line.textContent.length);
  } else if (editing) {
    lineEditingKey(event);
  }
});
// A click in the terminal goes to the line, unless it ended a selection, which stays to be copied.
terminal.addEventListener('click', (event) => {
  if (input && event.target !== line && getSelection().isCollapsed) {
    line.focus();
    placeCaret(line.textContent.length);
  }
});
// The touch screen's button keeps the keyboard's focus on the line.
endInputButton.addEventListener('pointerdown', (event) => event.preventDefault());
endInputButton.addEventListener('click', () => input && endOrSend());

for (const name of moduleBlock?.dataset.programs?.split(' ') ?? []) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = name;
  button.dataset.program = name;
  button.addEventListener('click', () => start(button.dataset.program));
  buttons.push(button);
}
document.getElementById('programs').append(...buttons);

// Served over HTTP, the page can be installed and keeps working offline; opened from a folder, it
// needs neither.
if (location.protocol === 'http:' || location.protocol === 'https:') {
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = 'manifest.webmanifest';
  document.head.append(manifest);
  const build = document.querySelector('meta[name="build"]').content;
  navigator.serviceWorker?.register(`service-worker.js?build=${build}`, { updateViaCache: 'none' })
    .catch((error) => console.warn(`The page is not kept for use offline: ${error.message}`));
  // The worker answers this page from what it kept and looks for a newer build meanwhile.
  navigator.serviceWorker?.addEventListener('message', (event) => {
    if (event.data === 'newer build') {
      document.getElementById('newer-build').hidden = false;
    }
  });
  navigator.serviceWorker?.controller?.postMessage('newer build?');
}

if (buttons.length > 0) {
  start(buttons[0].dataset.program);
} else {
  setEditable(false);
  endInputButton.hidden = true;
  status.textContent = 'This page is damaged: the programs\' module is missing from it, so no program can run. ' +
                       'Download the page again, or build it again.';
}
}
