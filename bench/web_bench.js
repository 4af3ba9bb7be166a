// The web page's benchmark, in Debian's headless Chromium:
//
//   NODE_PATH=build/test/tests/web/npm/node_modules node bench/web_bench.js build/web/page
//
// (the test build installs playwright-core there and builds the page)
//
// - load: from the start of navigation to the playing field complete with
//   the name pop-up over it (the moment the page announces the pop-up),
//   for a first load and as the median of five more; target: the field's
//   own 10-frame wipe (about 167 ms) plus under 300 ms;
// - idle: the page's CPU while the game waits at the move prompt for 5 s,
//   as the renderer process's CPU time, the page's task time and the part
//   of it in the page's own script and WebAssembly (a CPU profile); beside
//   it the same for a page that only toggles an 8x16 canvas rectangle at the
//   cursor's blink rate, what Chromium itself spends on such a blink;
//   target under 1% of a core;
// - size: veln.js and veln.wasm gzip-compressed together; target under 300 KB.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {open} = require('../tests/web/browser.js');
const {printMachine} = require('./machine.js');

const pageDir = process.argv[2];
if (!pageDir || !fs.existsSync(path.join(pageDir, 'veln.wasm'))) {
  console.error('usage: node bench/web_bench.js PAGE_DIR');
  process.exit(2);
}

const said = (page, pattern) =>
  page.waitForFunction((source) => window.veln.said.find((line) => new RegExp(source).test(line.text))?.at, pattern.source, {
    timeout: 10000,
    polling: 5,
  });

async function loadMs(page, url) {
  await page.goto(url);
  return (await said(page, /^Enter the name of player/)).jsonValue();
}

(async () => {
  const browser = await open(pageDir);
  const {page, server} = browser;

  const loads = [];
  for (let i = 0; i < 6; i++) loads.push(await loadMs(page, `${server.url}?run=${i}`));
  const again = loads.slice(1).sort((a, b) => a - b);
  console.log(`load to the complete field: first ${loads[0].toFixed(0)} ms, median of five more ${again[2].toFixed(0)} ms`);

  await page.locator('#game').focus();
  await said(page, /^Player 1$/);
  await page.keyboard.type('Ann');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter');
  await said(page, /^It's your turn, Ann\./);
  await page.waitForTimeout(500);
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const system = await page.context().browser().newBrowserCDPSession();
  const rendererCpu = async () => {
    const {processInfo} = await system.send('SystemInfo.getProcessInfo');
    return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
  };
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // CPU and task time first; then, apart (the profiler costs CPU itself), the share of the page's own code.
  const idle = async (label) => {
    const [cpu0, task0, t0] = [await rendererCpu(), await taskSeconds(), Date.now()];
    await page.waitForTimeout(5000);
    const [cpu1, task1, t1] = [await rendererCpu(), await taskSeconds(), Date.now()];
    await cdp.send('Profiler.enable');
    await cdp.send('Profiler.start');
    await page.waitForTimeout(5000);
    const {profile} = await cdp.send('Profiler.stop');
    const seconds = (t1 - t0) / 1000;
    const native = new Set(profile.nodes.filter((n) => n.callFrame.functionName.startsWith('(')).map((n) => n.id));
    const ownUs = profile.samples.reduce((sum, id, i) => sum + (native.has(id) ? 0 : profile.timeDeltas[i] || 0), 0);
    const profiledUs = profile.endTime - profile.startTime;
    const percent = (part, of = seconds) => `${((part / of) * 100).toFixed(2)}%`;
    console.log(
      `${label} for ${seconds.toFixed(1)} s: renderer process ${percent(cpu1 - cpu0)} of a core, page tasks ` +
        `${percent(task1 - task0)}; its script and WebAssembly ${percent(ownUs, profiledUs)}`,
    );
  };
  await idle('idle at the move prompt');
  await page.setContent(`<canvas id="c" width="640" height="400" style="width:1280px;height:960px"></canvas><script>
    const context = document.getElementById('c').getContext('2d');
    const cell = new ImageData(8, 16);
    let shown = false;
    setInterval(() => { shown = !shown; cell.data.fill(shown ? 255 : 0); context.putImageData(cell, 320, 352); }, 133.5);
    </script>`);
  await page.waitForTimeout(500);
  await idle('a page that only blinks a cell');

  const gzip = (name) => zlib.gzipSync(fs.readFileSync(path.join(pageDir, name)), {level: 9}).length;
  const [js, wasm] = [gzip('veln.js'), gzip('veln.wasm')];
  console.log(`gzip -9 size: veln.js ${(js / 1024).toFixed(1)} KB + veln.wasm ${(wasm / 1024).toFixed(1)} KB = ${((js + wasm) / 1024).toFixed(1)} KB`);
  await browser.close();
  printMachine();
})();
