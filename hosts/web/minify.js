// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Minifies a script of the page in place (Debian's terser, found through
// NODE_PATH): the module's runtime and the page's own scripts, comments
// and long names included, are most of what the page sends but the
// WebAssembly.
//
//   node minify.js [--module [--suspending]] FILE...
//
// --module: the next file is a module's script; --suspending: one whose
// waits the browser keeps aside (library.js).
'use strict';
const fs = require('fs');
const {minify} = require('terser');

// The small runtime compiles the bytes it is given in Module.wasm; the page
// fetches and compiles the module itself (glue.js, instantiateWasm), as it
// streams in. Its factory ends without a semicolon, which would make the
// page's script that follows (--extern-post-js) a call of it.
const Instantiate = 'WebAssembly.instantiate(Module["wasm"],imports)';
const FactoryEnd = /\n {2}return \w+\.ready\n\}\n/g;
// The runtime makes a view of the memory of every type; those the
// program's calls never read are left out.
const Views = ['Int8Array', 'Int16Array', 'Int32Array', 'Uint8Array', 'Uint16Array', 'Uint32Array', 'Float32Array', 'Float64Array'];
// In a module whose waits the browser keeps aside, the calls that may wait
// are suspending imports: EM_ASYNC_JS's, and the run of a program that
// catches its end (library.js); main, which waits, is a promising export.
const MayWait = /"(\w+)":(__asyncjs__\w+|_veln_run_unwindable)(?=[,}])/g;
const Main = /\b_main=(asm\["\w+"\])/g;
function suspending(code, file) {
  const waits = code.match(MayWait) ?? [];
  if (waits.length < 2 || !waits.some((entry) => entry.endsWith(':_veln_run_unwindable'))) {
    throw new Error(`${file}: no wait and run of a program among the imports`);
  }
  if ((code.match(Main) ?? []).length !== 1) throw new Error(`${file}: no one export of main`);
  return code.replace(MayWait, '"$1":new WebAssembly.Suspending($2)').replace(Main, '_main=WebAssembly.promising($1)');
}
function startedByThePage(code, file) {
  if (code.split(Instantiate).length !== 2) throw new Error(`${file}: no one ${Instantiate} to hand to the page`);
  if ((code.match(FactoryEnd) ?? []).length !== 1) throw new Error(`${file}: no one end of the module's factory`);
  return code.replace(Instantiate, 'Module["instantiateWasm"](imports)').replace(FactoryEnd, (end) => `${end.trimEnd()};\n`);
}

(async () => {
  let module = false;
  let suspends = false;
  for (const file of process.argv.slice(2)) {
    if (file === '--module' || file === '--suspending') {
      module = true;
      suspends ||= file === '--suspending';
      continue;
    }
    let code = fs.readFileSync(file, 'utf8');
    if (module) code = startedByThePage(code, file);
    if (suspends) code = suspending(code, file);
    const compress = {passes: 2, pure_funcs: module ? Views : []};
    const result = await minify(code, {ecma: 2020, compress, mangle: true});
    fs.writeFileSync(file, result.code);
    module = false;
    suspends = false;
  }
})().catch((error) => {
  console.error(`minify.js: ${error.message ?? error}`);
  process.exit(1);
});
