// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Debian's Chromium, headless, driven by playwright-core, with the page
// served from a folder; shared by the page's tests and its benchmark.
'use strict';
const fs = require('fs');
const path = require('path');
const {chromium} = require('playwright-core');
const {serve} = require('./server.js');

const Chromium = process.env.VELN_CHROMIUM || '/usr/bin/chromium';

// What a test watches in the page, installed before the page's own script:
// every line the live region says (with its time), every frequency given
// to an oscillator, and a switch that slows the page's timers as a hidden
// tab's are (each fires at the next whole second at the earliest).
// saidAt(source) gives the time of the first line said that matches the
// pattern source, once it is said: a wait for it that adds no work to the
// page's (a measurement's, where polling would).
function watch() {
  const awaited = [];
  window.veln = {
    said: [],
    tones: [],
    hidden: false,
    saidAt: (source) =>
      new Promise((resolve) => {
        const pattern = new RegExp(source);
        const line = window.veln.said.find(({text}) => pattern.test(text));
        if (line) resolve(line.at);
        else awaited.push({pattern, resolve});
      }),
  };
  new MutationObserver((changes) => {
    for (const change of changes) {
      if (change.target.id !== 'live') continue;
      for (const node of change.addedNodes) {
        const line = {text: node.textContent, at: performance.now()};
        window.veln.said.push(line);
        for (const waiter of awaited.filter(({pattern}) => pattern.test(line.text))) {
          awaited.splice(awaited.indexOf(waiter), 1);
          waiter.resolve(line.at);
        }
      }
    }
  }).observe(document, {childList: true, subtree: true});
  const create = BaseAudioContext.prototype.createOscillator;
  const value = Object.getOwnPropertyDescriptor(AudioParam.prototype, 'value');
  BaseAudioContext.prototype.createOscillator = function () {
    const osc = create.call(this);
    Object.defineProperty(osc.frequency, 'value', {
      get() {
        return value.get.call(this);
      },
      set(hz) {
        window.veln.tones.push(hz);
        value.set.call(this, hz);
      },
    });
    return osc;
  };
  const setTimer = window.setTimeout;
  window.setTimeout = (fn, ms, ...rest) => {
    if (!window.veln.hidden) return setTimer(fn, ms, ...rest);
    const due = Math.ceil((performance.now() + (ms || 0)) / 1000) * 1000;
    return setTimer(fn, due - performance.now(), ...rest);
  };
  Object.defineProperty(document, 'visibilityState', {get: () => (window.veln.hidden ? 'hidden' : 'visible')});
  Object.defineProperty(document, 'hidden', {get: () => window.veln.hidden});
}

// Opens the page in a fresh browser, once its server listens; returns
// {page, server, errors, keep, close}. keep(folder, notes) writes what
// shows why a run failed: a screenshot, the browser's console and notes.
// device adds options of the browser's context (isMobile, hasTouch).
async function open(folder, {watched = true, viewport = {width: 1400, height: 1100}, headers = {}, device = {}} = {}) {
  const server = await serve(folder, {headers});
  const browser = await chromium.launch({executablePath: Chromium, headless: true});
  const page = await browser.newPage({viewport, ...device});
  const errors = [];
  const consoleLines = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => consoleLines.push(`${message.type()}: ${message.text()}`));
  if (watched) await page.addInitScript(watch);
  return {
    page,
    server,
    errors,
    keep: async (where, notes) => {
      fs.rmSync(where, {recursive: true, force: true});
      fs.mkdirSync(where, {recursive: true});
      await page.screenshot({path: path.join(where, 'screen.png'), timeout: 10000}).catch(() => {});
      fs.writeFileSync(path.join(where, 'console.txt'), consoleLines.concat(errors.map((e) => `pageerror: ${e}`)).join('\n') + '\n');
      fs.writeFileSync(path.join(where, 'notes.txt'), `${notes}\n`);
    },
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

module.exports = {open};
