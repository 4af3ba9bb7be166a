// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The page around the game: it starts a run of the WebAssembly module,
// gives it the page's clock, keys, canvas, text layer, live region and
// speaker (Module.page, called from page.cpp), and offers a new run when
// one has ended. It keeps no state of the game: a new run is a new module,
// and one module runs at a time. It keeps the run's record, as the module
// writes it, in the browser's storage: a run left in the middle (a reload,
// a closed tab) can go on where it stood. What a new run does not need to
// start comes after, in later.js (keeping.js and field.js): the runs kept
// and their results, the offer to go on with one, a link that holds a
// record (compressed in the part of the address that never goes to the
// server, which the page plays), the offline worker, and the field's
// structure for assistive technology.
(() => {
  'use strict';
  // Without the scaler (scale.js did not load) there is no page: the first
  // script has said so.
  if (typeof VelnScale !== 'object') return;
  // The screen's image and its cells, as the module says (PageScreen):
  // 640x400 in 8x16 cells but for the monochrome adapter's 720x350 in 9x14.
  let Width = 640;
  let Height = 400;
  let CellWidth = 8;
  let CellHeight = 16;
  let MonitorHeight = 480;  // the picture's height on the PC's 4:3 monitor

  // The program's name, as its page gives it.
  const Title = document.querySelector('meta[name="application-name"]')?.content || document.title;
  const stage = document.getElementById('stage');
  const game = document.getElementById('game');
  const canvas = document.getElementById('screen');
  // Opaque: the canvas starts black, and the compositor blends nothing.
  // Desynchronized: a browser that can shows what the canvas draws without
  // a commit of the page's frame for it, which at rest is the blink's
  // every change.
  const context = canvas.getContext('2d', {alpha: false, desynchronized: true});
  const textLayer = document.getElementById('text');
  const live = document.getElementById('live');
  const ended = document.getElementById('ended');
  const report = document.getElementById('report');
  const again = document.getElementById('again');
  const panel = document.getElementById('panel');
  const controls = document.getElementById('controls');
  const squarePixels = document.getElementById('square');
  const sharpPixels = document.getElementById('sharp');
  const showText = document.getElementById('show-text');
  const strongComputer = document.getElementById('strong');
  const lookChoice = document.getElementById('look');
  const colourBlind = document.getElementById('colour-blind');
  const steadyChoice = document.getElementById('steady');
  const shareLink = document.getElementById('share-link');

  // --- The options, kept across reloads (where the browser keeps storage).
  const Options = {sharp: sharpPixels, square: squarePixels, 'show-text': showText, strong: strongComputer,
    'colour-blind': colourBlind, steady: steadyChoice, look: lookChoice};
  const Stored = 'veln-options';
  try {
    const kept = JSON.parse(localStorage.getItem(Stored) ?? '{}');
    for (const [name, control] of Object.entries(Options)) {
      if (!(name in kept)) continue;
      if (control.type === 'checkbox') control.checked = kept[name] === true;
      else if ([...control.options].some((option) => option.value === kept[name])) control.value = kept[name];
    }
  } catch (error) {
    // No storage, or what it held is not ours: the options start as they are.
  }
  function keepOptions() {
    const kept = {};
    for (const [name, control] of Object.entries(Options)) kept[name] = control.type === 'checkbox' ? control.checked : control.value;
    try {
      localStorage.setItem(Stored, JSON.stringify(kept));
    } catch (error) {
      // Storage refused (private mode, full): the options last this visit.
    }
  }
  for (const control of Object.values(Options)) control.addEventListener('change', keepOptions);

  // --- The run's record in storage: the run going on (once it has had a
  // key), and the runs kept once they are over (or set aside for another).
  const Current = 'veln-run';
  const Kept = 'veln-runs';
  const stored = (name) => {
    try {
      return localStorage.getItem(name);
    } catch (error) {
      return null; // no storage
    }
  };
  const store = (name, text) => {
    try {
      if (text === null) localStorage.removeItem(name);
      else localStorage.setItem(name, text);
      return true;
    } catch (error) {
      return false; // storage refused (private mode, full)
    }
  };
  // The kept runs are the last MaxKept within MaxKeptChars: each one's
  // record and the program's tally of it (rows of a name and counts), until
  // then null. A run is set aside at once, here, so that a page closed
  // before later.js has come (or one it never reaches) loses none; the
  // results table is later.js's.
  const MaxKept = 100;
  const MaxKeptChars = 1000000;
  function keptRuns() {
    try {
      const runs = JSON.parse(stored(Kept) ?? '[]');
      return Array.isArray(runs) ? runs.filter((kept) => typeof kept?.record === 'string') : [];
    } catch (error) {
      return []; // not ours
    }
  }
  function keepRuns(runs) {
    while (runs.length > MaxKept || (runs.length > 1 && JSON.stringify(runs).length > MaxKeptChars)) runs.shift();
    store(Kept, JSON.stringify(runs));
    later((calls) => calls.showResults(runs));
  }
  const setAside = (record) => keepRuns([...keptRuns(), {record, tally: null}]);
  // A link's part after '#' that holds a record (later.js reads it).
  const LinkPrefix = '#game=';
  const link = location.hash.startsWith(LinkPrefix);
  // A run left in the middle, for later.js to offer (not beside a link's game).
  const left = link ? null : stored(Current);

  // Nothing blinks where the player asks for less motion, or ticks the box.
  const lessMotion = window.matchMedia('(prefers-reduced-motion: reduce)');
  const steady = () => lessMotion.matches || steadyChoice.checked;
  // A run waiting for a key shows the change at once.
  const showSteadiness = () => run?.wake?.();
  lessMotion.addEventListener('change', showSteadiness);
  steadyChoice.addEventListener('change', showSteadiness);

  const rows = [];
  for (let row = 0; row < 25; row++) rows.push(textLayer.appendChild(document.createElement('div')));

  // --- The picture. The module draws the screen's image (640x400, or
  // 720x350) into `image`; the canvas shows it scaled (scale.js) to fill
  // the stage, the room the panel leaves, in the PC monitor's 4:3 shape
  // unless square pixels are asked for. Sharp pixels show each image pixel
  // as a block of whole device pixels, as near the shape as whole numbers come.
  // The image starts black, and so does the canvas (it is opaque): a cell
  // the module draws black, most of a screen, is no change and is never
  // scaled.
  const blackImage = () => {
    const pixels = new Uint8ClampedArray(Width * Height * 4);
    new Uint32Array(pixels.buffer).fill(0xFF000000); // R, G, B 0 and A 255 on a little-endian machine, as browsers run on
    return pixels;
  };
  let image = blackImage();
  let scaler = null;
  // Whether the module has drawn into image: until then there is nothing to
  // scale (a full scale costs tens of milliseconds, at the start too).
  let drawn = false;
  // One piece of canvas-sized pixels for every part scaled, grown as a
  // part needs: a new one each time would be garbage at every blink.
  let scratch = null;
  const makePixels = (width, height) => {
    if (scratch === null || scratch.width < width || scratch.height < height) {
      scratch = context.createImageData(Math.max(width, scratch?.width ?? 0), Math.max(height, scratch?.height ?? 0));
    }
    return scratch;
  };

  function shownSize() {
    // How much taller than wide a pixel is: 1.2 on the colour monitors, 1.54 on the monochrome one.
    const aspect = squarePixels.checked ? 1 : MonitorHeight / Height;
    const ratio = window.devicePixelRatio || 1;
    const room = [stage.clientWidth * ratio, stage.clientHeight * ratio];
    if (sharpPixels.checked) {
      for (let across = Math.floor(room[0] / Width); across >= 1; across--) {
        const down = Math.max(1, Math.round(across * aspect));
        if (Height * down <= room[1]) return [Width * across, Height * down, ratio];
      }
    }
    const fits = Math.min(room[0] / Width, room[1] / (Height * aspect));
    return [Math.max(1, Math.floor(Width * fits)), Math.max(1, Math.floor(Height * aspect * fits)), ratio];
  }

  // Copies the cell at left, top from the module's image if it changed; whether it did.
  function takeCell(pixels, left, top) {
    let changed = false;
    for (let row = top; row < top + CellHeight && !changed; row++) {
      for (let p = (row * Width + left) * 4, end = p + CellWidth * 4; p < end; p++) {
        if (pixels[p] !== image[p]) {
          changed = true;
          break;
        }
      }
    }
    if (!changed) return false;
    for (let row = top; row < top + CellHeight; row++) {
      const from = (row * Width + left) * 4;
      image.set(pixels.subarray(from, from + CellWidth * 4), from);
    }
    return true;
  }

  function paint(x, y, width, height) {
    const part = scaler.draw(image, x, y, width, height, makePixels);
    context.putImageData(part.pixels, part.x, part.y, 0, 0, part.width, part.height);
  }

  // The cells that changed since the last paint, one flag each, are scaled
  // at the next frame, each row of cells in runs of neighbours: the
  // module's task only copies them, and several changes within a frame are
  // scaled once. A frame scales for about FrameBudgetMs and leaves the rest
  // to the next, so that a whole screen on a slow phone is no long task.
  // The page paints all of them before it says something, so that what it
  // says is on the canvas.
  const FrameBudgetMs = 8;
  let dirty = new Uint8Array((Width / CellWidth) * (Height / CellHeight));
  let frame = 0;
  let nextRow = 0;  // where the last frame left off
  const paintNextFrame = () => paintChanged(FrameBudgetMs);
  function paintChanged(budgetMs = Infinity) {
    if (frame !== 0) cancelAnimationFrame(frame);
    frame = 0;
    const columns = Width / CellWidth;
    const rowCount = Height / CellHeight;
    const start = performance.now();
    try {
      for (let done = 0; done < rowCount; done++) {
        if (performance.now() - start > budgetMs) {
          frame = requestAnimationFrame(paintNextFrame);
          return;
        }
        const row = nextRow;
        nextRow = (nextRow + 1) % rowCount;
        let first = -1;
        for (let column = 0; column <= columns; column++) {
          const cell = row * columns + column;
          if (column < columns && dirty[cell] !== 0) {
            dirty[cell] = 0;
            if (first < 0) first = column;
            continue;
          }
          if (first >= 0) paint(first * CellWidth, row * CellHeight, (column - first) * CellWidth, CellHeight);
          first = -1;
        }
      }
    } catch (error) {
      dirty.fill(0);
      // A canvas that cannot draw stops the run.
      if (run !== null) end(run, `${Title} stopped: the page could not draw the screen (${error}).`);
    }
  }

  function fit() {
    const [width, height, ratio] = shownSize();
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    if (scaler !== null && scaler.shownWidth === width && scaler.shownHeight === height) return;
    // A canvas of a new size is black again.
    canvas.width = width;
    canvas.height = height;
    scaler = VelnScale.scaler(Width, Height, width, height);
    scratch = null;
    try {
      dirty.fill(0);
      if (drawn) paint(0, 0, Width, Height);
    } catch (error) {
      // A canvas that cannot draw stops the run; after one there is nothing to say.
      if (run !== null) end(run, `${Title} stopped: the page could not draw the screen (${error}).`);
    }
  }
  new ResizeObserver(fit).observe(stage);
  window.addEventListener('resize', fit);
  squarePixels.addEventListener('change', fit);
  sharpPixels.addEventListener('change', fit);
  const showTextLayer = () => textLayer.classList.toggle('shown', showText.checked);
  showText.addEventListener('change', showTextLayer);
  showTextLayer();

  // --- The speaker: a square wave, started with the first key as browsers
  // demand. The audio context runs only while something sounds: a running
  // one costs CPU even in silence.
  let audio = null;
  let tone = null;
  let sounding = 0;
  function startAudio() {
    if (audio !== null || typeof AudioContext !== 'function') return;
    audio = new AudioContext();
    if (sounding === 0) audio.suspend().catch(() => {});
  }
  function hold() {
    if (sounding++ === 0) audio.resume().catch(() => {});
  }
  function release() {
    if (--sounding === 0) audio.suspend().catch(() => {});
  }
  function oscillator(hz) {
    hold();
    const osc = audio.createOscillator();
    const volume = audio.createGain();
    osc.type = 'square';
    osc.frequency.value = hz;
    volume.gain.value = 0.08;
    osc.connect(volume).connect(audio.destination);
    osc.onended = release;
    return osc;
  }
  function silence() {
    if (tone !== null) tone.stop();
    tone = null;
  }

  function announce(text) {
    const line = live.appendChild(document.createElement('p'));
    line.textContent = text;
    while (live.childElementCount > 12) live.firstElementChild.remove();
  }

  // --- Why a module did not start: the usual causes are a page opened from
  // a file, which browsers do not let load WebAssembly, and a site whose
  // Content-Security-Policy forbids compiling it.
  const refused = [];
  document.addEventListener('securitypolicyviolation', (event) => refused.push(event));
  function whyNotStarted(error) {
    if (error instanceof MissingFile) return error.message;
    if (window.location.protocol === 'file:') {
      return (
        'this page was opened from a file, and the browser loads no WebAssembly from files. ' +
        'Serve its folder over HTTP (for example with "python3 -m http.server" in it) and open it from there.'
      );
    }
    const policy = refused.find((event) => /^(script-src|default-src|connect-src)/.test(event.effectiveDirective));
    if (policy !== undefined || /Content.Security.Policy/i.test(String(error))) {
      return (
        "this site's Content-Security-Policy does not let the page load or compile its WebAssembly. " +
        "The page needs script-src 'self' 'wasm-unsafe-eval' (and connect-src 'self' where connect-src is set)."
      );
    }
    return String(error);
  }

  // A file of the page that did not come, as the page's first script
  // (boot.js) says it: named, with what to do next.
  class MissingFile extends Error {}
  function missing(file, why) {
    // The first script loads beside this one: what it has not heard yet waits for it.
    if (typeof globalThis.velnTrouble === 'function') globalThis.velnTrouble(file, why);
    else (globalThis.velnTroubleQueue ??= []).push([file, why]);
    return new MissingFile(`the page could not load ${file}${why ? ` (${why})` : ''}. ` +
      (navigator.onLine === false ? 'The browser is offline: connect and reload the page.'
        : 'Reload the page; if this stays, the site is missing the file.'));
  }
  // A module's WebAssembly, compiled as it streams in, once for all its
  // runs; a file that failed is fetched again for the next one.
  const compiling = new Map();
  function compiled(file) {
    if (!compiling.has(file)) {
      const module = compile(file);
      module.catch(() => compiling.delete(file));
      compiling.set(file, module);
    }
    return compiling.get(file);
  }
  async function compile(file) {
    let response;
    try {
      response = await fetch(file, {credentials: 'same-origin'});
    } catch (error) {
      // A page from a file, or a policy that forbids the fetch (whose
      // report comes as a task of its own): said as such.
      await new Promise((resolve) => setTimeout(resolve, 0));
      if (window.location.protocol === 'file:' || refused.length > 0) throw error;
      throw missing(file, navigator.onLine === false ? 'offline' : 'no answer from the network');
    }
    if (!response.ok) throw missing(file, `HTTP ${response.status}`);
    try {
      return await WebAssembly.compileStreaming(response.clone());
    } catch (error) {
      // A server that sends it with another type: compiled from its bytes.
      if (!(error instanceof TypeError)) throw error;
      return WebAssembly.compile(await response.arrayBuffer());
    }
  }
  // As WebAssembly.instantiate gives it.
  async function fetchModule(file, imports) {
    const module = await compiled(file);
    return {module, instance: await WebAssembly.instantiate(module, imports)};
  }

  // A message, unlike a timer, is neither held to the nested timers' 4 ms
  // nor slowed down in a hidden tab. Its ports are closed after, or the
  // browser keeps them (and the run they reach) for good.
  const NestedTimerMs = 4;
  // How early a timer may fire, by the page's clock.
  const EarlyTimerMs = 1;
  function message(then) {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      then();
    };
    channel.port2.postMessage(null);
  }

  // The program's modules: the small one plays a new run in the colour
  // adapter's look against the random computer and keeps its record; the
  // whole one, fetched only when needed, has the other looks and the strong
  // computer, and reads records too (a run kept to go on with, a link's
  // game, the kept runs to tally). The small one comes in this script for
  // a browser that keeps a waiting stack aside itself (JavaScript promise
  // integration), and in a script of its own for one that does not.
  const Small = typeof WebAssembly.Suspending === 'function'
    ? {factory: () => createVeln, wasm: 'veln.wasm'}
    : {script: 'veln-asyncify.js', factory: () => globalThis.createVelnAsyncify, wasm: 'veln-asyncify.wasm'};
  const Whole = {script: 'veln-whole.js', factory: () => globalThis.createVelnWhole, wasm: 'veln-whole.wasm'};
  // The module a new run starts with, as the options stand.
  const newRunModule = () => (lookChoice.value === 'colour' && !strongComputer.checked ? Small : Whole);
  // Its WebAssembly compiles while the page gets ready for the run.
  if (!location.hash.startsWith(LinkPrefix)) compiled(newRunModule().wasm);
  const scripts = new Map();
  function factoryOf(module) {
    if (module.script === undefined) return Promise.resolve(module.factory());
    if (!scripts.has(module)) {
      scripts.set(module, new Promise((resolve, reject) => {
        const script = document.createElement('script');
        script.src = module.script;
        script.onload = () => resolve(module.factory());
        // A script that fails to load says no more than that.
        script.onerror = () => {
          scripts.delete(module);
          reject(missing(module.script, navigator.onLine === false ? 'offline' : ''));
        };
        document.head.append(script);
      }));
    }
    return scripts.get(module);
  }
  // A module started on the page's calls, its WebAssembly fetched here so
  // that a file that fails to come is named (the module would only say
  // that it failed). The module's runtime takes the instance as
  // WebAssembly.instantiate gives it; one that never came starts nothing.
  function instantiate(module, page, onAbort) {
    return factoryOf(module).then((factory) =>
      factory({
        page,
        onAbort,
        instantiateWasm: (imports) =>
          fetchModule(module.wasm, imports).catch((error) => {
            onAbort(error);
            return new Promise(() => {});
          }),
      }),
    );
  }
  // --- The rest of the page's script, later.js, which a new run does not
  // need to start: fetched in the first idle moment once the first run has
  // said its first prompt (or has ended), at once when the page has
  // something for it, or the first time a control needs it. later(then)
  // calls then with its calls once it has come; a file that does not come
  // is named, and asked for again the next time.
  let laterScript = null;
  function later(then = () => {}) {
    laterScript ??= new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = 'later.js';
      const notCome = () => {
        laterScript = null;
        missing('later.js', navigator.onLine === false ? 'offline' : '');
        resolve(null);
      };
      // The script's own name, as it declares it, says it is the one.
      script.onload = () => {
        if (typeof globalThis.velnLater !== 'function') return notCome();
        resolve(globalThis.velnLater({keptRuns, keepRuns, LinkPrefix, left, run: () => run, start, instantiate, Whole}));
      };
      script.onerror = notCome;
      document.head.append(script);
    });
    return laterScript.then((calls) => calls && then(calls));
  }
  // The field the module shows before later.js (field.js) has come waits
  // for it, which shows the last one.
  globalThis.velnField = {
    show(field) {
      this.waiting = field;
      later();
    },
  };
  let idleAsked = false;
  function soon() {
    if (idleAsked) return;
    idleAsked = true;
    // (A browser without idle callbacks has it after the tasks waiting now;
    // a busy page, or one in a hidden tab, within a second.)
    if (typeof requestIdleCallback === 'function') requestIdleCallback(() => later(), {timeout: 1000});
    else setTimeout(() => later());
  }

  // --- One run: its own queue of keys and its own module. A run that is
  // over, or no longer the page's run, gets no keys and draws nothing; its
  // wait fails with RunOver, so that its module unwinds and stops for good.
  let run = null;
  const RunOver = new Error('the run is over');

  function end(state, line) {
    if (state.over || run !== state) return;
    state.over = true;
    state.drop?.();
    silence();
    report.textContent = line;
    ended.hidden = false;
    announce(line);
    again.focus();
    soon();
  }

  // A call from the module that fails ends the run, saying what failed.
  function guarded(state, what, call) {
    return (...args) => {
      if (state.over || run !== state) return undefined;
      try {
        return call(...args);
      } catch (error) {
        end(state, `${Title} stopped: the page could not ${what} (${error}).`);
        return undefined;
      }
    };
  }

  // A new run, once the last one is over, or in its place when replacing:
  // the run it replaces falls silent and unwinds from its wait. mode: 'new',
  // 'continue' the record text (kept here), 'watch' it (from a link);
  // refused: why the link's record cannot play.
  function start({replacing = false, mode = 'new', text = '', refused = null} = {}) {
    if (run !== null && !run.over && !replacing) return;
    const state = {keys: [], early: [], wake: null, drop: null, translate: null, over: false, mode, text,
      record: mode === 'continue' ? text : '', kept: mode === 'continue'};
    const replaced = run;
    run = state;
    replaced?.drop?.();
    silence();
    ended.hidden = true;
    for (const row of rows) row.textContent = '';
    live.replaceChildren();
    shareLink.hidden = true;
    if (refused !== null) {
      end(state, `${Title} cannot play the game in this link: ${refused}.`);
      return;
    }
    const module = mode === 'new' ? newRunModule() : Whole;
    const page = {
      // Resolves after ms (at once for 0, never for a negative value) or,
      // when keyWakes, at the next key. Once the run is over, or replaced,
      // the wait fails with RunOver instead: the module's stack unwinds
      // from it and the module goes (a stack the browser keeps aside for a
      // wait that never ends is kept for good).
      wait(ms, keyWakes) {
        return new Promise((resolve, reject) => {
          if (state.over || run !== state) return reject(RunOver);
          let timer = null;
          let waiting = true;
          const done = () => {
            if (!waiting) return;
            waiting = false;
            if (timer !== null) clearTimeout(timer);
            timer = null;
            state.wake = null;
            state.drop = null;
            if (!state.over && run === state) resolve();
            else reject(RunOver);
          };
          state.drop = done;
          if (keyWakes) {
            if (state.keys.length > 0) return done();
            state.wake = done;
          }
          if (ms < 0) return;
          // A timer may fire a little early, and one set from a timer's
          // task fires 4 ms later at the soonest: a wait shorter than 4 ms
          // (or what an early timer left of one) passes in messages, each
          // a task of its own. A delay is the program's timing, its timer
          // set for the deadline; a wait for a key is at rest, its timer
          // (the blink's next change) set a little past it, so that an
          // early one costs no messages.
          const until = performance.now() + ms;
          const rest = () => {
            timer = null;
            if (!waiting) return;
            const left = until - performance.now();
            if (left <= 0) done();
            else if (left >= NestedTimerMs) timer = setTimeout(rest, left + (keyWakes ? EarlyTimerMs : 0));
            else message(rest);
          };
          if (ms === 0) message(done);
          else rest();
        });
      },
      takeKey: () => (state.keys.length > 0 && !state.over ? state.keys.shift() : -1),
      // Read once, as the run starts: which computer a lone player meets.
      option: (name) => Options[name]?.checked === true,
      // Read once too: the adapter's look (0 colour, 1 CGA, 2 monochrome, 3 monochrome with styles) and the colours.
      look: () => Math.max(0, ['colour', 'cga', 'monochrome', 'monochrome-styles'].indexOf(lookChoice.value)),
      colourBlind: () => colourBlind.checked,
      // Asked at every wait: whether the screen shows steady (nothing blinks).
      steady,
      screen: guarded(state, 'shape the screen', (width, height, cellWidth, cellHeight, monitorHeight) => {
        if (width === Width && height === Height && cellWidth === CellWidth && cellHeight === CellHeight) return;
        [Width, Height, CellWidth, CellHeight, MonitorHeight] = [width, height, cellWidth, cellHeight, monitorHeight];
        image = blackImage();
        dirty = new Uint8Array((Width / CellWidth) * (Height / CellHeight));
        nextRow = 0;
        scaler = null;
        drawn = false;
        fit();
      }),
      bindKeys: guarded(state, 'read the keys', (translate) => {
        state.translate = translate;
        // Keys typed while the module was loading count as typed now.
        for (const key of state.early.splice(0)) deliver(state, key);
      }),
      draw: guarded(state, 'draw the screen', (pixels, x, y, width, height) => {
        // The rectangle spans all that changed, often cells far apart (a
        // marking sweep's on twelve boards): only the cells that changed are
        // scaled again.
        drawn = true;
        const columns = Width / CellWidth;
        for (let top = y - (y % CellHeight); top < y + height; top += CellHeight) {
          for (let left = x - (x % CellWidth); left < x + width; left += CellWidth) {
            if (takeCell(pixels, left, top)) dirty[(top / CellHeight) * columns + left / CellWidth] = 1;
          }
        }
        if (frame === 0) frame = requestAnimationFrame(paintNextFrame);
      }),
      setRow: guarded(state, 'show the screen as text', (row, text) => {
        rows[row].textContent = text;
      }),
      announce: guarded(state, 'announce', (text) => {
        paintChanged();
        announce(text);
        soon();
      }),
      tone: guarded(state, 'sound the speaker', (hz) => {
        silence();
        if (hz === 0 || audio === null) return;
        tone = oscillator(hz);
        tone.start();
      }),
      beep: guarded(state, 'sound the speaker', (hz, ms) => {
        if (audio === null) return;
        const osc = oscillator(hz);
        osc.start();
        osc.stop(audio.currentTime + ms / 1000);
      }),
      mode: () => ['new', 'continue', 'watch'].indexOf(state.mode),
      record: () => state.text,
      // A piece of the run's record, kept before the machine goes on; once
      // the run has had a key it is the run kept here, in place of one left before.
      keep: (piece) => {
        if (run !== state || state.over) return false;
        state.record += piece;
        if (!state.kept && !state.typed) return true;
        if (!state.kept) {
          // The run kept before (one left, or one this replaced) is set
          // aside, and no longer offered.
          const before = stored(Current);
          if (before !== null) setAside(before);
          later((calls) => calls.decline());
          state.kept = true;
        }
        return store(Current, state.record);
      },
      // The whole module tallies the kept runs as it starts, with
      // later.js's calls (below); without them there are none to tally.
      uncounted: () => '',
      refuse: (line, what) => {
        const where = state.mode === 'watch' ? 'the game in this link' : 'the run kept in this browser';
        if (state.mode === 'continue') store(Current, null);
        end(state, `${Title} cannot play ${where}: ${line > 0 ? `line ${line}: ` : ''}${what}.`);
      },
      ended: (code, line) => {
        paintChanged();
        // A run played to its end is no longer one to go on with: it is
        // kept with the others, for the program to tally.
        if (state.kept) {
          setAside(state.record);
          store(Current, null);
        }
        later((calls) => {
          if (module === Small) calls.tallyKept();
        });
        end(state, line !== '' ? `${Title} has ended: ${line}` : `${Title} has ended (exit code ${code}).`);
      },
    };
    let loaded = false;
    const failedToStart = (error) => end(state, `${Title} could not start: ${whyNotStarted(error)}`);
    const onAbort = (what) => (loaded ? end(state, `${Title} stopped: ${what}`) : failedToStart(what));
    const ready = module === Small ? null : later((calls) => Object.assign(page, calls.tallying()));
    Promise.resolve(ready).then(() => instantiate(module, page, onAbort)).then(() => {
      loaded = true;
    }, failedToStart);
    // Beside a run of the small module the whole one tallies the kept runs
    // that wait for it, once later.js has come, if it is coming.
    if (module === Small && laterScript !== null) later((calls) => calls.tallyKept());
    game.focus();
  }

  // A running module that fails where no call of the page sees it (a trap
  // in the WebAssembly, a wait that failed) surfaces here, as an error or a
  // rejected promise of the module's resumed stack.
  const failed = (event, error) => {
    // A run over or replaced, unwinding from its wait.
    if (error === RunOver) {
      event.preventDefault();
      return;
    }
    if (run === null || run.over) return;
    // The browser's own notices come as errors with no error in them (a
    // resize observer that could not deliver everything in one frame): no
    // failure of the game.
    if (event instanceof ErrorEvent && event.error == null && /^ResizeObserver loop/.test(event.message)) return;
    end(run, `${Title} stopped: ${error}`);
    event.preventDefault(); // said on the page
  };
  window.addEventListener('error', (event) => failed(event, event.error ?? event.message));
  window.addEventListener('unhandledrejection', (event) => failed(event, event.reason));

  // --- Keys. The game keeps every key it reads, Tab and the browser's
  // Backspace, F1 and Ctrl with a letter too; keys that only the browser
  // uses pass to it, and F10, which the game never acts on, takes the focus
  // from the game to the controls.
  const LeaveKey = 'F10';
  const BrowserKeys = new Set(['F5', 'F6', 'F11', 'F12']);
  const BrowserCtrlKeys = new Set(['KeyL', 'KeyR', 'KeyP', 'KeyW', 'KeyT', 'KeyN', 'Minus', 'Equal', 'Digit0',
    'NumpadAdd', 'NumpadSubtract', 'Numpad0', 'Tab', 'PageUp', 'PageDown']);
  const BrowserAltKeys = new Set(['ArrowLeft', 'ArrowRight', 'Home']);
  function forBrowser(event, modifiers) {
    if (BrowserKeys.has(event.code)) return true;
    if ((modifiers & 6) === 2 && BrowserCtrlKeys.has(event.code)) return true;
    return (modifiers & 6) === 4 && BrowserAltKeys.has(event.code);
  }

  function modifiersOf(event) {
    const altGraph = event.getModifierState('AltGraph');
    return (
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey && !altGraph ? 2 : 0) |
      (event.altKey && !altGraph ? 4 : 0) |
      (event.getModifierState('NumLock') ? 8 : 0)
    );
  }

  // A key for the run: its KeyboardEvent.code (empty for text that came with
  // no key), modifiers and the character it typed (0 if none).
  function deliver(state, key) {
    if (state.over) return;
    if (state.translate === null) {
      state.early.push(key);
      return;
    }
    const stroke = state.translate(key.code, key.modifiers, key.typed);
    if (stroke < 0) return;
    state.keys.push(stroke);
    state.typed = true;
    if (state.wake !== null) state.wake();
  }
  function deliverText(text) {
    if (run === null) return;
    for (const ch of text) deliver(run, {code: '', modifiers: 0, typed: ch.codePointAt(0)});
  }
  const deliverKey = (code) => run !== null && deliver(run, {code, modifiers: 0, typed: 0});

  // Whether the current run takes this key; false lets the browser have it.
  function takesKey(event) {
    if (run === null || run.over || event.metaKey) return false;
    // A dead key or an input method's key types nothing itself: what it
    // composes arrives as text (below), or as the next key.
    // A key the browser could not name (a phone's keyboard) types what its input event brings.
    if (event.isComposing || ['Dead', 'Process', 'Unidentified'].includes(event.key) || event.keyCode === 229) return false;
    return true;
  }

  function onGameKey(event) {
    if (event.code === LeaveKey && !event.ctrlKey && !event.altKey) {
      event.preventDefault();
      controls.focus();
      return;
    }
    if (!takesKey(event)) return;
    const modifiers = modifiersOf(event);
    if (forBrowser(event, modifiers)) return;
    if (event.altKey && event.code === 'Enter') {
      event.preventDefault();
      // A refusal (no full screen in this frame) leaves the page as it is.
      if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
      else stage.requestFullscreen?.().catch(() => {});
      return;
    }
    startAudio();
    const typed = [...event.key].length === 1 && (modifiers & 6) === 0 ? event.key.codePointAt(0) : 0;
    const key = {code: event.code, modifiers, typed};
    // Before the module can say which keys the PC has, the page keeps them all.
    if (run.translate !== null && run.translate(key.code, key.modifiers, key.typed) < 0) return;
    event.preventDefault();
    deliver(run, key);
  }
  game.addEventListener('keydown', onGameKey);

  // Text that came with no key of its own: a phone's keyboard, a dead key's
  // or an input method's composition. The field stays empty.
  game.addEventListener('input', (event) => {
    if (event.isComposing) return;
    startAudio();
    if (event.inputType === 'insertLineBreak' || event.inputType === 'insertParagraph') deliverKey('Enter');
    else if (event.inputType === 'deleteContentBackward') deliverKey('Backspace');
    else if (event.data) deliverText(event.data);
    game.value = '';
  });
  game.addEventListener('compositionend', (event) => {
    deliverText(event.data || '');
    game.value = '';
  });

  // The keys a phone's keyboard lacks, as buttons that leave the focus (and
  // the phone's keyboard) where it was.
  for (const button of document.querySelectorAll('[data-key]')) {
    button.addEventListener('pointerdown', (event) => event.preventDefault());
    button.addEventListener('click', () => {
      startAudio();
      deliverKey(button.dataset.key);
      if (document.activeElement === button || document.activeElement === document.body) game.focus();
    });
  }

  // A game key typed while a control has the focus goes to the game, and
  // the focus with it: the control keeps only the keys it uses itself.
  const ControlKeys = new Set(['Tab', 'Space', 'Enter', 'NumpadEnter', 'Escape', 'ArrowUp', 'ArrowDown',
    'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
  panel.addEventListener('keydown', (event) => {
    const target = event.target;
    if (event.defaultPrevented || target.matches('select, textarea, input:not([type=checkbox]):not([type=radio])')) {
      return;
    }
    const keepsEnter = target.matches('button, summary, a');
    if (ControlKeys.has(event.code) && (keepsEnter || !event.code.endsWith('Enter'))) return;
    if (event.code === LeaveKey || event.ctrlKey || event.altKey || event.metaKey) return;
    if (run === null || run.over) return; // no game to go back to
    game.focus();
    onGameKey(event);
  });

  canvas.addEventListener('pointerdown', () => game.focus());
  stage.addEventListener('pointerdown', () => game.focus());
  // A new run after one from a link: a reload then offers to go on with the new one.
  again.addEventListener('click', () => {
    if (location.hash !== '') history.replaceState(null, '', location.href.split('#')[0]);
    start();
  });
  // Sharing a run, or a link's game, is later.js's, as soon as asked for.
  document.getElementById('share').addEventListener('click', () => later((calls) => calls.share()));
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith(LinkPrefix)) later((calls) => calls.playLink());
  });
  // Another computer opponent is another run, which replaces the one running.
  strongComputer.addEventListener('change', () => start({replacing: true}));
  // So is another adapter, or other colours.
  lookChoice.addEventListener('change', () => start({replacing: true}));
  colourBlind.addEventListener('change', () => start({replacing: true}));

  fit();
  // What the page has for later.js at once: a link's game, a run left in
  // the middle, kept runs to show or tally.
  if (left !== null || stored(Kept) !== null) later();
  if (link) later((calls) => calls.playLink());
  else start();
})();
