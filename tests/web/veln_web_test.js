// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The page in headless Chromium, one scenario a run:
//
//   node veln_web_test.js PAGE_DIR SCENARIO [EXPECTED_TOOL]
//   node veln_web_test.js --list      (the scenarios, one a line)
//
// start_screen    in sharp pixels the canvas is the pixel renderer's image of the
//                 start screen with the name pop-up, each pixel a block of whole
//                 canvas pixels; the text layer holds its 25 rows; the name prompt
//                 is announced; nothing is loaded from elsewhere
// field_size      the field fills at least 85% of the viewport's limiting dimension
//                 beside the controls, unstretched by the browser
// keys_and_focus  browser keys reach the browser, F10 leaves the game, the next game
//                 key after a control reaches the game; a refused full screen
//                 leaves the run going
// new_run         a new run starts clean, one module at a time, early keys kept
// failures        a failing canvas, a trap, a failed wait and the memory running out
//                 end the run visibly
// composed_keys   dead keys and input methods type the composed character or nothing
// offline         a reload with the server gone plays a turn
// file_failures   a 404 of veln.css, scale.js, veln.js, veln.wasm or later.js names the
//                 file in one line with what to do; without the style sheet or later.js
//                 the game plays; a veln.wasm sent as another type is compiled from its bytes;
//                 a new run plays without veln-whole.js or veln-whole.wasm, and a
//                 404 of either names it when a kept run is to go on
// later_script    later.js is asked for after the name pop-up, or at once for a run left
//                 in the middle or kept runs (shown, or tallied); calls made before it
//                 came wait for it
// cached_copy     every file answering 500 once the worker kept them: the kept copies
//                 answer and the page looks and plays as ever
// zoom            1280x800 at 200, 300, 400% and phones: the field whole in view, at least
//                 80% of its limiting side, the panel beside or below, no page scroll,
//                 the text layer shown in view
// motion          less motion asked for, or the box: nothing blinks, the cursor shown
//                 steadily, and at rest nothing is painted (the game's field keeps
//                 its unseen caret still); the options kept across a reload and asked for
// small_things    a whole focus ring, axe-core's WCAG 2.2 AA rules (target size too),
//                 an ended run said over the field, a phone's help and 44 px keys
// update_notice   a new worker version, one optional file missing, is kept beside the
//                 old; the notice's reload brings it in, and it alone is kept
// phone           844x390 with touch: a tap, text without key events, on-screen keys
// lighthouse      Lighthouse's installable checks and accessibility 100
// even_rows       the page's scaling keeps every row and column's weight (no page)
// game_to_n       names typed (the field editor beeps at 220 Hz past its 20
//                 characters), a rejected reply shows "Dummy!", a whole game
//                 against the computer to the winner line, play again: N
// no_stack_switch a browser without JavaScript promise integration plays a turn, ends
//                 at Ctrl-\ and starts a new run on the small module's Asyncify build
// break_new_run   keys the browser would take (Backspace, Tab, F1) reach the field
//                 editor; Ctrl-\ ends the run with the exit report on the page;
//                 a new run starts
// policy_messages the page's style applies under the strict policy; a policy that
//                 forbids WebAssembly, and a page opened from a file, say so
// strong_computer the box for the strong computer starts a new run in the whole
//                 module, which drops the run before and plays against that
//                 computer; unticked, the small module's random computer again
// blind_game      a whole game against the computer as a screen reader meets it:
//                 after every turn each board's state, cells and painters and
//                 the totals, read only from the accessibility tree, are the
//                 game's own on the headless host for the same keys and deal;
//                 a wrapped reply erased with Ctrl-A, a "Dummy!" and why, the
//                 announcements in order; axe-core finds nothing; a second run
//                 ends with Ctrl-\ at the move prompt, which is no call
// hidden_tab      a tab whose timers are slowed as a hidden tab's still ends the
//                 marking sweep in real time; keys typed after it count once
// reload_continues a reload in the middle of a game offers to go on with it:
//                 declined, the new run keeps playing; taken, the record is played
//                 without waiting to the same screen, and a live turn follows
// shared_link     "Share this game" makes a link whose fragment holds the record;
//                 opened in a fresh browser context with the server gone (the
//                 service worker's copy) it plays the game to the screen it was
//                 shared at
// damaged_link    a link that is damaged, cut off, of a newer record, forged or
//                 holding markup is refused in one line, shown as text, and no
//                 run starts
// results_table   a whole game against the computer, then N: the results table
//                 counts it for both names (games, wins or a tie, boards as the
//                 winner line says), beside the runs kept before, the last 100
//                 of them; a reload shows the same table
// held_key_one, held_key_two, held_key_three, paste
//                 a key held on a full name field (one, two or three key
//                 events every 33, 66 or 100 ms for 8 s), or 80 characters
//                 pasted into it: at most 16 beeps after the release (the
//                 PC's 15 keys and the one sounding), and the Enter typed then
//                 is taken as they end
'use strict';
const assert = require('assert/strict');
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
// --list needs no browser: CMake runs it before npm has installed playwright-core.
const {open} = process.argv[2] === '--list' ? {} : require('./browser.js');

// Every scenario runs under the strictest policy the page is made for.
const StrictPolicy = {'Content-Security-Policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'"};

const [pageDir, scenario, expectedTool] = process.argv.slice(2);
const Second = 1000;

// --- Reading the page ---

const said = (page) => page.evaluate(() => window.veln.said.map((line) => line.text));
const textRows = (page) => page.evaluate(() => [...document.querySelectorAll('#text > div')].map((row) => row.textContent));

// Waits until the live region has said a line matching pattern after the
// first `after` lines; returns its index.
async function heard(page, pattern, after = 0, timeout = 30 * Second) {
  const found = await page.waitForFunction(
    ([source, from]) => {
      const re = new RegExp(source);
      const index = window.veln.said.findIndex((line, i) => i >= from && re.test(line.text));
      return index >= 0 ? index + 1 : 0;
    },
    [pattern.source, after],
    {timeout, polling: 20},
  );
  return (await found.jsonValue()) - 1;
}

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
}

function readPpm(file) {
  const data = fs.readFileSync(file);
  const header = data.subarray(0, 20).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  assert.ok(header, `${file} is no binary PPM`);
  return data.subarray(header[0].length);
}

// The canvas's pixels differing from each of some RGB images (640x400
// unless said) shown at whole-number scales (each image pixel a block of
// across x down canvas pixels), all counted on one reading of the canvas
// (the cursor may blink in between two).
function differingPixels(page, imagesBase64, size = [640, 400]) {
  return page.evaluate(([images, [width, height]]) => {
    const canvas = document.getElementById('screen');
    const across = canvas.width / width;
    const down = canvas.height / height;
    if (!Number.isInteger(across) || !Number.isInteger(down)) return images.map(() => -1);
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return images.map((expected) => {
      const rgb = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
      let differing = 0;
      for (let y = 0; y < canvas.height; y++) {
        for (let x = 0; x < canvas.width; x++) {
          const p = ((y * canvas.width + x) * 4);
          const q = (Math.floor(y / down) * width + Math.floor(x / across)) * 3;
          if (shown[p] !== rgb[q] || shown[p + 1] !== rgb[q + 1] || shown[p + 2] !== rgb[q + 2]) differing++;
        }
      }
      return differing;
    });
  }, [imagesBase64, size]);
}

// The canvas's size on the page and in its own pixels, and the viewport's.
const sizes = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {box: {left: box.left, top: box.top, width: box.width, height: box.height},
      pixels: [canvas.width, canvas.height], viewport: [window.innerWidth, window.innerHeight]};
  });

// --- Scenarios ---

async function startScreen(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veln-web-'));
  execFileSync(expectedTool, [dir]);
  await heard(page, /^Enter the name of player, Hit enter after last name is entered\.$/);
  await heard(page, /^Player 1$/);
  // In sharp pixels, each pixel of the image is a block of whole canvas
  // pixels; the cursor blinks: the canvas shows one of its two halves, exactly.
  await page.locator('#sharp').check();
  const halves = ['on', 'off'].map((half) => readPpm(path.join(dir, `start-cursor-${half}.ppm`)).toString('base64'));
  const differing = await differingPixels(page, halves);
  assert.ok(Math.min(...differing) === 0, `the canvas differs from the start screen (${dir}) in ${differing} pixels`);
  const rows = fs.readFileSync(path.join(dir, 'start-rows.txt'), 'utf8').split('\n').slice(0, 25);
  assert.deepEqual(await textRows(page), rows);
  fs.rmSync(dir, {recursive: true});

  // In 1400x1100 whole numbers fit twice across: 1280x960 would not fit
  // in height beside the panel, so the rows are two pixels high too.
  assert.deepEqual((await sizes(page)).pixels, [1280, 800]);
  await page.locator('#square').check();
  assert.deepEqual((await sizes(page)).pixels, [1280, 800]);
}

// Each other look of the look control, and the colours for colour-blind
// players, is a new run whose start screen the canvas shows exactly, in
// the look's own size (720x350 for the monochrome adapter); the credits
// line names both licences, whose texts the page ships.
async function looks(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veln-web-'));
  execFileSync(expectedTool, [dir]);
  await heard(page, /^Player 1$/);
  await page.locator('#sharp').check();
  const cases = [
    {name: 'cga', look: 'cga', size: [640, 400]},
    {name: 'monochrome', look: 'monochrome', size: [720, 350]},
    {name: 'colour-blind', look: 'colour', colourBlind: true, size: [640, 400]},
    {name: 'monochrome-styles', look: 'monochrome-styles', size: [720, 350]},
  ];
  for (const {name, look, colourBlind = false, size} of cases) {
    const before = (await said(page)).length;
    // Each change of a control is a new run: the last one's start screen is the one to see.
    await page.locator('#colour-blind').setChecked(colourBlind);
    await page.locator('#look').selectOption(look);
    await heard(page, /^Player 1$/, before);
    const halves = ['on', 'off'].map((half) => readPpm(path.join(dir, `start-${name}-cursor-${half}.ppm`)).toString('base64'));
    let differing = [];
    for (const limit = Date.now() + 10 * Second; Date.now() < limit; await page.waitForTimeout(100)) {
      differing = await differingPixels(page, halves, size);
      if (Math.min(...differing) === 0) break;
    }
    assert.ok(Math.min(...differing) === 0, `${name}: the canvas differs from the start screen (${dir}) in ${differing} pixels`);
  }
  fs.rmSync(dir, {recursive: true});
  const credits = await page.locator('#credits').textContent();
  for (const part of ['MIT', 'VileR', 'CC BY-SA 4.0']) assert.ok(credits.includes(part), `the credits line names no ${part}`);
  for (const [file, part] of [['LICENSE.txt', 'MIT License'], ['CC-BY-SA-4.0.txt', 'Attribution-ShareAlike 4.0']]) {
    const text = await page.evaluate((url) => fetch(url).then((response) => response.text()), file);
    assert.ok(text.includes(part), `${file} is not the licence's text`);
  }
}

// The field fills the room beside the controls: at least 85% of the
// viewport's limiting dimension, in the PC's 4:3 or in square pixels. The
// canvas holds as many pixels as it shows (the page scales the picture, so
// every row and column keeps the same weight), whole multiples of the
// image in sharp pixels; on a phone the whole field is in view.
async function fieldSize(page, browser) {
  await heard(page, /^Player 1$/);
  const cases = [
    {viewport: [1400, 1000], aspect: 4 / 3},
    {viewport: [1920, 950], aspect: 4 / 3},
    {viewport: [1400, 1000], aspect: 1.6, square: true},
    {viewport: [844, 390], aspect: 4 / 3},
    {viewport: [1920, 950], sharp: true},
  ];
  for (const {viewport, aspect, square = false, sharp = false} of cases) {
    const label = `${viewport.join('x')}${square ? ' square' : ''}${sharp ? ' sharp' : ''}`;
    await page.setViewportSize({width: viewport[0], height: viewport[1]});
    await page.locator('#square').setChecked(square);
    await page.locator('#sharp').setChecked(sharp);
    // The resize observer's turn comes before the second frame.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const {box, pixels} = await sizes(page);
    assert.ok(box.left >= 0 && box.top >= 0 && box.left + box.width <= viewport[0] && box.top + box.height <= viewport[1],
      `${label}: the field is out of view: ${JSON.stringify(box)}`);
    assert.deepEqual(pixels, [Math.round(box.width), Math.round(box.height)], `${label}: the browser would stretch the picture`);
    if (sharp) {
      assert.ok(pixels[0] % 640 === 0 && pixels[1] % 400 === 0, `${label}: ${pixels} are not whole multiples of 640x400`);
      continue;
    }
    assert.ok(Math.abs(box.width / box.height - aspect) < 0.01, `${label}: shape ${box.width}x${box.height}`);
    const limiting = viewport[0] / viewport[1] > aspect ? [box.height, viewport[1]] : [box.width, viewport[0]];
    assert.ok(limiting[0] >= 0.85 * limiting[1], `${label}: the field takes ${limiting[0]} of ${limiting[1]}`);
  }
  assert.ok(browser.errors.length === 0);
}

const Called = /^(.*) calls (\d+)$/;

// Plays name's turns from the spoken line after line `from` on, each time
// calling the lowest number nobody has called, up to the winner line;
// returns that line's index.
async function playToTheWinner(page, name, from) {
  const called = new Set();
  let next = from;
  for (let turns = 0; turns < 40; turns++) {
    next = await heard(page, /^It's your turn, |^The winner is /, next + 1, 60 * Second);
    const lines = await said(page);
    for (const line of lines) {
      const call = line.match(Called);
      if (call) called.add(Number(call[2]));
    }
    if (lines[next].startsWith('The winner is ')) return next;
    if (!lines[next].includes(name)) continue;
    let number = 1;
    while (called.has(number)) number++;
    await page.keyboard.type(String(number));
    await press(page, 'Enter');
    const mine = await heard(page, new RegExp(`^${name} calls ${number}$`), next);
    called.add(number);
    assert.ok(mine > next);
  }
  assert.fail(`no winner line after 40 turns of ${name}'s`);
}

async function gameToN(page) {
  await heard(page, /^Player 1$/);
  // 21 letters into a field of 20: the last one is refused with the beep.
  await page.keyboard.type('a'.repeat(21));
  await page.waitForFunction(() => window.veln.tones.includes(220), null, {timeout: 5 * Second});
  await press(page, 'Enter');
  await heard(page, /^Player 2$/);
  await press(page, 'Enter');

  const name = 'a'.repeat(20);
  let next = await heard(page, /^It's your turn, a{20}\. Which number do you choose\?$/);
  await page.keyboard.type('x');
  await press(page, 'Enter');
  next = await heard(page, /^Dummy! x is not a number\.$/, next);
  const rowsAtDummy = await textRows(page);
  assert.match(rowsAtDummy[23], /Dummy!$/);

  next = await playToTheWinner(page, name, next);
  const lines = await said(page);
  const winner = lines[next];
  assert.match(winner, /^The winner is (a{20}|Computer| \(\*TIE\*\))!$/);
  assert.equal((await textRows(page))[22].trim().replace('☺Computer☺', 'Computer'), winner);

  await press(page, 'Space');
  const question = await heard(page, /^Play again \(same players\)\?$/, next);
  await press(page, 'n');
  await heard(page, /^Veln has ended \(exit code 0\)\.$/, question);
  assert.equal(await page.locator('#again').isVisible(), true);
  // The speaker: the editor's beep and the bells of "Dummy!".
  const tones = await page.evaluate(() => window.veln.tones);
  assert.ok(tones.includes(220) && tones.includes(896), `tones ${tones}`);
}

async function breakNewRun(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Box');
  for (const key of ['Backspace', 'Tab', 'F1', 'Home']) await press(page, key);
  await page.keyboard.type('J');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('JBo'));
  assert.equal(await page.evaluate(() => document.activeElement.id), 'game', 'Tab stays with the game');
  await page.keyboard.down('Control');
  await page.keyboard.press('Backslash');
  await page.keyboard.up('Control');
  const end = await heard(page, /^Veln has ended: User break 255: User break$/);
  assert.equal(await page.locator('#report').innerText(), 'Veln has ended: User break 255: User break');
  const rows = await textRows(page);
  assert.ok(rows.some((row) => row.includes('User break 255: User break')), 'the exit report stays on the screen');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'again');
  await page.locator('#again').click();
  await heard(page, /^Enter the name of player, /, end);
  await heard(page, /^Player 1$/, end);
  assert.equal(await page.locator('#ended').isVisible(), false);
  await page.keyboard.type('Cy');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Cy'));
}

// A browser that cannot keep a waiting stack aside itself plays on the
// small module's Asyncify build: a turn each, the end at Ctrl-\ with the
// exit report, and a new run on the same build.
// Ann alone against the computer, from the name prompt to her first call
// of number; returns where that call was heard.
async function annCalls(page, number) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  const turn = await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.type(String(number));
  await press(page, 'Enter');
  return heard(page, new RegExp(`^Ann calls ${number}$`), turn);
}

function withoutStackSwitch() {
  delete WebAssembly.Suspending;
  delete WebAssembly.promising;
}
async function noStackSwitch(page) {
  let next = await annCalls(page, 7);
  next = await heard(page, /^It's your turn, Ann\./, next, 10 * Second);
  await page.keyboard.press('Control+Backslash');
  const end = await heard(page, /^Veln has ended: User break 255: User break$/, next);
  assert.ok((await textRows(page)).some((row) => row.includes('User break 255: User break')), 'the exit report on the screen');
  await page.locator('#again').click();
  await heard(page, /^Player 1$/, end);
  assert.deepEqual(await page.evaluate(() => window.madeBy), ['createVelnAsyncify', 'createVelnAsyncify']);
  const fetched = await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname));
  // veln.wasm too: the page asks for it before any script runs.
  assert.ok(fetched.includes('/veln-asyncify.wasm'), `fetched: ${fetched}`);
}

async function hiddenTab(page) {
  let next = await annCalls(page, 26);
  // The computer's call starts its marking sweep of 12 x 9 steps of 15 ms.
  next = await heard(page, /^Computer calls \d+$/, next, 10 * Second);
  await page.evaluate(() => {
    window.veln.hidden = true;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const callAt = await page.evaluate((i) => window.veln.said[i].at, next);
  await page.waitForTimeout(3 * Second);
  const backAt = await page.evaluate(() => {
    window.veln.hidden = false;
    document.dispatchEvent(new Event('visibilitychange'));
    return performance.now();
  });
  const prompt = await heard(page, /^It's your turn, Ann\./, next, 2 * Second);
  const promptAt = await page.evaluate((i) => window.veln.said[i].at, prompt);
  assert.ok(promptAt - callAt >= 1600, `the sweep took ${promptAt - callAt} ms, less than its 1620 ms`);
  assert.ok(promptAt - backAt <= 300, `the sweep ended ${promptAt - backAt} ms after the tab came back`);
  // Keys typed now count once each.
  const lines = await said(page);
  const taken = new Set(lines.map((line) => line.match(Called)).filter(Boolean).map((call) => Number(call[2])));
  const number = [...Array(26).keys()].map((n) => n + 1).find((n) => !taken.has(n) && n >= 10);
  await page.keyboard.type(String(number));
  await press(page, 'Enter');
  await heard(page, new RegExp(`^Ann calls ${number}$`), prompt);
  assert.ok(!(await said(page)).slice(prompt).includes('Dummy!'));
}

// The page's keys: F10 takes the focus from the game and Tab then reaches
// the controls; browser keys the game does not read are not prevented;
// after a control is used, by mouse or by keys, the next game key reaches
// the game.
async function keysAndFocus(page) {
  await heard(page, /^Player 1$/);
  await page.evaluate(() => {
    window.prevented = {};
    // After the page's own handlers; the test then keeps the browser from acting on them.
    window.keep = (event) => {
      window.prevented[event.key] = event.defaultPrevented;
      event.preventDefault();
    };
    window.addEventListener('keydown', window.keep);
  });
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  for (const key of ['F5', 'F6', 'F12', 'Control+KeyL', 'Control+KeyR', 'Control+Minus', 'Alt+ArrowLeft']) {
    await page.keyboard.press(key);
  }
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'game', 'Tab stays with the game');
  const prevented = await page.evaluate(() => window.prevented);
  for (const key of ['F5', 'F6', 'F12', 'l', 'r', '-', 'ArrowLeft']) assert.equal(prevented[key], false, `${key} was prevented`);
  assert.equal(prevented.Tab, true);
  await page.evaluate(() => window.removeEventListener('keydown', window.keep));

  await page.keyboard.press('F10');
  assert.notEqual(await focused(), 'game');
  await page.keyboard.press('Tab');
  assert.equal(await focused(), 'sharp', 'Tab after F10 reaches the first control');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Space'); // the control's own key
  assert.equal(await page.locator('#square').isChecked(), true);
  await page.keyboard.type('Ann');
  assert.equal(await focused(), 'game');
  await page.locator('#show-text').click(); // by mouse
  await page.keyboard.type('e');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Anne'));
  // Full screen refused (as in a frame that does not allow it): the run goes on.
  await page.evaluate(() => {
    Element.prototype.requestFullscreen = () => Promise.reject(new TypeError('Permissions check failed'));
  });
  await page.keyboard.press('Alt+Enter');
  await page.keyboard.type('s');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Annes'));
  assert.equal(await page.locator('#ended').isVisible(), false);
  assert.equal(await page.evaluate(() => window.veln.said.filter((line) => line.text === 'Player 1').length), 1);
}

// A new run starts from a clean text layer and live region; however often
// "Start a new run" is clicked, one module runs; keys typed while it loads count.
async function newRun(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.down('Control');
  await page.keyboard.press('Backslash');
  await page.keyboard.up('Control');
  const end = await heard(page, /^Veln has ended: User break 255: User break$/);
  await page.evaluate(() => {
    const again = document.getElementById('again');
    for (let i = 0; i < 3; i++) again.click();
  });
  await page.keyboard.type('Cy');
  await heard(page, /^Player 1$/, end);
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Cy'));
  await page.waitForTimeout(500);
  assert.equal(await page.evaluate(() => window.modules.length), 2, 'one module a run');
  const rows = await textRows(page);
  assert.equal(rows[22].trim(), '', `row 23: ${rows[22]}`);
  assert.equal(rows[23].trim(), '', `row 24: ${rows[23]}`);
  const region = await page.evaluate(() => document.getElementById('live').textContent);
  assert.ok(!/User break|Ann/.test(region), `the live region still says ${region}`);
  // The first run stays stopped: the text has no line of it.
  assert.equal(rows[6].includes('CyCy'), false);
}

// Whatever fails in a running module ends the run visibly: a message that
// says what failed, the same line announced, and "Start a new run".
async function failures(page, browser) {
  const cases = [
    {what: 'putImageData throws', says: /^Veln stopped: the page could not draw the screen \(Error: no canvas\)\.$/,
      fail: () => {
        CanvasRenderingContext2D.prototype.putImageData = () => {
          throw new Error('no canvas');
        };
      }},
    {what: 'a trap', says: /^Veln stopped: RuntimeError: memory access out of bounds$/,
      fail: () => {
        const module = window.modules.at(-1);
        module.page.takeKey = () => module._veln_stroke(0x7ffffff0, 0, 0);
      }},
    {what: 'a rejected wait', says: /^Veln stopped: Error: the wait failed$/,
      fail: () => {
        window.modules.at(-1).page.wait = () => Promise.reject(new Error('the wait failed'));
      }},
    // Keys without end fill the program's memory: the runtime's abort.
    {what: 'no memory left', says: /^Veln stopped: out of memory$/,
      fail: () => {
        window.modules.at(-1).page.takeKey = () => 0;
      }},
  ];
  const putImageData = await page.evaluateHandle(() => CanvasRenderingContext2D.prototype.putImageData);
  let next = 0;
  for (const {what, says, fail} of cases) {
    next = await heard(page, /^Player 1$/, next);
    await page.evaluate(fail);
    await page.keyboard.type('A');
    next = await heard(page, says, next, 10 * Second);
    assert.match(await page.locator('#report').innerText(), says, what);
    assert.equal(await page.locator('#again').isVisible(), true, what);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'again', what);
    await page.evaluate((original) => {
      CanvasRenderingContext2D.prototype.putImageData = original;
    }, putImageData);
    await page.locator('#again').click();
  }
  await heard(page, /^Player 1$/, next);
  // The abort's own error goes on to the console, as an uncaught one.
  assert.deepEqual(browser.errors.splice(0), ['out of memory']);
}

// A dead key and an input method's composition type the composed
// character, in code page 437, or nothing; never the key's own character.
async function composedKeys(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  await heard(page, /^It's your turn, Ann\./);
  const cdp = await page.context().newCDPSession(page);
  const key = async (type, key, code, keyCode) =>
    cdp.send('Input.dispatchKeyEvent', {type, key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode});
  // A dead acute on the Quote key, then the é it composes.
  await key('keyDown', 'Dead', 'Quote', 222);
  await key('keyUp', 'Dead', 'Quote', 222);
  await cdp.send('Input.insertText', {text: 'é'});
  // An input method: its keys are "Process"; it composes ü, then a character code page 437 lacks.
  for (const text of ['ü', 'あ']) {
    await key('rawKeyDown', 'Process', 'KeyA', 229);
    await cdp.send('Input.imeSetComposition', {text, selectionStart: 1, selectionEnd: 1});
    await key('keyUp', 'a', 'KeyA', 65);
    await cdp.send('Input.insertText', {text});
  }
  await page.keyboard.type('1');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[22].textContent.includes('1'));
  const rows = await textRows(page);
  assert.match(rows[22], /Which number do you choose\? éü1 *$/);
}

// With the service worker's files, a reload with the server gone plays a turn.
async function offline(page, browser) {
  await heard(page, /^Player 1$/);
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
  });
  // Every file once through the worker (the first load came before it).
  await page.reload();
  await heard(page, /^Player 1$/);
  await browser.server.close();
  await page.reload();
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  const turn = await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.type('5');
  await press(page, 'Enter');
  await heard(page, /^Ann calls 5$/, turn);
}

// A phone in landscape: a tap opens the text field, text comes as input
// events with no key events, and the on-screen keys give what the phone's
// keyboard lacks.
async function phone(page) {
  await heard(page, /^Player 1$/);
  await page.evaluate(() => document.activeElement.blur());
  const box = await page.locator('#screen').boundingBox();
  await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await page.evaluate(() => `${document.activeElement.tagName}#${document.activeElement.id}`), 'INPUT#game');
  await page.evaluate(() => {
    window.keyEvents = 0;
    document.addEventListener('keydown', () => window.keyEvents++, true);
  });
  await page.keyboard.insertText('Ann');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Ann'));
  assert.equal(await page.evaluate(() => window.keyEvents), 0, 'the text came with no key events');
  await press(page, 'Enter');
  await heard(page, /^Player 2$/);
  await page.locator('[data-key=Enter]').tap();
  const turn = await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.insertText('7x');
  await page.locator('[data-key=Backspace]').tap();
  await page.locator('[data-key=Enter]').tap();
  await heard(page, /^Ann calls 7$/, turn);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'game', 'the on-screen keys leave the focus');
}

// Lighthouse 11.7.1 (the lockfile's): the web app's installable checks pass
// and accessibility scores 100.
async function lighthouseChecks(page, browser) {
  await heard(page, /^Player 1$/);
  const {default: lighthouse} = await import(require('url').pathToFileURL(require.resolve('lighthouse')));
  const launcher = await import(require('url').pathToFileURL(require.resolve('chrome-launcher')));
  const chrome = await launcher.launch({
    chromePath: process.env.VELN_CHROMIUM || '/usr/bin/chromium',
    chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'],
  });
  try {
    const result = await lighthouse(browser.server.url, {port: chrome.port, onlyCategories: ['pwa', 'accessibility'],
      logLevel: 'error', output: 'json'});
    const {audits, categories} = result.lhr;
    const failing = (ids) => ids.filter((id) => audits[id].score !== 1).map((id) => `${id}: ${audits[id].explanation ?? ''}`);
    const pwa = categories.pwa.auditRefs.filter((ref) => audits[ref.id].scoreDisplayMode !== 'manual').map((ref) => ref.id);
    if (process.env.VELN_VERBOSE) console.log(pwa.map((id) => `${id} ${audits[id].score}`), categories.accessibility.score, categories.pwa.score);
    assert.ok(pwa.includes('installable-manifest'));
    assert.deepEqual(failing(pwa), [], 'PWA checks');
    const a11y = categories.accessibility.auditRefs.filter((ref) => ref.weight > 0).map((ref) => ref.id);
    assert.deepEqual(failing(a11y), [], 'accessibility checks');
    assert.equal(categories.accessibility.score, 1);
  } finally {
    await chrome.kill();
  }
}

// The page's scaling (scale.js) gives every row and column of the image the
// same weight at fractional scales, and is exact at whole-number ones.
function evenRows() {
  const VelnScale = require(path.join(__dirname, '../../hosts/web/scale.js'));
  for (const [from, to] of [[640, 1267], [400, 950], [400, 374], [640, 499], [400, 800], [640, 640]]) {
    const weights = new Array(from).fill(0);
    for (const {first, shares} of VelnScale.coverage(from, to)) {
      assert.ok(Math.abs(shares.reduce((a, b) => a + b) - 1) < 1e-9);
      shares.forEach((share, i) => (weights[first + i] += share));
    }
    for (const weight of weights) assert.ok(Math.abs(weight - to / from) < 1e-9, `${from} to ${to}: a weight of ${weight}`);
    if (to % from === 0) {
      assert.ok(VelnScale.coverage(from, to).every(({shares}) => shares.length === 1), `${from} to ${to} mixes pixels`);
    }
  }
  // One white row among black ones: it reaches the picture with the same
  // brightness wherever it lies, and only the rows beside it.
  const [width, height, shownWidth, shownHeight] = [8, 10, 13, 23];
  const scaler = VelnScale.scaler(width, height, shownWidth, shownHeight);
  const makePixels = (w, h) => ({width: w, height: h, data: new Uint8ClampedArray(w * h * 4)});
  for (let row = 0; row < height; row++) {
    const image = new Uint8ClampedArray(width * height * 4);
    image.fill(255, row * width * 4, (row + 1) * width * 4);
    const part = scaler.draw(image, 0, row, width, 1, makePixels);
    let sum = 0;
    for (let p = 0; p < part.pixels.data.length; p += 4) sum += part.pixels.data[p];
    const expected = (255 * shownWidth * shownHeight) / height;
    assert.ok(Math.abs(sum - expected) <= shownWidth, `row ${row}: ${sum}, not ${expected}`);
    assert.ok(part.pixels.height <= Math.ceil(shownHeight / height) + 1);
  }
}

async function strongComputer(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Box');
  await page.waitForFunction(() => document.querySelectorAll('#text > div')[6].textContent.includes('Box'));
  const before = (await said(page)).length;
  const started = await page.evaluate(() => window.modules.length);
  await page.locator('#strong').check();
  await heard(page, /^Player 1$/, before);
  // The strong computer is the whole module's.
  const madeSince = () => page.evaluate((from) => window.madeBy.slice(from), started);
  assert.deepEqual(await madeSince(), ['createVelnWhole']);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'game');
  assert.ok(!(await textRows(page))[6].includes('Box'), 'the new run starts with an empty name field');

  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  let next = await heard(page, /^It's your turn, Ann\./, before);
  await page.keyboard.type('26');
  await press(page, 'Enter');
  next = await heard(page, /^Ann calls 26$/, next);
  next = await heard(page, /^Computer calls \d+$/, next, 10 * Second);
  const call = Number((await said(page))[next].match(Called)[2]);
  assert.ok(call >= 1 && call <= 25, `the computer called ${call}`);
  await heard(page, /^It's your turn, Ann\./, next);
  const prompts = (await said(page)).slice(before).filter((line) => line.startsWith("It's your turn"));
  assert.equal(prompts.length, 3, `one run alone plays: ${prompts}`);

  const record = await page.evaluate(() => localStorage.getItem('veln-run'));
  assert.match(record, /^computer look-ahead$/m, 'the run kept as one against the strong computer');

  const more = (await said(page)).length;
  await page.locator('#strong').uncheck();
  await heard(page, /^Player 1$/, more);
  assert.deepEqual(await madeSince(), ['createVelnWhole', 'createVeln']);
  await page.keyboard.type('Bo');
  await press(page, 'Enter', 2);
  await heard(page, /^It's your turn, Bo\./, more);
  await page.keyboard.type('26');
  await press(page, 'Enter');
  await page.waitForFunction(() => /^computer random$/m.test(localStorage.getItem('veln-run') ?? ''));
}

// What the page says when its WebAssembly cannot start: the site's
// policy forbids it, or the page was opened from a file.
async function policyMessages(page, browser) {
  // Under the strict policy the style sheet applies (a black page, the text
  // layer off screen) and nothing is refused.
  await heard(page, /^Player 1$/);
  const looks = await page.evaluate(() => [
    getComputedStyle(document.body).backgroundColor,
    document.getElementById('text').getBoundingClientRect().width,
  ]);
  assert.deepEqual(looks, ['rgb(0, 0, 0)', 1]);
  const cases = [
    {policy: "default-src 'self'", says: /Content-Security-Policy .*'wasm-unsafe-eval'/},
    {file: true, says: /opened from a file.*over HTTP/},
  ];
  for (const {policy, file, says} of cases) {
    const other = await open(pageDir, {headers: policy ? {'Content-Security-Policy': policy} : {}});
    try {
      await other.page.goto(file ? `file://${path.resolve(pageDir, 'index.html')}` : other.server.url);
      await other.page.locator('#again').waitFor({state: 'visible', timeout: 20 * Second});
      assert.match(await other.page.locator('#report').innerText(), says);
      assert.match((await said(other.page)).at(-1), says, 'the message is announced');
    } finally {
      await other.close();
    }
  }
}

// The page's clock reads 09:00 from the start, so that a headless run
// with the same keys can find the page's deal (veln_web_expected_game).
function fixedClock() {
  const RealDate = Date;
  const nine = new RealDate(2026, 0, 1, 9, 0, 0, 0).getTime();
  window.Date = class extends RealDate {
    constructor(...args) {
      if (args.length > 0) super(...args);
      else super(nine);
    }
    static now() {
      return nine;
    }
  };
}

// The page's clock stands still from the computer's prompt until the test
// has read the field (releaseComputersTurn), so that a loaded machine cannot
// let the computer call, 500 ms on, before the field after the player's turn
// is read. Time that stood still is not counted afterwards.
function holdAtComputersTurn() {
  const realNow = performance.now.bind(performance);
  const hold = {at: -1, released: -1, since: null, offset: 0, seen: 0};
  window.computersTurnHold = hold;
  performance.now = () => {
    const lines = window.veln?.said ?? [];
    for (; hold.since === null && hold.seen < lines.length; hold.seen++) {
      if (/^It's your turn, Computer\./.test(lines[hold.seen].text)) {
        hold.at = hold.seen;
        hold.since = realNow();
      }
    }
    if (hold.since !== null) {
      if (hold.released < hold.at) return hold.since - hold.offset;
      hold.offset += realNow() - hold.since;
      hold.since = null;
    }
    return realNow() - hold.offset;
  };
}

const releaseComputersTurn = (page, line) => page.evaluate((at) => (window.computersTurnHold.released = at), line);

// The playing field as the accessibility tree holds it (CDP
// Accessibility.getFullAXTree): each board's table by its caption and its
// cells, and the players' table's rows, in the texts of the field.
async function fieldInTree(cdp) {
  const {nodes} = await cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const role = (node) => node.role?.value;
  const name = (node) => node.name?.value ?? '';
  const below = (node, roles) => {
    const found = [];
    const walk = (n) => {
      for (const id of n.childIds ?? []) {
        const child = byId.get(id);
        if (!child) continue;
        if (roles.includes(role(child))) found.push(child);
        else walk(child);
      }
    };
    walk(node);
    return found;
  };
  const tables = nodes.filter((node) => role(node) === 'table');
  const boards = tables.filter((t) => /^Board \d+, /.test(name(t)));
  const players = tables.find((t) => name(t) === 'Boards won and totals');
  const calls = nodes.find((node) => role(node) === 'list' && name(node) === 'Numbers called, in order');
  return {
    boards: boards.map((t) => [name(t), ...below(t, ['cell', 'gridcell']).map(name)]),
    players: players ? below(players, ['row']).slice(1).map((row) => below(row, ['rowheader', 'cell', 'gridcell']).map(name)) : [],
    calls: calls ? below(calls, ['listitem']).map((item) => below(item, ['StaticText']).map(name).join('')) : [],
  };
}

async function blindGame(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Accessibility.enable');
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  const first = await heard(page, /^It's your turn, Ann\. Which number do you choose\?$/);
  const states = [];
  const calls = [];
  let next = first - 1;
  let turns = 0;
  for (let line = ''; !line.startsWith('The winner is ');) {
    next = await heard(page, /^It's your turn, |^The winner is /, next + 1, 60 * Second);
    const lines = await said(page);
    line = lines[next];
    const made = lines.slice(0, next).map((l) => l.match(Called)).filter(Boolean);
    if (states.length === 0 || made.length !== calls.length) {
      calls.splice(0, calls.length, ...made.map((call) => `${call[2]}, ${call[1]}`));
      const field = await fieldInTree(cdp);
      if (process.env.VELN_VERBOSE) console.log(JSON.stringify(field), JSON.stringify(lines.slice(-12)));
      assert.deepEqual(field.calls, calls, 'the numbers called, in order');
      states.push({boards: field.boards, players: field.players});
    }
    await releaseComputersTurn(page, next);
    if (!line.startsWith("It's your turn, Ann.")) continue;
    turns++;
    if (turns === 1) {
      // 30 x's wrap into row 24; Ctrl-A erases them all, though the screen keeps those above.
      await page.keyboard.type('x'.repeat(30));
      await page.keyboard.down('Control');
      await page.keyboard.press('KeyA');
      await page.keyboard.up('Control');
      await page.keyboard.type('5');
      await press(page, 'Enter');
      next = await heard(page, /^Ann calls 5$/, next);
      continue;
    }
    if (turns === 2) {
      await page.keyboard.type('x');
      await press(page, 'Enter');
      next = await heard(page, /^Dummy! x is not a number\.$/, next);
      next = await heard(page, /^It's your turn, Ann\./, next);
    }
    const taken = new Set(calls.map((call) => Number(call.split(',')[0])));
    let number = 1;
    while (taken.has(number)) number++;
    await page.keyboard.type(String(number));
    await press(page, 'Enter');
    next = await heard(page, new RegExp(`^Ann calls ${number}$`), next);
  }

  assert.ok(await page.evaluate(() => window.computersTurnHold.at >= 0), "the clock stood still at the computer's prompts");

  // The same keys and deal on the headless host.
  const deal = states[0].boards.flatMap((board) => board.slice(1).map((cell) => cell.split(',')[0])).join(',');
  const tool = path.join(path.dirname(expectedTool), 'veln_web_expected_game');
  const expected = JSON.parse(execFileSync(tool, [deal], {encoding: 'utf8'})).states;
  assert.equal(states.length, expected.length, 'turns');
  states.forEach((state, i) => assert.deepEqual(state, expected[i], `the field after turn ${i}`));

  const lines = await said(page);
  const at = (text, from = 0) => {
    const index = lines.indexOf(text, from);
    assert.ok(index >= 0, `"${text}" is said after line ${from}`);
    return index;
  };
  assert.deepEqual(lines.slice(0, 8), ['Enter the name of player, Hit enter after last name is entered.', 'Player 1',
    'A', 'n', 'n', 'Player 1 is Ann', 'Player 2', 'Computer joins as player 2.']);
  assert.deepEqual(lines.slice(first + 1, first + 35), [...Array(30).fill('x'), `erased ${'x'.repeat(30)}`, '5',
    'Ann calls 5', "It's your turn, Computer. Which number do you choose?"]);
  at('Dummy! x is not a number.', at("It's your turn, Ann. Which number do you choose?", first + 35));
  assert.ok(lines.some((l) => /^(Ann|Computer) wins boards? [\d, and]+\.$/.test(l)), 'a board won is said');
  assert.ok(lines.every((l) => !l.includes('☺')), 'the computer is spoken as Computer');
  assert.match(lines.at(-1), /^The winner is (Ann|Computer| \(\*TIE\*\))!$/);

  // axe-core (the lockfile's), through the DevTools protocol as the page's policy forbids scripts from elsewhere.
  await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  const violations = await page.evaluate(async () => (await window.axe.run(document)).violations.map((v) => `${v.id}: ${v.help}`));
  assert.deepEqual(violations, [], 'axe-core');

  // A second run: Ctrl-\ at the move prompt ends the run and calls nothing.
  await press(page, 'Space');
  const question = await heard(page, /^Play again \(same players\)\?$/, next);
  await press(page, 'n');
  const ended = await heard(page, /^Veln has ended \(exit code 0\)\.$/, question);
  await page.locator('#again').click();
  await heard(page, /^Player 1$/, ended);
  await page.locator('#game').focus();
  await page.keyboard.type('Bo');
  await press(page, 'Enter', 2);
  const prompt = await heard(page, /^It's your turn, Bo\./, ended);
  await page.keyboard.type('7');
  await heard(page, /^7$/, prompt);
  await page.keyboard.down('Control');
  await page.keyboard.press('Backslash');
  await page.keyboard.up('Control');
  const end = await heard(page, /^Veln has ended: User break 255: User break$/, prompt);
  assert.deepEqual((await said(page)).slice(prompt + 1, end), ['7'], 'nothing but the echo between the prompt and the end');
}

// --- The page's files failing, and its worker ---

// Waits until a service worker controls the page.
const controlled = (page) =>
  page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
  });

// The page with no worker and nothing kept, as on a first visit.
async function forgetWorker(page) {
  await page.evaluate(async () => {
    for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
    for (const name of await caches.keys()) await caches.delete(name);
  });
}

async function fileFailures(page, browser) {
  const cases = [
    // The game plays on unstyled; the browser's resize notices end nothing.
    {file: 'veln.css', plays: true},
    {file: 'scale.js', plays: false},
    {file: 'veln.js', plays: false},
    {file: 'veln.wasm', plays: false, report: /^Veln could not start: the page could not load veln\.wasm \(HTTP 404\)\. Reload the page/},
    // Asked for after the name pop-up; a new run needs nothing of it.
    {file: 'later.js', plays: true},
  ];
  for (const {file, plays, report} of cases) {
    await forgetWorker(page);
    browser.server.failing.set(`/${file}`, 404);
    await page.reload();
    const line = await page.locator('#trouble').innerText({timeout: 10 * Second});
    assert.match(line, new RegExp(`^The page could not load ${file.replace('.', '\\.')}.*\\. Reload the page`), file);
    assert.equal(line.split('\n').length, 1, `${file}: one line`);
    if (plays) {
      await heard(page, /^Player 1$/);
      await page.locator('#game').focus();
      await page.keyboard.type('Ann');
      await press(page, 'Enter', 2);
      await heard(page, /^It's your turn, Ann\./);
      assert.equal(await page.locator('#ended').isHidden(), true, `${file}: the run goes on`);
    }
    if (report) {
      await page.locator('#ended').waitFor({state: 'visible', timeout: 10 * Second});
      assert.match(await page.locator('#report').innerText(), report, file);
    }
    browser.server.failing.delete(`/${file}`);
  }
  // A server that sends the WebAssembly as another type, which the browser
  // does not compile as it streams in: compiled from its bytes, it plays.
  await forgetWorker(page);
  browser.server.retyped.set('/veln.wasm', 'application/octet-stream');
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.equal(await page.locator('#trouble').count(), 0, 'veln.wasm of another type: no trouble');
  browser.server.retyped.delete('/veln.wasm');
  // The whole module comes only for a run that reads a record.
  const kept = 'veln-record 1\nadapter colour\ncomputer random\nclock 0\n';
  for (const file of ['veln-whole.js', 'veln-whole.wasm']) {
    await forgetWorker(page);
    browser.server.failing.set(`/${file}`, 404);
    await page.evaluate((text) => localStorage.setItem('veln-run', text), kept);
    await page.reload();
    // (A key typed would make the new run the one kept, in place of that one.)
    await heard(page, /^Player 1$/);
    assert.equal(await page.locator('#trouble').count(), 0, `${file}: a new run starts without it`);
    await page.locator('#continue').click();
    const line = await page.locator('#trouble').innerText({timeout: 10 * Second});
    const name = file.replace('.', '\\.');
    assert.match(line, new RegExp(`^The page could not load ${name}.*\\. Reload the page`), file);
    await page.locator('#ended').waitFor({state: 'visible', timeout: 10 * Second});
    assert.match(await page.locator('#report').innerText(), new RegExp(`^Veln could not start: the page could not load ${name}`), file);
    browser.server.failing.delete(`/${file}`);
    await page.evaluate(() => localStorage.clear());
  }
}

// When the page asks for later.js (by the page's clock, as the live region's
// lines are timed): after the name pop-up for a plain new run, so that it
// costs that nothing; at once, before the run says anything, when the page
// has something for it at load. A call that needs it before it has come
// waits for it: a run left in the middle and set aside by the first key
// of a new run is kept and offered no more; the field dealt is in the
// field's structure as it comes; a share asked for early still gives its
// link.
async function laterScript(page, browser) {
  const requested = () =>
    page.waitForFunction(() => {
      const entry = performance.getEntriesByType('resource').find((each) => each.name.endsWith('/later.js'));
      return entry !== undefined && typeof window.velnLater === 'function' && entry.startTime;
    }, null, {timeout: 10 * Second}).then((handle) => handle.jsonValue());
  const left = 'veln-record 1\nadapter colour\ncomputer random\nclock 1000\n';
  const cases = [
    {name: 'a new run', kept: {}, atOnce: false},
    {name: 'a run left in the middle', kept: {'veln-run': left}, atOnce: true, offered: true},
    {name: 'kept runs', kept: {'veln-runs': JSON.stringify([{record: left, tally: [['Old', 1, 1, 0, 5]]}])}, atOnce: true,
      table: [['Old', '1', '1', '0', '5']]},
    // (A run without a game: its tally has no rows.)
    {name: 'a kept run to tally', kept: {'veln-runs': JSON.stringify([{record: `${left}0 +5000\n`, tally: null}])}, atOnce: true,
      tallied: true},
  ];
  for (const {name, kept, atOnce, offered = false, table = [], tallied = false} of cases) {
    await page.evaluate((items) => {
      localStorage.clear();
      for (const [key, value] of Object.entries(items)) localStorage.setItem(key, value);
    }, kept);
    await page.reload();
    const at = await requested();
    await heard(page, /^Player 1$/);
    const popUp = await page.evaluate(() => window.veln.said[0].at);
    assert.ok(atOnce ? at < popUp : at > popUp, `${name}: later.js asked for at ${at} ms, the name pop-up said at ${popUp} ms`);
    assert.equal(await page.locator('#resume').isVisible(), offered, `${name}: the offer`);
    assert.deepEqual(await resultsTable(page), table, `${name}: the results`);
    assert.equal(await page.locator('#playing-field table').count(), 13, `${name}: the field's structure`);
    if (tallied) {
      await page.waitForFunction(() => JSON.parse(localStorage.getItem('veln-runs'))[0].tally !== null, null, {timeout: 10 * Second});
      assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('veln-runs'))[0].tally), [], `${name}: tallied`);
    }
  }

  // later.js held back until released, on a page that no worker answers for.
  await forgetWorker(page);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route('**/later.js', async (route) => {
    await held;
    await route.continue();
  });
  await page.evaluate((text) => {
    localStorage.clear();
    localStorage.setItem('veln-run', text);
  }, left);
  // Through a blank page, so that the worker unregistered is gone; the
  // page's load event waits for later.js.
  await page.goto('about:blank');
  await page.goto(browser.server.url, {waitUntil: 'domcontentloaded'});
  await heard(page, /^Player 1$/);
  await page.locator('#game').focus();
  await page.keyboard.type('B');
  await press(page, 'Enter', 2);
  await heard(page, /^It's your turn, B\./);
  await page.locator('#share').click();
  assert.equal(await page.evaluate(() => typeof window.velnLater), 'undefined', 'later.js is held back');
  // The run left is kept with the others at the new run's first key, so
  // that a page closed now loses neither.
  const keptRecords = () => page.evaluate(() => JSON.parse(localStorage.getItem('veln-runs')).map((kept) => kept.record));
  assert.deepEqual(await keptRecords(), [left], 'the run left is kept with the others before later.js comes');
  release();
  await page.waitForFunction(() => document.querySelector('#playing-field caption')?.textContent.startsWith('Board 1, open'), null,
    {timeout: 10 * Second});
  await page.locator('#share-link').waitFor({state: 'visible', timeout: 10 * Second});
  assert.match(await page.locator('#share-link').inputValue(), /#game=[A-Za-z0-9_-]+$/);
  assert.equal(await page.locator('#resume').isHidden(), true, 'the run left is offered no more');
  assert.deepEqual(await keptRecords(), [left], 'and once only');
  assert.notEqual(await page.evaluate(() => localStorage.getItem('veln-run')), left, 'the new run is the one going on');
  await page.unroute('**/later.js');
}

// Every file of the page answering with a server error after the worker
// kept them: the kept copies answer, the page looks and plays as ever.
async function cachedCopy(page, browser) {
  await heard(page, /^Player 1$/);
  await controlled(page);
  for (const file of ['/', '/index.html', '/boot.js', '/veln.css', '/scale.js', '/veln.js', '/veln.wasm', '/later.js']) {
    browser.server.failing.set(file, 500);
  }
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.equal(await page.locator('#trouble').count(), 0, 'no file is missing');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('panel')).fontSize), '14px', 'styled');
  await page.locator('#game').focus();
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  await heard(page, /^It's your turn, Ann\./);
}

// A new version of the worker is kept beside the running one; the page
// offers to reload, and the reload brings it in.
async function updateNotice(page, browser) {
  await heard(page, /^Player 1$/);
  await controlled(page);
  const kept = await page.evaluate(() => caches.keys());
  assert.equal(kept.length, 1, 'one version kept');
  assert.equal(await page.locator('#update').isHidden(), true, 'no notice for the first version');
  const worker = fs.readFileSync(path.join(pageDir, 'service-worker.js'), 'utf8');
  assert.match(worker, /const Version = '[0-9a-f]{12}';/, 'a built version');
  browser.server.replaced.set('/service-worker.js', worker.replace(/const Version = '[0-9a-f]+';/, "const Version = 'next';"));
  // An optional file that the network lacks costs the new version nothing.
  browser.server.failing.set('/CC-BY-SA-4.0.txt', 404);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.locator('#update').waitFor({state: 'visible', timeout: 20 * Second});
  assert.match(await page.locator('#update').innerText(), /A new version of Veln is ready/);
  await Promise.all([page.waitForEvent('load', {timeout: 20 * Second}), page.locator('#reload').click()]);
  await heard(page, /^Player 1$/);
  assert.deepEqual(await page.evaluate(() => caches.keys()), ['veln-next'], 'the new version alone');
  assert.equal(await page.locator('#update').isHidden(), true, 'the notice is gone');
}

// --- Zoom, motion and the options ---

// The page's layout as it stands: the field's box, the panel's, the
// viewport, and how far the page itself could scroll.
const layout = (page) =>
  page.evaluate(() => {
    const rect = (id) => {
      const box = document.getElementById(id).getBoundingClientRect();
      return {left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height};
    };
    const scroller = document.scrollingElement;
    return {field: rect('screen'), panel: rect('panel'), viewport: [window.innerWidth, window.innerHeight],
      scroll: [scroller.scrollWidth - scroller.clientWidth, scroller.scrollHeight - scroller.clientHeight]};
  });

// axe-core's WCAG 2.2 A and AA rules, target size included, on the page as it stands.
async function axeViolations(page) {
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8'));
  }
  return page.evaluate(async () => {
    const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];
    const result = await window.axe.run(document, {runOnly: {type: 'tag', values: tags}, rules: {'target-size': {enabled: true}}});
    return result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
  });
}

// A 1280x800 window zoomed to 200, 300 and 400% (its CSS viewport shrinks
// and its pixel ratio grows), and other sizes: the field stays whole in
// view, fills at least 80% of the side that limits it, the panel lies
// beside or below it, in view, and the page never scrolls.
async function zoom(page, browser) {
  const cases = [
    {label: '1280x800 at 200%', viewport: [640, 400], ratio: 2},
    {label: '1280x800 at 300%', viewport: [427, 267], ratio: 3},
    {label: '1280x800 at 400%', viewport: [320, 200], ratio: 4},
    {label: '1280x800', viewport: [1280, 800], ratio: 1},
    {label: 'a phone upright', viewport: [390, 844], ratio: 3},
    {label: 'a phone on its side', viewport: [844, 390], ratio: 3},
  ];
  const chromium = page.context().browser();
  for (const {label, viewport, ratio} of cases) {
    const context = await chromium.newContext({viewport: {width: viewport[0], height: viewport[1]}, deviceScaleFactor: ratio});
    const zoomed = await context.newPage();
    const errors = [];
    zoomed.on('pageerror', (error) => errors.push(error.message));
    await zoomed.goto(browser.server.url);
    await zoomed.waitForFunction(() => document.querySelectorAll('#text > div')[0]?.textContent.includes('Veln'));
    await zoomed.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const {field, panel, scroll} = await layout(zoomed);
    const inView = (box) => box.left >= 0 && box.top >= 0 && box.right <= viewport[0] + 0.5 && box.bottom <= viewport[1] + 0.5;
    assert.ok(inView(field), `${label}: the field is out of view: ${JSON.stringify(field)}`);
    const limiting = viewport[0] / viewport[1] > 4 / 3 ? [field.height, viewport[1]] : [field.width, viewport[0]];
    assert.ok(limiting[0] >= 0.8 * limiting[1], `${label}: the field fills ${limiting[0]} of ${limiting[1]}`);
    assert.ok(inView(panel) && panel.height > 0, `${label}: the panel is out of view: ${JSON.stringify(panel)}`);
    assert.ok(panel.top >= field.bottom - 0.5 || panel.left >= field.right - 0.5, `${label}: the panel covers the field`);
    assert.deepEqual(scroll, [0, 0], `${label}: the page scrolls`);
    // The options shown over the field where asked (the text layer) do not scroll the page either.
    await zoomed.locator('#show-text').check();
    const text = await zoomed.locator('#text').boundingBox();
    assert.ok(text.y >= 0 && text.y + text.height <= viewport[1] + 0.5 && text.height > 20, `${label}: the text layer is out of view`);
    assert.deepEqual((await layout(zoomed)).scroll, [0, 0], `${label}: the page scrolls with the text shown`);
    assert.deepEqual(errors, [], label);
    await context.close();
  }
}

// The canvas's picture now, as a short digest.
const picture = (page) =>
  page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let hash = 0;
    for (let i = 0; i < data.length; i += 4) hash = (Math.imul(hash, 31) + data[i] + (data[i + 1] << 8) + (data[i + 2] << 16)) | 0;
    return hash;
  });

// The pictures of 10 readings 50 ms apart (the cursor blinks every 133 ms).
async function pictures(page) {
  const seen = new Set();
  for (let i = 0; i < 10; i++) {
    seen.add(await picture(page));
    await page.waitForTimeout(50);
  }
  return seen;
}

// With less motion asked for nothing blinks, and the cursor shows steadily;
// the box stops the blink for anyone, and brings it back. The options are
// kept across a reload, and shown.
// The frames the page renders in ms (each a change on the page that the
// browser paints), as Chromium's trace counts them.
async function framesRendered(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  let frames = 0;
  cdp.on('Tracing.dataCollected', ({value}) => (frames += value.filter((event) => event.name === 'PrePaint').length));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start', {categories: 'devtools.timeline', transferMode: 'ReportEvents'});
  await page.waitForTimeout(ms);
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();
  return frames;
}

async function motion(page) {
  await heard(page, /^Player 1$/);
  const blinking = await pictures(page);
  assert.equal(blinking.size, 2, 'the cursor blinks');
  // Steady is one of the blink's two pictures (the cursor's shown half, as the host draws it).
  await page.locator('#steady').check();
  await page.locator('#game').focus();
  // The steady screen is painted at the next frame (on a loaded machine the
  // first reading could come before it).
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  let steady = await pictures(page);
  assert.equal(steady.size, 1, 'the box: nothing blinks');
  const shown = [...steady.keys()][0];
  assert.ok(blinking.has(shown), 'the box: the cursor as the blink shows it');
  assert.equal(await framesRendered(page, 2000), 0, 'the box: nothing changes, the field\'s unseen caret included');
  await page.locator('#steady').uncheck();
  assert.equal((await pictures(page)).size, 2, 'the blink again');
  // Less motion, from the start of a run.
  await page.emulateMedia({reducedMotion: 'reduce'});
  await page.reload();
  await heard(page, /^Player 1$/);
  steady = await pictures(page);
  assert.deepEqual([...steady], [shown], 'less motion: a steady cursor, shown');
  assert.equal(await page.locator('#steady').isChecked(), false);
  await page.emulateMedia({reducedMotion: 'no-preference'});
  assert.equal((await pictures(page)).size, 2, 'the blink once more motion is fine');
  // The options across a reload.
  const lines = (await said(page)).length;
  await page.locator('#strong').check();
  await heard(page, /^Player 1$/, lines);
  await page.locator('#look').selectOption('cga');
  await page.locator('#steady').check();
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.equal(await page.locator('#strong').isChecked(), true, 'the strong computer kept');
  assert.equal(await page.locator('#look').inputValue(), 'cga', 'the look kept');
  assert.equal(await page.locator('#steady').isChecked(), true, 'no blinking kept');
  assert.equal(await page.evaluate(() => window.modules.at(-1).page.option('strong')), true, 'and asked for');
  assert.equal((await pictures(page)).size, 1, 'steady after the reload');
  await page.evaluate(() => localStorage.clear());
}

// The focus ring whole around the field; axe-core's WCAG 2.2 AA rules pass;
// a phone gets help for its taps and keys of a finger's size; an ended run
// says so in the field's place.
async function smallThings(page, browser) {
  await heard(page, /^Player 1$/);
  // A key makes the focus one the keyboard holds: its ring shows.
  await page.keyboard.press('Shift');
  const ring = await page.evaluate(() => {
    const game = document.getElementById('game');
    const style = getComputedStyle(game);
    const box = game.getBoundingClientRect();
    const stage = document.getElementById('stage').getBoundingClientRect();
    const offset = parseFloat(style.outlineOffset);
    const width = parseFloat(style.outlineWidth);
    // The ring's outer edge, within what the stage shows.
    return {style: style.outlineStyle, inside: box.top - offset - width >= stage.top - 0.5 && box.bottom + offset + width <= stage.bottom + 0.5 &&
      box.left - offset - width >= stage.left - 0.5 && box.right + offset + width <= stage.right + 0.5};
  });
  assert.equal(ring.style, 'solid', 'a focus ring');
  assert.ok(ring.inside, 'the stage cuts none of the focus ring off');
  assert.deepEqual(await axeViolations(page), [], 'axe-core, WCAG 2.2 AA');
  // Ctrl-\ ends the run: the field's place says so.
  await page.locator('#game').focus();
  await page.keyboard.press('Control+Backslash');
  await page.locator('#ended').waitFor({state: 'visible'});
  const [ended, field] = await Promise.all([page.locator('#ended').boundingBox(), page.locator('#screen').boundingBox()]);
  assert.ok(ended.x >= field.x && ended.y >= field.y && ended.x + ended.width <= field.x + field.width &&
    ended.y + ended.height <= field.y + field.height, 'the end is said over the field');
  assert.deepEqual(await axeViolations(page), [], 'axe-core after the end');
  // A phone.
  const chromium = page.context().browser();
  const context = await chromium.newContext({viewport: {width: 844, height: 390}, isMobile: true, hasTouch: true});
  const phone = await context.newPage();
  await phone.goto(browser.server.url);
  await phone.waitForFunction(() => document.querySelectorAll('#text > div')[0]?.textContent.includes('Veln'));
  const help = await phone.locator('#keys').innerText();
  assert.doesNotMatch(help, /F10|Ctrl|Alt/, 'no keys a phone lacks in its help');
  assert.match(help, /Tap/);
  for (const button of await phone.locator('#touch-keys button').all()) {
    const box = await button.boundingBox();
    assert.ok(box.width >= 44 && box.height >= 44, `a ${box.width}x${box.height} touch key`);
  }
  assert.deepEqual(await axeViolations(phone), [], 'axe-core on a phone');
  await context.close();
}

// --- Keys faster than the field editor takes them ---

// On a full name field, keys(page) holds a key or pastes; the beeps of
// the keys refused after the release are no more than the PC's 15 and the
// one sounding, and two Enters then bring the move prompt at once.
async function beepsAfterRelease(page, keys) {
  const name = 'abcdefghijklmnopqrst';
  await heard(page, /^Player 1$/);
  await page.keyboard.type(name);
  await page.waitForFunction((full) => document.querySelectorAll('#text > div')[6].textContent.includes(full), name);
  await page.evaluate(() => {
    const tones = window.veln.tones;
    const push = tones.push.bind(tones);
    window.veln.beeps = [];
    tones.push = (hz) => {
      if (hz === 220) window.veln.beeps.push(performance.now());
      return push(hz);
    };
  });
  await keys(page);
  const released = await page.evaluate(() => performance.now());
  const before = (await said(page)).length;
  await press(page, 'Enter', 2);
  const turn = await heard(page, /^It's your turn, /, before, 60 * Second);
  const prompt = await page.evaluate((index) => window.veln.said[index].at, turn);
  const beeps = await page.evaluate((from) => window.veln.beeps.filter((at) => at > from), released);
  const last = beeps.length > 0 ? beeps[beeps.length - 1] + 200 : released;
  console.log(`${beeps.length} beeps after the release, ending ${((last - released) / Second).toFixed(2)} s after it; ` +
      `the move prompt ${((prompt - released) / Second).toFixed(2)} s after it`);
  assert.ok(beeps.length <= 16, `${beeps.length} beeps after the release`);
  // The beeps keep the program's own pace; the prompt must follow the last at once.
  assert.ok(prompt - last <= 1.5 * Second, `the move prompt came ${((prompt - last) / Second).toFixed(2)} s after the last beep`);
}

// A key held for 8 s: `events` key events every `everyMs`, as the browser's auto-repeat sends them.
const heldKey = (events, everyMs) => (page) =>
  beepsAfterRelease(page, async () => {
    const end = Date.now() + 8 * Second;
    while (Date.now() < end) {
      for (let i = 0; i < events; i++) await page.keyboard.down('b');
      await new Promise((resolve) => setTimeout(resolve, everyMs));
    }
    await page.keyboard.up('b');
  });

const paste = (page) => beepsAfterRelease(page, () => page.keyboard.insertText('pack my box with five dozen liquor jugs, '.repeat(2).slice(0, 80)));

// --- Keeping a run ---

// Ann against the computer: her call of 5, the computer's, and her turn
// again; a number nobody has called.
async function twoTurns(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  const first = await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.type('5');
  await press(page, 'Enter');
  const called = await heard(page, /^Ann calls 5$/, first);
  await heard(page, /^It's your turn, Ann\./, called);
  const calls = (await said(page)).map((line) => line.match(Called)?.[2]).filter(Boolean).map(Number);
  return [...Array(27).keys()].map((n) => n + 1).find((n) => !calls.includes(n));
}

// Waits until the text layer shows rows (the screen as the game shows it).
async function shows(page, rows, timeout = 30 * Second) {
  await page.waitForFunction(
    (wanted) => JSON.stringify([...document.querySelectorAll('#text > div')].map((row) => row.textContent)) === wanted,
    JSON.stringify(rows), {timeout, polling: 50});
}

async function reloadContinues(page) {
  const free = await twoTurns(page);
  const before = await textRows(page);
  const kept = await page.evaluate(() => localStorage.getItem('veln-run'));
  assert.match(kept, /^veln-record 1\n/, 'the run is kept as it goes');
  // Declined: the offer goes, and the run that started plays on.
  await page.reload();
  await heard(page, /^Player 1$/);
  await page.locator('#resume').waitFor({state: 'visible'});
  await page.locator('#decline').click();
  assert.equal(await page.locator('#resume').isHidden(), true);
  assert.equal(await page.evaluate(() => localStorage.getItem('veln-run')), kept, 'a declined run stays until a stroke of the new one');
  await page.locator('#game').focus();
  await page.keyboard.type('Bo');
  await press(page, 'Enter');
  await heard(page, /^Player 2$/);
  const bo = await page.evaluate(() => localStorage.getItem('veln-run'));
  assert.ok(bo !== kept && bo.startsWith('veln-record 1\n'), 'the new run is kept in its place');
  assert.equal(await page.locator('#resume').isHidden(), true);
  // Back to Ann's run: taken, it stands where it stood, and plays on live.
  await page.evaluate((text) => localStorage.setItem('veln-run', text), kept);
  await page.reload();
  await heard(page, /^Player 1$/);
  const lines = (await said(page)).length;
  await page.locator('#continue').click();
  await shows(page, before);
  assert.equal(await page.locator('#resume').isHidden(), true);
  await page.locator('#game').focus();
  await page.keyboard.type(String(free));
  await press(page, 'Enter');
  await heard(page, new RegExp(`^Ann calls ${free}$`), lines);
  const after = await page.evaluate(() => localStorage.getItem('veln-run'));
  assert.ok(after.startsWith(kept) && after.length > kept.length, 'the record goes on from where it stood');
  // A run played to its end is no run to go on with.
  await page.keyboard.down('Control');
  await press(page, 'Backslash');
  await page.keyboard.up('Control');
  await page.locator('#ended').waitFor({state: 'visible'});
  assert.equal(await page.evaluate(() => localStorage.getItem('veln-run')), null);
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.equal(await page.locator('#resume').isHidden(), true, 'nothing offered after a finished run');
}

async function sharedLink(page, browser) {
  await twoTurns(page);
  const rows = await textRows(page);
  await page.locator('#share').click();
  await page.locator('#share-link').waitFor({state: 'visible'});
  const link = await page.locator('#share-link').inputValue();
  assert.ok(link.startsWith(`${browser.server.url}#game=`), `the link is the page's, its record after '#': ${link}`);
  assert.ok(link.length < 2000, `a short link (${link.length} characters)`);
  // A fresh browser context: the page once, its worker keeps the files; then no server.
  const context = await page.context().browser().newContext({viewport: {width: 1400, height: 1100}});
  const other = await context.newPage();
  const requests = [];
  other.on('request', (request) => requests.push(request.url()));
  await other.goto(browser.server.url);
  await other.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((resolve) => setTimeout(resolve, 50));
  });
  await other.reload();
  await browser.server.close();
  await other.goto('about:blank');
  await other.goto(link);
  await other.locator('#ended').waitFor({state: 'visible', timeout: 60 * Second});
  assert.match(await other.locator('#report').innerText(), /stops here, before its end/);
  assert.deepEqual(await textRows(other), rows, 'the replay ends on the screen the game was shared at');
  assert.ok(requests.every((url) => !url.includes('#') && !url.includes('game=')), 'the record never goes to the server');
  assert.equal(await other.evaluate(() => localStorage.getItem('veln-run')), null, 'a replay is no run kept');
  await context.close();
}

// A run recorded in the terminal (terminal.vrec: veln --record in tmux,
// two calls and Ctrl-\\) plays on the page, opened as a shared link, to the
// last screen the headless replay gives (veln-export screen).
async function terminalRecord(page, browser) {
  const zlib = require('zlib');
  const {execFileSync} = require('child_process');
  const record = path.join(__dirname, 'terminal.vrec');
  const expected = execFileSync(process.env.VELN_EXPORT, ['screen', record], {encoding: 'utf8'})
    .split('\n').slice(0, 25).map((row) => row.trimEnd());
  await page.goto('about:blank');
  await page.goto(`${browser.server.url}#game=${zlib.deflateRawSync(fs.readFileSync(record)).toString('base64url')}`);
  await page.locator('#ended').waitFor({state: 'visible', timeout: 60 * Second});
  assert.deepEqual((await textRows(page)).map((row) => row.trimEnd()), expected, 'the last screen of the terminal');
}

async function damagedLink(page, browser) {
  const zlib = require('zlib');
  const deflated = (text) => zlib.deflateRawSync(Buffer.from(text)).toString('base64url');
  const header = 'veln-record 1\nadapter colour\ncomputer random\nclock 1000\n';
  const whole = deflated(`${header}0 +5000\n`);
  const cases = [
    {name: 'damaged', data: 'not*base64!'},
    {name: 'no deflate', data: Buffer.from('plain text').toString('base64url')},
    {name: 'cut off', data: deflated(header.repeat(4)).slice(0, 20)},
    {name: 'a line cut off', data: deflated(`${header}0 +50`)},
    {name: 'newer', data: deflated('veln-record 9\nadapter colour\n'), says: /newer/},
    {name: 'markup', data: deflated('<img src=x onerror="window.hit=1">\n'), says: /not a Veln record/},
    {name: 'forged', data: deflated(`${header}1 <img src=x onerror="window.hit=1">\n`), says: /<img/},
    {name: 'escape', data: deflated(`${header}1 t1b.1b\n`)},
  ];
  for (const {name, data, says} of cases) {
    await page.goto('about:blank');
    await page.goto(`${browser.server.url}#game=${data}`);
    await page.locator('#ended').waitFor({state: 'visible', timeout: 10 * Second});
    const line = await page.locator('#report').innerText();
    assert.match(line, /^Veln cannot play the game in this link: .+\.$/, name);
    assert.equal(line.split('\n').length, 1, `${name}: one line`);
    if (says) assert.match(line, says, name);
    assert.equal(await page.locator('#report *').count(), 0, `${name}: shown as text`);
    assert.equal(await page.evaluate(() => window.hit), undefined, `${name}: nothing of it runs`);
    assert.deepEqual((await textRows(page)).filter((row) => row !== ''), [], `${name}: no run started`);
  }
  // A good link still plays after them: the new run once it is over.
  await page.goto('about:blank');
  await page.goto(`${browser.server.url}#game=${whole}`);
  await page.locator('#ended').waitFor({state: 'visible', timeout: 20 * Second});
  assert.match(await page.locator('#report').innerText(), /stops here/);
  await page.locator('#again').click();
  await heard(page, /^Player 1$/);
  assert.equal(await page.evaluate(() => location.hash), '', 'a new run leaves the link');
}

const resultsTable = (page) =>
  page.evaluate(() => [...document.querySelectorAll('#results tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent)));

async function resultsShown(page) {
  await heard(page, /^Player 1$/);
  // 100 runs kept before, each counted for a name of its own: one of them is dropped.
  await page.evaluate(() => {
    const runs = Array.from({length: 100}, (_, i) => ({record: `veln-record 1\n${i}`, tally: [['Old', 1, i % 2, 0, 5]]}));
    localStorage.setItem('veln-runs', JSON.stringify(runs));
  });
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.deepEqual(await resultsTable(page), [['Old', '100', '50', '0', '500']]);
  await page.locator('#game').focus();
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  const next = await playToTheWinner(page, 'Ann', 0);
  const winner = (await said(page))[next].match(/^The winner is (Ann|Computer| \(\*TIE\*\))!$/)?.[1];
  assert.ok(winner, 'a winner line');
  // Each player's boards, from the winner rows of the screen.
  const rows = await textRows(page);
  await press(page, 'Space');
  await heard(page, /^Play again \(same players\)\?$/, next);
  await press(page, 'n');
  await page.locator('#ended').waitFor({state: 'visible'});
  await page.waitForFunction(() => document.querySelectorAll('#results tbody tr').length === 3, null, {timeout: 10 * Second});
  const table = await resultsTable(page);
  const byName = Object.fromEntries(table.map(([name, ...counts]) => [name, counts.map(Number)]));
  assert.deepEqual(byName.Old, [99, 50, 0, 495], 'the oldest kept run is dropped');
  // The computer's name is shown as the game writes it, between smileys.
  assert.deepEqual(Object.keys(byName).sort(), ['Ann', 'Old', '☺Computer☺'], `${table}`);
  for (const name of ['Ann', 'Computer']) {
    const [games, wins, ties, boards] = byName[name === 'Computer' ? '☺Computer☺' : name];
    assert.deepEqual([games, wins, ties], [1, winner === name ? 1 : 0, winner.includes('TIE') ? 1 : 0], `${name}: ${table}`);
    assert.ok(boards >= 0 && boards <= 12, `${name}'s boards`);
    assert.ok(rows.some((row) => row.includes(name) && row.includes(String(boards))), `${name}'s boards as the screen shows them: ${boards}`);
  }
  assert.equal((await page.evaluate(() => JSON.parse(localStorage.getItem('veln-runs')))).length, 100, 'at most 100 runs kept');
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.deepEqual(await resultsTable(page), table, 'the same table after a reload');
  await page.locator('#results-box summary').click();
  assert.equal(await page.locator('#results').isVisible(), true);
  // A run to tally whose tally the storage refuses: the run starts all the same.
  await page.evaluate(() => {
    const runs = JSON.parse(localStorage.getItem('veln-runs'));
    runs.push({record: 'veln-record 1\nadapter colour\ncomputer random\nclock 1000\n0 +5000\n', tally: null});
    localStorage.setItem('veln-runs', JSON.stringify(runs));
  });
  await page.addInitScript(() => {
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (name, value) {
      if (name === 'veln-runs') throw new DOMException('full', 'QuotaExceededError');
      return set.call(this, name, value);
    };
  });
  await page.reload();
  await heard(page, /^Player 1$/);
  assert.deepEqual((await resultsTable(page)).map(([name]) => name), table.map(([name]) => name), 'the same names');
}

const Scenarios = {
  policy_messages: policyMessages,
  field_size: fieldSize,
  looks,
  keys_and_focus: keysAndFocus,
  new_run: newRun,
  failures,
  composed_keys: composedKeys,
  offline,
  phone,
  lighthouse: lighthouseChecks,
  even_rows: evenRows,
  blind_game: blindGame,
  start_screen: startScreen, game_to_n: gameToN, break_new_run: breakNewRun, no_stack_switch: noStackSwitch, strong_computer: strongComputer, hidden_tab: hiddenTab,
  later_script: laterScript,
  file_failures: fileFailures, cached_copy: cachedCopy, update_notice: updateNotice, zoom, motion,
  small_things: smallThings,
  held_key_one: heldKey(1, 33),
  held_key_two: heldKey(2, 66),
  held_key_three: heldKey(3, 100),
  paste,
  reload_continues: reloadContinues,
  shared_link: sharedLink, terminal_record: terminalRecord,
  damaged_link: damagedLink,
  results_table: resultsShown,
};

if (pageDir === '--list') {
  console.log(Object.keys(Scenarios).join('\n'));
  process.exit(0);
}

(async () => {
  const run = Scenarios[scenario];
  if (!run || !fs.existsSync(path.join(pageDir, 'index.html'))) {
    console.error(`usage: node veln_web_test.js PAGE_DIR {${Object.keys(Scenarios).join('|')}} [EXPECTED_TOOL]`);
    process.exit(2);
  }
  const device = scenario === 'phone' ? {viewport: {width: 844, height: 390}, device: {isMobile: true, hasTouch: true}} : {};
  const browser = await open(pageDir, {headers: StrictPolicy, ...device});
  if (scenario === 'no_stack_switch') await browser.page.addInitScript(withoutStackSwitch);
  if (scenario === 'blind_game') {
    await browser.page.addInitScript(fixedClock);
    await browser.page.addInitScript(holdAtComputersTurn);
  }
  await browser.page.addInitScript(() => {
    // Each module the page starts for a run, as its factory made it
    // (createVeln, its Asyncify build createVelnAsyncify, or the whole
    // module's createVelnWhole); not the whole module's tallies alone.
    window.modules = [];
    window.madeBy = [];
    for (const factory of ['createVeln', 'createVelnAsyncify', 'createVelnWhole']) {
      let create;
      Object.defineProperty(window, factory, {
        configurable: true,
        get: () => create,
        set(made) {
          create = (options) => {
            if (options.page.mode() !== 3) {
              window.modules.push(options);
              window.madeBy.push(factory);
            }
            return made(options);
          };
        },
      });
    }
    window.vetoed = [];
    document.addEventListener('securitypolicyviolation', (event) => window.vetoed.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  const elsewhere = [];
  browser.page.on('request', (request) => {
    if (!request.url().startsWith(browser.server.url)) elsewhere.push(request.url());
  });
  let failed = false;
  // A scenario that overruns VELN_TEST_DEADLINE seconds fails as any other
  // does, its evidence kept, before CTest's timeout would kill it.
  const deadline = Number(process.env.VELN_TEST_DEADLINE || 0);
  const keep = process.env.VELN_TEST_KEEP || path.join(os.tmpdir(), `veln-web-${scenario}-${process.pid}`);
  if (deadline) {
    setTimeout(async () => {
      await browser.keep(keep, `still running after ${deadline} s\nsaid: ${JSON.stringify(await said(browser.page).catch(() => []))}`);
      console.error(`FAIL: still running after ${deadline} s; the screenshot, the browser's console and the notes are kept in ${keep}`);
      process.exit(1); // playwright ends the browser it started
    }, deadline * Second).unref();
  }
  if (process.env.VELN_TEST_KEEP) fs.rmSync(keep, {recursive: true, force: true}); // what an earlier failure kept
  try {
    await browser.page.goto(browser.server.url);
    if (scenario !== 'phone') await browser.page.locator('#game').focus();
    await run(browser.page, browser);
    assert.deepEqual(browser.errors, []);
    assert.deepEqual(await browser.page.evaluate(() => window.vetoed), [], 'the policy refuses nothing');
    assert.deepEqual(elsewhere, [], 'the page loads nothing from elsewhere');
  } catch (error) {
    failed = true;
    console.error(error);
    const heardLines = JSON.stringify(await said(browser.page).catch(() => []));
    await browser.keep(keep, `${error.stack || error}\nsaid: ${heardLines}`);
    console.error(`said: ${heardLines}\nthe screenshot, the browser's console and the notes are kept in ${keep}`);
  }
  await browser.close();
  console.log(`${scenario}: ${failed ? 'FAILED' : 'passed'}`);
  process.exit(failed ? 1 : 0);
})();
