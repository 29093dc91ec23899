// Runs the calculators' WASI programs in the page, in a terminal of its own: what the program writes
// and what is typed are on the screen, and a line typed goes to the program when Enter is pressed,
// as a terminal hands it over in its usual (canonical) mode.
//
// A program's read waits for the person without freezing the page: the modules are transformed by
// binaryen's Asyncify, so that the read can return to the page, which runs the program on from the
// same place once a line has come. That needs no worker, no shared memory and no special headers.

const screen = document.getElementById('screen');
const line = document.getElementById('line');
const status = document.getElementById('status');
const buttons = document.querySelectorAll('button[data-program]');

const ERRNO_SUCCESS = 0;
const ERRNO_BADF = 8;
const ERRNO_NOSYS = 52;
const ERRNO_SPIPE = 70;

// What has been typed and sent but not yet read, and whether the input has ended (Ctrl+D).
class TypedInput {
  constructor() {
    this.bytes = [];
    this.ended = false;
    this.waiting = null;
  }
  send(text) {
    this.bytes.push(...new TextEncoder().encode(text));
    this.wake();
  }
  end() {
    this.ended = true;
    this.wake();
  }
  ready() {
    return this.bytes.length > 0 || this.ended;
  }
  whenReady() {
    return new Promise((resolve) => { this.waiting = resolve; });
  }
  wake() {
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve();
    }
  }
  take(count) {
    return this.bytes.splice(0, count);
  }
}

class Exit {
  constructor(code) {
    this.code = code;
  }
}

// Asyncify keeps the program's stack here while it waits: the start of the region, its end, then room.
const ASYNCIFY_DATA_SIZE = 65536;

// The WASI calls the programs make, over the page's screen and typed input.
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
  return {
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
        program.write(bytes().slice(start, start + length));
        written += length;
      }
      view().setUint32(writtenPointer, written, true);
      return ERRNO_SUCCESS;
    },
    fd_read(descriptor, iovs, count, readPointer) {
      if (descriptor !== 0) {
        return ERRNO_BADF;
      }
      if (program.state() === 2) {  // rewinding: the wait is over, the read goes on
        program.exports.asyncify_stop_rewind();
      } else if (!program.input.ready()) {
        program.exports.asyncify_start_unwind(program.asyncifyData);
        return ERRNO_SUCCESS;  // not seen: the program unwinds to the page
      }
      let read = 0;
      for (const [start, length] of iovecs(iovs, count)) {
        const taken = program.input.take(length);
        bytes().set(taken, start);
        read += taken.length;
        if (taken.length < length) {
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

// One run of a program: starts it and runs it to its end, returning the exit status.
async function run(module, input, write) {
  const program = { input, write };
  const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasiImports(program) });
  program.exports = instance.exports;
  program.memory = instance.exports.memory;
  program.state = () => instance.exports.asyncify_get_state();
  program.asyncifyData = program.memory.grow(1) * 65536;
  const data = new DataView(program.memory.buffer);
  data.setUint32(program.asyncifyData, program.asyncifyData + 8, true);
  data.setUint32(program.asyncifyData + 4, program.asyncifyData + ASYNCIFY_DATA_SIZE, true);
  try {
    for (;;) {
      instance.exports._start();
      if (program.state() !== 1) {
        return 0;  // _start returned: the program ended with status 0
      }
      instance.exports.asyncify_stop_unwind();
      await input.whenReady();
      instance.exports.asyncify_start_rewind(program.asyncifyData);
    }
  } catch (error) {
    if (error instanceof Exit) {
      return error.code;
    }
    throw error;
  }
}

const modules = new Map();
function moduleOf(name) {
  if (!modules.has(name)) {
    modules.set(name, fetch(`${name}.wasm`).then((response) => response.arrayBuffer()).then(WebAssembly.compile));
  }
  return modules.get(name);
}

let input = null;
const decoder = new TextDecoder();

function show(text) {
  screen.append(text);
  line.scrollIntoView({ block: 'nearest' });
}

async function start(name) {
  if (input) {
    input.end();  // a program still running gets the end of its input
  }
  const ownInput = new TypedInput();
  input = ownInput;
  for (const button of buttons) {
    button.setAttribute('aria-pressed', String(button.dataset.program === name));
  }
  screen.textContent = '';
  line.value = '';
  line.disabled = false;
  status.textContent = `${name} is running`;
  line.focus();
  // A run that another has replaced writes nowhere.
  const code = await run(await moduleOf(name), ownInput, (bytes) => {
    if (input === ownInput) {
      show(decoder.decode(bytes, { stream: true }));
    }
  });
  if (input === ownInput) {
    line.disabled = true;
    status.textContent = `${name} ended with exit status ${code}. Choose a program to run it again.`;
  }
}

// Enter sends the line with its line end, as a terminal does, and the line stays on the screen;
// Ctrl+D sends what is typed without a line end, or, on an empty line, ends the input.
function send(text) {
  show(text);
  input.send(text);
}
line.addEventListener('keydown', (event) => {
  if (!input) {
    return;
  }
  if (event.key === 'Enter') {
    event.preventDefault();
    send(`${line.value}\n`);
    line.value = '';
  } else if (event.ctrlKey && (event.key === 'd' || event.key === 'D')) {
    event.preventDefault();
    if (line.value === '') {
      input.end();
    } else {
      send(line.value);
      line.value = '';
    }
  }
});
// A paste of several lines answers several questions: each whole line is sent, the rest stays typed.
line.addEventListener('paste', (event) => {
  const pasted = event.clipboardData.getData('text').replace(/\r\n?/g, '\n');
  if (!pasted.includes('\n') || !input) {
    return;
  }
  event.preventDefault();
  const lines = (line.value + pasted).split('\n');
  line.value = lines.pop();
  for (const whole of lines) {
    send(`${whole}\n`);
  }
});
document.getElementById('terminal').addEventListener('click', () => line.focus());
for (const button of buttons) {
  button.addEventListener('click', () => start(button.dataset.program));
}
start('menu-calculator');
