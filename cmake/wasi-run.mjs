// Runs a WASI program under node's built-in WASI, as the program tests run the other platforms'
// programs under their emulators: node wasi-run.mjs program.wasm [arguments]. Standard input, output
// and error and the environment are the process's own; the exit status is the program's.
import { readFile } from 'node:fs/promises';
import { WASI } from 'node:wasi';

const [file, ...args] = process.argv.slice(2);
const wasi = new WASI({ version: 'preview1', args: [file, ...args], env: process.env, returnOnExit: true });
const module = await WebAssembly.compile(await readFile(file));
// wasiImport, not getImportObject(), which node 18 (Debian 12's) does not have.
const instance = await WebAssembly.instantiate(module, { wasi_snapshot_preview1: wasi.wasiImport });
process.exitCode = wasi.start(instance);
