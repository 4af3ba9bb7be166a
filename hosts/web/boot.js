// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// The page's first script, small and on its own, so that it can report
// when the others cannot: a file of the page that fails to load (a style
// sheet, a script, the WebAssembly) is named in one line on the page, with
// what to do next. glue.js reports through it too (velnTrouble, or
// velnTroubleQueue until this script has run). It loads
// beside the page rather than before it (async: a script that held up the
// page's first paint would cost a round trip on a slow network), so it
// hears the failures that come after it, and once the page has loaded it
// looks for the files that did not come before.
'use strict';
(() => {
  const said = new Set();
  const lines = [];
  let shown = null;
  const name = (url) => new URL(url, location.href).pathname.split('/').pop();
  function show() {
    if (lines.length === 0) return;
    // The line goes at the top of the page, before everything else, even
    // when the style sheet is the file that failed.
    if (shown === null) {
      if (!document.body) return;
      shown = document.createElement('p');
      shown.id = 'trouble';
      shown.setAttribute('role', 'alert');
      document.body.prepend(shown);
    }
    shown.textContent = lines.join(' ');
  }
  // file: its name; why: what went wrong, or empty.
  function trouble(file, why) {
    if (said.has(file)) return;
    said.add(file);
    const next = navigator.onLine === false
      ? 'The browser is offline: connect and reload the page.'
      : 'Reload the page; if this stays, the site is missing the file.';
    lines.push(`The page could not load ${file}${why ? ` (${why})` : ''}. ${next}`);
    show();
  }
  globalThis.velnTrouble = trouble;
  for (const [file, why] of globalThis.velnTroubleQueue ?? []) trouble(file, why);
  // A file that fails to load fires its error event at its element, and
  // that event reaches the window only as it goes down to the element.
  window.addEventListener('error', (event) => {
    const element = event.target;
    if (!(element instanceof HTMLScriptElement || element instanceof HTMLLinkElement)) return;
    const url = element.src || element.href;
    if (!url || element.rel === 'icon' || element.rel === 'manifest' || element.rel === 'apple-touch-icon') return;
    trouble(name(url));
  }, true);
  document.addEventListener('DOMContentLoaded', show);
  function check() {
    // A sheet that did not come is none, or one without rules.
    for (const link of document.querySelectorAll('link[rel=stylesheet]')) {
      let rules = 0;
      try {
        rules = link.sheet?.cssRules.length ?? 0;
      } catch (error) {
        // Not ours to read: it came.
        rules = 1;
      }
      if (rules === 0) trouble(name(link.href));
    }
    // The scripts' own names, as each declares it.
    if (typeof VelnScale === 'undefined') trouble('scale.js');
    if (typeof createVeln === 'undefined') trouble('veln.js');
  }
  if (document.readyState === 'complete') check();
  else window.addEventListener('load', check);
})();
