// The page in headless Chromium, one scenario a run:
//
//   node veln_web_test.js PAGE_DIR SCENARIO [EXPECTED_TOOL]
//   node veln_web_test.js --list      (the scenarios, one a line)
//
// start_screen    the canvas is the pixel renderer's image of the start screen
//                 with the name pop-up, at the largest whole scale that fits, 4:3
//                 or square; the text layer holds its 25 rows; the name prompt is
//                 announced; nothing is loaded from elsewhere
// game_to_n       names typed (the field editor beeps at 220 Hz past its 20
//                 characters), a rejected reply shows "Dummy!", a whole game
//                 against the computer to the winner line, play again: N
// break_new_run   keys the browser would take (Backspace, Tab, F1) reach the field
//                 editor; Ctrl-\ ends the run with the exit report on the page;
//                 a new run starts
// policy_messages the page's style applies under the strict policy; a policy that
//                 forbids WebAssembly, and a page opened from a file, say so
// hidden_tab      a tab whose timers are slowed as a hidden tab's still ends the
//                 marking sweep in real time; keys typed after it count once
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

// The canvas's pixels differing from each of some RGB images, all
// counted on one reading of the canvas (the cursor may blink in between two).
function differingPixels(page, imagesBase64) {
  return page.evaluate((images) => {
    const canvas = document.getElementById('screen');
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return images.map((expected) => {
      const rgb = Uint8Array.from(atob(expected), (c) => c.charCodeAt(0));
      let differing = 0;
      for (let p = 0; p < rgb.length / 3; p++) {
        if (shown[p * 4] !== rgb[p * 3] || shown[p * 4 + 1] !== rgb[p * 3 + 1] || shown[p * 4 + 2] !== rgb[p * 3 + 2]) {
          differing++;
        }
      }
      return differing;
    });
  }, imagesBase64);
}

// --- Scenarios ---

async function startScreen(page) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'veln-web-'));
  execFileSync(expectedTool, [dir]);
  await heard(page, /^Enter the name of player, Hit enter after last name is entered\.$/);
  await heard(page, /^Player 1$/);
  // The cursor blinks: the canvas shows one of its two halves, exactly.
  const halves = ['on', 'off'].map((half) => readPpm(path.join(dir, `start-cursor-${half}.ppm`)).toString('base64'));
  const differing = await differingPixels(page, halves);
  assert.ok(Math.min(...differing) === 0, `the canvas differs from the start screen (${dir}) in ${differing} pixels`);
  const rows = fs.readFileSync(path.join(dir, 'start-rows.txt'), 'utf8').split('\n').slice(0, 25);
  assert.deepEqual(await textRows(page), rows);
  fs.rmSync(dir, {recursive: true});

  // In 1400x1100 the screen fits twice: 1280x960 as on the PC's monitor, 1280x800 in square pixels.
  const size = () => page.evaluate(() => [document.getElementById('screen').style.width, document.getElementById('screen').style.height]);
  assert.deepEqual(await size(), ['1280px', '960px']);
  await page.locator('#square').check();
  assert.deepEqual(await size(), ['1280px', '800px']);
}

const Called = /^(.*) calls (\d+)$/;

async function gameToN(page) {
  await heard(page, /^Player 1$/);
  // 21 letters into a field of 20: the last one is refused with the beep.
  await page.keyboard.type('a'.repeat(21));
  await page.waitForFunction(() => window.veln.tones.includes(220), null, {timeout: 5 * Second});
  await press(page, 'Enter');
  await heard(page, /^Player 2$/);
  await press(page, 'Enter');

  const name = 'a'.repeat(20);
  const called = new Set();
  let next = await heard(page, /^It's your turn, a{20}\. Which number do you choose\?$/);
  await page.keyboard.type('x');
  await press(page, 'Enter');
  next = await heard(page, /^Dummy!$/, next);
  const rowsAtDummy = await textRows(page);
  assert.match(rowsAtDummy[23], /Dummy!$/);

  // Play: at each of our prompts call the lowest number nobody has called.
  for (let turns = 0; turns < 40; turns++) {
    next = await heard(page, /^It's your turn, |^The winner is /, next + 1, 60 * Second);
    const lines = await said(page);
    for (const line of lines) {
      const call = line.match(Called);
      if (call) called.add(Number(call[2]));
    }
    if (lines[next].startsWith('The winner is ')) break;
    if (!lines[next].includes(name)) continue;
    let number = 1;
    while (called.has(number)) number++;
    await page.keyboard.type(String(number));
    await press(page, 'Enter');
    const mine = await heard(page, new RegExp(`^${name} calls ${number}$`), next);
    called.add(number);
    assert.ok(mine > next);
  }
  const lines = await said(page);
  const winner = lines[next];
  assert.match(winner, /^The winner is (a{20}|☺Computer☺| \(\*TIE\*\))!$/);
  assert.equal((await textRows(page))[22].trim(), winner);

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

async function hiddenTab(page) {
  await heard(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await press(page, 'Enter', 2);
  let next = await heard(page, /^It's your turn, Ann\./);
  await page.keyboard.type('26');
  await press(page, 'Enter');
  next = await heard(page, /^Ann calls 26$/, next);
  // The computer's call starts its marking sweep of 12 x 9 steps of 15 ms.
  next = await heard(page, /^☺Computer☺ calls \d+$/, next, 10 * Second);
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

const Scenarios = {policy_messages: policyMessages, start_screen: startScreen, game_to_n: gameToN, break_new_run: breakNewRun, hidden_tab: hiddenTab};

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
  const browser = await open(pageDir, {headers: StrictPolicy});
  await browser.page.addInitScript(() => {
    window.vetoed = [];
    document.addEventListener('securitypolicyviolation', (event) => window.vetoed.push(`${event.violatedDirective} ${event.blockedURI}`));
  });
  const elsewhere = [];
  browser.page.on('request', (request) => {
    if (!request.url().startsWith(browser.server.url)) elsewhere.push(request.url());
  });
  let failed = false;
  try {
    await browser.page.goto(browser.server.url);
    await browser.page.locator('#game').focus();
    await run(browser.page, browser);
    assert.deepEqual(browser.errors, []);
    assert.deepEqual(await browser.page.evaluate(() => window.vetoed), [], 'the policy refuses nothing');
    assert.deepEqual(elsewhere, [], 'the page loads nothing from elsewhere');
  } catch (error) {
    failed = true;
    console.error(error);
    const shot = path.join(os.tmpdir(), `veln-web-${scenario}-${process.pid}.png`);
    await browser.page.screenshot({path: shot}).catch(() => {});
    console.error(`screenshot: ${shot}\nsaid: ${JSON.stringify(await said(browser.page).catch(() => []))}`);
  }
  await browser.close();
  console.log(`${scenario}: ${failed ? 'FAILED' : 'passed'}`);
  process.exit(failed ? 1 : 0);
})();
