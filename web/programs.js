// The programs' side of the page: the module that holds the three programs, compiled from its block in
// the page, and the WASI calls that they make, over the page's screen and what is typed. A program's
// read waits for the person without freezing the page: the module is transformed by binaryen's
// Asyncify, so that the read can return to the page, which runs the program on from the same place
// once a line has come. That needs no worker, no shared memory and no special headers.
//
// The page is one file that works wherever it is opened, from a server or from a folder (file://,
// where a browser lets a page fetch nothing): the module is in it, compressed with gzip and written
// in base64 in a data block with the programs' names, and so are this script, terminal.js and
// updates.js, in one block of their own (index.html). The page names the program to run as its
// argv[0].
'use strict';
/* exported moduleBlock, INTERRUPTED_STATUS, TypedInput, run, programsModule */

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
