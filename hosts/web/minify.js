// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Minifies a script of the page in place (Debian's terser, found through
// NODE_PATH): the module's runtime and the page's own scripts, comments
// and long names included, are most of what the page sends but the
// WebAssembly.
//
//   node minify.js FILE...
'use strict';
const fs = require('fs');
const {minify} = require('terser');

(async () => {
  for (const file of process.argv.slice(2)) {
    const result = await minify(fs.readFileSync(file, 'utf8'), {ecma: 2020, compress: {passes: 2}, mangle: true});
    fs.writeFileSync(file, result.code);
  }
})().catch((error) => {
  console.error(`minify.js: ${error.message ?? error}`);
  process.exit(1);
});
