// The page's terminal: what the program writes and what is typed are on the screen, and a line typed
// goes to the program when Enter is pressed, as a terminal hands it over in its usual (canonical)
// mode, with a console's line editing; the buttons that start the programs (programs.js runs them).
'use strict';
/* global moduleBlock, INTERRUPTED_STATUS, TypedInput, run, programsModule */

const terminal = document.getElementById('terminal');
const screen = document.getElementById('screen');
const line = document.getElementById('line');
const status = document.getElementById('status');
const endInputButton = document.getElementById('end-input');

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

if (buttons.length > 0) {
  start(buttons[0].dataset.program);
} else {
  setEditable(false);
  endInputButton.hidden = true;
  status.textContent = 'This page is damaged: the programs\' module is missing from it, so no program can run. ' +
                       'Download the page again, or build it again.';
}
