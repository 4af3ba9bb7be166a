// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The web page's benchmark, in Debian's headless Chromium:
//
//   NODE_PATH=build/test/tests/web/npm/node_modules node bench/web_bench.js build/web/page [--lighthouse|--memory]
//
// (the test build installs playwright-core there and builds the page)
//
// - load: from the start of navigation to the playing field complete with
//   the name pop-up over it (the moment the page announces the pop-up),
//   for a first load and as the median of five more (the worker's kept
//   files answer those); target: 1.3 times the field's own 10-frame wipe
//   (about 167 ms);
// - idle: the CPU of all of Chromium's processes (the browser's, the GPU's,
//   the renderer's and the utilities') while the game waits at the name
//   prompt and at the move prompt, 5 s each, beside the page's task time
//   and the part of it in the page's own script and WebAssembly (a CPU
//   profile); and the same for the floor: a page that only toggles one cell
//   of a canvas at the cursor's blink rate, at the game's shown size and
//   pixel ratio, in a browser of its own (a fresh navigation: after
//   setContent in the game's window the game's loop would run on). Target:
//   within 1.1 times the floor;
// - size: veln.js and veln.wasm gzip -9 compressed together (a new run's
//   module), and the whole module beside it;
// - --lighthouse instead: Lighthouse's mobile performance, twice;
// - --memory instead: the renderer's memory as 90 runs replace each other.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {chromium} = require('playwright-core');
const {open} = require('../tests/web/browser.js');
const {printMachine} = require('./machine.js');

const pageDir = process.argv[2];
if (!pageDir || !fs.existsSync(path.join(pageDir, 'veln.wasm'))) {
  console.error('usage: node bench/web_bench.js PAGE_DIR [--lighthouse|--memory]');
  process.exit(2);
}
// --lighthouse: Lighthouse's mobile performance (its default: a phone's
// screen, 4x slower CPU, a slow 4G network), twice, each in a fresh
// Chromium, instead of the rest.
// --memory: the renderer's resident memory after garbage collection as 90
// runs replace each other (the strong computer's box), instead of the rest.
const Modes = {'--lighthouse': lighthouseRuns, '--memory': replacedRuns};

const said = (page, pattern) =>
  page.waitForFunction((source) => window.veln.said.find((line) => new RegExp(source).test(line.text))?.at, pattern.source, {
    timeout: 10000,
    polling: 5,
  });

// Heard without polling the page, which would slow the load it measures.
async function loadMs(page, url) {
  await page.goto(url);
  const heard = page.evaluate((source) => window.veln.saidAt(source), /^Enter the name of player/.source);
  const late = new Promise((resolve, reject) => setTimeout(() => reject(new Error('no name prompt in 10 s')), 10000).unref());
  return Promise.race([heard, late]);
}

async function measure() {
  const browser = await open(pageDir);
  const {page, server} = browser;

  const loads = [];
  for (let i = 0; i < 6; i++) loads.push(await loadMs(page, `${server.url}?run=${i}`));
  const again = loads.slice(1).sort((a, b) => a - b);
  console.log(`load to the complete field: first ${loads[0].toFixed(0)} ms, median of five more ${again[2].toFixed(0)} ms ` +
    `(${(again[2] / 167).toFixed(2)} times the 167 ms wipe)`);
  // The program's own time to the name prompt, on the headless host's
  // clock (the test build's tool): what the page cannot go below.
  const tool = path.join(pageDir, '../../test/tests/web/veln_web_expected');
  if (fs.existsSync(tool)) {
    const dir = fs.mkdtempSync(path.join(require('os').tmpdir(), 'veln-bench-'));
    require('child_process').execFileSync(tool, [dir]);
    const own = Number(fs.readFileSync(path.join(dir, 'start-ms.txt'), 'utf8'));
    fs.rmSync(dir, {recursive: true});
    console.log(`  the program's own time to the name prompt's key wait, on the headless host: ${own.toFixed(1)} ms; ` +
      `the page's part of the median: ${(again[2] - own).toFixed(0)} ms`);
  }

  // Idle, in a fresh browser for the game as for the floor.
  await browser.close();
  const game = await open(pageDir);
  await game.page.goto(game.server.url);
  await said(game.page, /^Player 1$/);
  await game.page.locator('#game').focus();
  // After the load's own work in the background (the WebAssembly's
  // optimising compiler, the worker keeping the files).
  await game.page.waitForTimeout(3000);
  const atName = await idle(game.page);
  await game.page.keyboard.type('Ann');
  await game.page.keyboard.press('Enter');
  await game.page.keyboard.press('Enter');
  await said(game.page, /^It's your turn, Ann\./);
  await game.page.waitForTimeout(500);
  const atMove = await idle(game.page);
  const shown = await game.page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return {width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height, ratio: window.devicePixelRatio};
  });
  await game.close();

  const floorBrowser = await chromium.launch({executablePath: process.env.VELN_CHROMIUM || '/usr/bin/chromium', headless: true});
  const floorPage = await floorBrowser.newPage({viewport: {width: 1400, height: 1100}, deviceScaleFactor: shown.ratio});
  // One cell of the 640x400 screen (8x16) at the game's scale, toggled at the cursor's pace.
  const cell = [Math.round((8 * shown.width) / 640), Math.round((16 * shown.height) / 400)];
  await floorPage.goto(`data:text/html,${encodeURIComponent(`<!doctype html><body style="margin:0;background:#000">
    <canvas id="c" width="${shown.width}" height="${shown.height}" style="width:${shown.cssWidth}px;height:${shown.cssHeight}px;display:block"></canvas>
    <script>
    const context = document.getElementById('c').getContext('2d');
    let on = false;
    setInterval(() => { on = !on; context.fillStyle = on ? '#aaa' : '#000'; context.fillRect(${cell[0] * 40}, ${cell[1] * 22}, ${cell[0]}, ${cell[1]}); }, 133.5);
    </script>`)}`);
  await floorPage.waitForTimeout(1000);
  const floor = await idle(floorPage);
  await floorBrowser.close();

  const percent = (x) => `${(x * 100).toFixed(2)}%`;
  const line = (label, m) =>
    console.log(`${label}: all Chromium processes ${percent(m.all)} of a core (renderer ${percent(m.renderer)}, ` +
      `GPU ${percent(m.gpu)}), page tasks ${percent(m.tasks)}, its script and WebAssembly ${percent(m.own)}` +
      (m === floor ? '' : `; ${(m.all / floor.all).toFixed(2)} times the floor`));
  console.log(`shown: ${shown.width}x${shown.height} canvas pixels as ${shown.cssWidth}x${shown.cssHeight} CSS px at ratio ${shown.ratio}`);
  line('idle at the name prompt', atName);
  line('idle at the move prompt', atMove);
  line('the floor, a page that only blinks one cell', floor);

  const gzip = (name) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), {level: 9}).length;
  const [js, wasm] = [gzip('veln.js'), gzip('veln.wasm')];
  console.log(`gzip -9 size: veln.js ${js} B + veln.wasm ${wasm} B = ${js + wasm} B (${((js + wasm) / 1024).toFixed(1)} KiB)`);
  if (fs.existsSync(path.join(pageDir, 'veln-asyncify.wasm'))) {
    const asyncify = gzip('veln-asyncify.js') + gzip('veln-asyncify.wasm');
    console.log(`  its Asyncify build, for a browser that cannot keep a waiting stack aside itself: ${asyncify} B`);
  }
  if (fs.existsSync(path.join(pageDir, 'veln-whole.wasm'))) {
    const whole = gzip('veln-whole.js') + gzip('veln-whole.wasm');
    console.log(`  and the whole module, fetched only for a run that reads a record or shows another look: ${whole} B`);
  }
}

// The CPU of a page's browser while it idles 5 s: all its processes, the
// renderer's and the GPU's apart, and the page's task time; then, apart
// (the profiler costs CPU itself), the share of the page's own code.
async function idle(page) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const system = await page.context().browser().newBrowserCDPSession();
  const cpu = async () => {
    const {processInfo} = await system.send('SystemInfo.getProcessInfo');
    const of = (type) => processInfo.filter((p) => type === undefined || p.type === type).reduce((sum, p) => sum + p.cpuTime, 0);
    return {all: of(), renderer: of('renderer'), gpu: of('GPU')};
  };
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const [cpu0, task0, t0] = [await cpu(), await taskSeconds(), Date.now()];
  await page.waitForTimeout(5000);
  const [cpu1, task1, t1] = [await cpu(), await taskSeconds(), Date.now()];
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.start');
  await page.waitForTimeout(5000);
  const {profile} = await cdp.send('Profiler.stop');
  const seconds = (t1 - t0) / 1000;
  const native = new Set(profile.nodes.filter((n) => n.callFrame.functionName.startsWith('(')).map((n) => n.id));
  const ownUs = profile.samples.reduce((sum, id, i) => sum + (native.has(id) ? 0 : profile.timeDeltas[i] || 0), 0);
  return {all: (cpu1.all - cpu0.all) / seconds, renderer: (cpu1.renderer - cpu0.renderer) / seconds, gpu: (cpu1.gpu - cpu0.gpu) / seconds,
    tasks: (task1 - task0) / seconds, own: ownUs / (profile.endTime - profile.startTime)};
}

async function lighthouseRuns() {
  const {serve} = require('../tests/web/server.js');
  const {default: lighthouse} = await import(require('url').pathToFileURL(require.resolve('lighthouse')));
  const launcher = await import(require('url').pathToFileURL(require.resolve('chrome-launcher')));
  const server = await serve(pageDir);
  for (let run = 1; run <= 2; run++) {
    const chrome = await launcher.launch({
      chromePath: process.env.VELN_CHROMIUM || '/usr/bin/chromium',
      chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'],
    });
    try {
      const {lhr} = await lighthouse(server.url, {port: chrome.port, onlyCategories: ['performance'], logLevel: 'error', output: 'json'});
      const ms = (id) => `${lhr.audits[id].numericValue.toFixed(0)} ms`;
      console.log(`lighthouse mobile run ${run}: performance ${lhr.categories.performance.score}, total blocking time ` +
        `${ms('total-blocking-time')}, first contentful paint ${ms('first-contentful-paint')}, largest contentful paint ` +
        `${ms('largest-contentful-paint')}, speed index ${ms('speed-index')}`);
    } finally {
      await chrome.kill();
    }
  }
  await server.close();
}

async function replacedRuns() {
  const browser = await open(pageDir);
  const {page, server} = browser;
  const cdp = await page.context().newCDPSession(page);
  const system = await page.context().browser().newBrowserCDPSession();
  await page.goto(server.url);
  await said(page, /^Player 1$/);
  const residentMb = async () => {
    for (let i = 0; i < 2; i++) {
      await cdp.send('HeapProfiler.collectGarbage');
      await page.waitForTimeout(300);
    }
    const {processInfo} = await system.send('SystemInfo.getProcessInfo');
    let kb = 0;
    for (const {id, type} of processInfo) {
      if (type === 'renderer') kb += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync(`/proc/${id}/status`, 'utf8'))[1]);
    }
    return kb / 1024;
  };
  const sizes = [await residentMb()];
  for (let run = 1; run <= 90; run++) {
    const before = await page.evaluate(() => window.veln.said.length);
    await page.locator('#strong').click();
    await page.waitForFunction((from) => window.veln.said.slice(from).some((line) => line.text === 'Player 1'), before);
    if (run % 45 === 0) sizes.push(await residentMb());
  }
  console.log(`renderer resident after garbage collection: ${sizes.map((mb) => mb.toFixed(1)).join(', ')} MB after 0, 45, 90 ` +
    `replaced runs; ${(((sizes[2] - sizes[1]) / 45) * 1024).toFixed(0)} KB a run over the last 45`);
  await browser.close();
}

(Modes[process.argv[3]] ?? measure)().then(printMachine, (error) => {
  console.error(error);
  process.exit(1);
});
