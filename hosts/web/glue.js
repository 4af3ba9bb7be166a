// The page around the game: it starts a run of the WebAssembly module,
// gives it the page's clock, keys, canvas, text layer, live region and
// speaker (Module.page, called from page.cpp), and offers a new run when
// one has ended. It keeps no state of the game: a new run is a new module.
(() => {
  'use strict';
  const Width = 640;
  const Height = 400;

  const stage = document.getElementById('stage');
  const game = document.getElementById('game');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const textLayer = document.getElementById('text');
  const live = document.getElementById('live');
  const ended = document.getElementById('ended');
  const report = document.getElementById('report');
  const again = document.getElementById('again');
  const squarePixels = document.getElementById('square');
  const showText = document.getElementById('show-text');

  const rows = [];
  for (let row = 0; row < 25; row++) rows.push(textLayer.appendChild(document.createElement('div')));

  // --- The screen at the largest whole-number scale that fits the stage
  // (the room the panel leaves), the PC monitor's 4:3 shape unless square
  // pixels are asked for.
  function fit() {
    const aspect = squarePixels.checked ? 1 : 1.2;
    const fits = Math.min(stage.clientWidth / Width, stage.clientHeight / (Height * aspect));
    const scale = fits >= 1 ? Math.floor(fits) : Math.max(fits, 0.25);
    canvas.style.width = `${Width * scale}px`;
    canvas.style.height = `${Height * aspect * scale}px`;
  }
  window.addEventListener('resize', fit);
  squarePixels.addEventListener('change', fit);
  showText.addEventListener('change', () => textLayer.classList.toggle('shown', showText.checked));

  // --- The speaker: a square wave, started with the first key as browsers
  // demand. The audio context runs only while something sounds: a running
  // one costs CPU even in silence.
  let audio = null;
  let tone = null;
  let sounding = 0;
  function startAudio() {
    if (audio !== null || typeof AudioContext !== 'function') return;
    audio = new AudioContext();
    if (sounding === 0) audio.suspend();
  }
  function hold() {
    if (sounding++ === 0) audio.resume();
  }
  function release() {
    if (--sounding === 0) audio.suspend();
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
    if (window.location.protocol === 'file:') {
      return 'this page was opened from a file, and the browser loads no WebAssembly from files. ' +
        'Serve its folder over HTTP (for example with "python3 -m http.server" in it) and open it from there.';
    }
    const policy = refused.find((event) => /^(script-src|default-src|connect-src)/.test(event.effectiveDirective));
    if (policy !== undefined || /Content.Security.Policy/i.test(String(error))) {
      return "this site's Content-Security-Policy does not let the page load or compile its WebAssembly. " +
        "The page needs script-src 'self' 'wasm-unsafe-eval' (and connect-src 'self' where connect-src is set).";
    }
    return String(error);
  }

  // --- One run: its own queue of keys and its own module.
  let run = null;

  function start() {
    const state = {keys: [], wake: null, translate: null, over: false};
    run = state;
    ended.hidden = true;
    fit();
    const page = {
      // Resolves after ms (at once for 0, never for a negative value) or,
      // when keyWakes, at the next key.
      wait(ms, keyWakes) {
        return new Promise((resolve) => {
          let timer = null;
          const done = () => {
            if (timer !== null) clearTimeout(timer);
            timer = null;
            state.wake = null;
            resolve();
          };
          if (keyWakes) {
            if (state.keys.length > 0) return done();
            state.wake = done;
          }
          if (ms === 0) {
            // A message, unlike a timer, is not slowed down in a hidden tab.
            const channel = new MessageChannel();
            channel.port1.onmessage = done;
            channel.port2.postMessage(null);
          } else if (ms > 0) {
            timer = setTimeout(done, ms);
          }
        });
      },
      takeKey: () => (state.keys.length > 0 ? state.keys.shift() : -1),
      bindKeys(translate) {
        state.translate = translate;
      },
      draw(pixels, x, y, width, height) {
        context.putImageData(new ImageData(pixels, Width, Height), 0, 0, x, y, width, height);
      },
      setRow(row, text) {
        rows[row].textContent = text;
      },
      announce,
      tone(hz) {
        silence();
        if (hz === 0 || audio === null) return;
        tone = oscillator(hz);
        tone.start();
      },
      beep(hz, ms) {
        if (audio === null) return;
        const osc = oscillator(hz);
        osc.start();
        osc.stop(audio.currentTime + ms / 1000);
      },
      ended(code, line) {
        state.over = true;
        silence();
        report.textContent = line !== '' ? `Veln has ended: ${line}` : `Veln has ended (exit code ${code}).`;
        ended.hidden = false;
        fit();
        announce(report.textContent);
        again.focus();
      },
    };
    const stopped = (what) => {
      state.over = true;
      silence();
      report.textContent = what;
      ended.hidden = false;
      fit();
      announce(what);
      again.focus();
    };
    let loaded = false;
    const failedToStart = (error) => stopped(`Veln could not start: ${whyNotStarted(error)}`);
    createVeln({page, onAbort: (what) => (loaded ? stopped(`Veln stopped: ${what}`) : failedToStart(what))}).then(
      () => {
        loaded = true;
      },
      failedToStart,
    );
    game.focus();
  }

  // --- Keys go to the game while it has the focus, the browser's own
  // (Backspace, Tab, F1, Ctrl with a letter) too.
  game.addEventListener('keydown', (event) => {
    if (run === null || run.over || run.translate === null || event.isComposing || event.metaKey) return;
    if (event.altKey && event.code === 'Enter') {
      event.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      else stage.requestFullscreen?.();
      return;
    }
    startAudio();
    const altGraph = event.getModifierState('AltGraph');
    const modifiers =
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey && !altGraph ? 2 : 0) |
      (event.altKey && !altGraph ? 4 : 0) |
      (event.getModifierState('NumLock') ? 8 : 0);
    const typed = [...event.key].length === 1 && (modifiers & 6) === 0 ? event.key.codePointAt(0) : 0;
    const stroke = run.translate(event.code, modifiers, typed);
    if (stroke < 0) return;
    event.preventDefault();
    run.keys.push(stroke);
    if (run.wake !== null) run.wake();
  });
  canvas.addEventListener('pointerdown', () => game.focus());
  again.addEventListener('click', start);

  start();
})();
