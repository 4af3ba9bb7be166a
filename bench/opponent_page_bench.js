// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The computer's turn in the web page, in Debian's headless Chromium:
//
//   NODE_PATH=build/test/tests/web/npm/node_modules node bench/opponent_page_bench.js build/web/page [GAMES]
//
// (the test build installs playwright-core there and builds the page)
//
// Ann plays GAMES games (2) against the random computer and as many against
// the strong one ("Strong computer" checked), calling the lowest free
// number. For each of the computer's turns: the time from its prompt to its
// call, as the page announces them, less the 500 ms it waits first; the
// random computer's figures are what the page adds to any pick, the strong
// one's add its look-ahead.
'use strict';
const fs = require('fs');
const path = require('path');
const {open} = require('../tests/web/browser.js');
const {printMachine} = require('./machine.js');

const [pageDir, gamesArg] = process.argv.slice(2);
if (!pageDir || !fs.existsSync(path.join(pageDir, 'veln.wasm'))) {
  console.error('usage: node bench/opponent_page_bench.js PAGE_DIR [GAMES]');
  process.exit(2);
}
const games = Number(gamesArg || 2);
const Called = /^(.*) calls (\d+)$/;

// Waits for a line matching pattern said after the first `after`; its index.
async function heard(page, pattern, after) {
  const found = await page.waitForFunction(
    ([source, from]) => {
      const index = window.veln.said.findIndex((line, i) => i >= from && new RegExp(source).test(line.text));
      return index >= 0 ? index + 1 : 0;
    },
    [pattern.source, after],
    {timeout: 120000, polling: 10},
  );
  return (await found.jsonValue()) - 1;
}

async function computersTurns(strong) {
  const browser = await open(pageDir);
  const {page} = browser;
  try {
    await page.goto(browser.server.url);
    await heard(page, /^Player 1$/, 0);
    if (strong) {
      const before = await page.evaluate(() => window.veln.said.length);
      await page.locator('#strong').check();
      await heard(page, /^Player 1$/, before);
    }
    await page.locator('#game').focus();
    await page.keyboard.type('Ann');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Enter');
    const turns = [];
    let next = 0;
    for (let game = 0; game < games; game++) {
      const start = next;
      for (;;) {
        next = await heard(page, /^It's your turn, |^The winner is /, next);
        const said = await page.evaluate(() => window.veln.said);
        const line = said[next].text;
        if (line.startsWith('The winner is ')) break;
        if (line.startsWith("It's your turn, Ann.")) {
          const called = new Set();
          for (const {text} of said.slice(start)) {
            const call = text.match(Called);
            if (call) called.add(Number(call[2]));
          }
          let number = 1;
          while (called.has(number)) number++;
          await page.keyboard.type(String(number));
          await page.keyboard.press('Enter');
        } else {
          const call = await heard(page, /^☺?Computer☺? calls \d+$/, next);
          const at = await page.evaluate(([a, b]) => window.veln.said[b].at - window.veln.said[a].at, [next, call]);
          turns.push(at - 500);
        }
        next++;
      }
      await page.keyboard.press('Space');
      next = await heard(page, /^Play again \(same players\)\?$/, next);
      await page.keyboard.press('y');
    }
    return turns;
  } finally {
    await browser.close();
  }
}

(async () => {
  for (const strong of [false, true]) {
    const turns = (await computersTurns(strong)).sort((a, b) => a - b);
    const median = turns[Math.floor(turns.length / 2)];
    console.log(
      `${strong ? 'strong' : 'random'} computer: ${turns.length} turns, prompt to call less 500 ms: ` +
        `median ${median.toFixed(1)} ms, worst ${turns.at(-1).toFixed(1)} ms`,
    );
  }
  printMachine();
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
