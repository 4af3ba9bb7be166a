// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// What the page keeps beyond the run going on: the runs over (or set
// aside) in the browser's storage and the results table of their
// tallies, the run left in the middle to go on with, a link that holds a
// run's record, and the page's own files offline (the service worker).
// No new run needs any of it to start, so it comes after (later.js, with
// field.js): glue.js fetches it once the first run has shown its first
// prompt, at once when the page has something for it, or when a control
// needs it, and hands it what it needs of the page's (velnLater's
// argument); velnLater gives back the calls glue.js makes of it.
(() => {
  'use strict';
  globalThis.velnLater = ({keptRuns, keepRuns, LinkPrefix, left, run, start, instantiate, Whole}) => {
    // The results table: the tallies' rows summed by name, ordered by the
    // columns the table names (data-order, highest first).
    const results = document.getElementById('results');
    function showResults(runs = keptRuns()) {
      const sums = new Map();
      for (const {tally} of runs) {
        if (!Array.isArray(tally)) continue;
        for (const [name, ...counts] of tally) {
          if (typeof name !== 'string' || !counts.every(Number.isInteger)) continue;
          const sum = sums.get(name) ?? counts.map(() => 0);
          counts.forEach((count, i) => (sum[i] = (sum[i] ?? 0) + count));
          sums.set(name, sum);
        }
      }
      const order = (results.dataset.order ?? '').split(',').map(Number).filter((column) => column > 0);
      const rows = [...sums].sort(([, a], [, b]) => {
        // Column 1 is the name's, column 2 the first count's.
        for (const column of order) if ((a[column - 2] ?? 0) !== (b[column - 2] ?? 0)) return (b[column - 2] ?? 0) - (a[column - 2] ?? 0);
        return 0;
      });
      const body = results.tBodies[0];
      body.replaceChildren();
      for (const [name, counts] of rows) {
        const row = body.insertRow();
        row.insertCell().textContent = name || results.dataset.unnamed || '';
        for (const count of counts) row.insertCell().textContent = String(count);
      }
      results.hidden = rows.length === 0;
      document.getElementById('no-results').hidden = rows.length > 0;
    }

    // The kept runs not yet tallied, one at a time, to a module, and their
    // tallies from it.
    function tallying() {
      let counting = null;
      let tallied = [];
      return {
        uncounted: () => {
          counting = keptRuns().find((kept) => kept.tally === null) ?? null;
          return counting?.record ?? '';
        },
        tally: (name, counts) => {
          if (counting !== null) tallied.push([name, ...counts]);
        },
        counted: () => {
          const runs = keptRuns();
          const kept = runs.find((each) => each.tally === null && each.record === counting?.record);
          if (kept !== undefined) kept.tally = tallied;
          counting = null;
          tallied = [];
          keepRuns(runs);
        },
      };
    }
    // Beside a run of the small module, as it starts and once it is over,
    // the whole one tallies the kept runs that wait for it, and nothing else
    // (glue.js asks); a file that does not come leaves them for the next time.
    let tallyRunning = false;
    function tallyKept() {
      if (tallyRunning || !keptRuns().some((kept) => kept.tally === null)) return;
      tallyRunning = true;
      const page = {mode: () => 3, bindKeys: () => {}, ...tallying()};
      const over = () => (tallyRunning = false);
      instantiate(Whole, page, over).then(over, over);
    }

    // A run left in the middle, offered to go on with until the player
    // declines or plays another.
    const resume = document.getElementById('resume');
    const decline = () => {
      left = null;
      resume.hidden = true;
    };
    document.getElementById('continue').addEventListener('click', () => {
      const text = left;
      decline();
      if (text !== null) start({replacing: true, mode: 'continue', text});
    });
    document.getElementById('decline').addEventListener('click', decline);

    // A link's part after '#': the record, deflated, in base64url.
    const bytesOf = (stream) => new Response(stream).arrayBuffer().then((buffer) => new Uint8Array(buffer));
    async function linkFor(text) {
      const bytes = await bytesOf(new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw')));
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      const data = btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
      return `${location.href.split('#')[0]}${LinkPrefix}${data}`;
    }
    // The record a link holds, or why it holds none.
    const MaxRecordBytes = 16 * 1024 * 1024;
    async function recordOf(hash) {
      const data = hash.slice(LinkPrefix.length);
      if (!/^[A-Za-z0-9_-]*$/.test(data) || data.length % 4 === 1) throw new Error('the link is damaged');
      let deflated;
      try {
        deflated = Uint8Array.from(atob(data.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
      } catch (error) {
        throw new Error('the link is damaged');
      }
      const reader = new Blob([deflated]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
      const parts = [];
      let size = 0;
      try {
        for (;;) {
          const {done, value} = await reader.read();
          if (done) break;
          size += value.length;
          if (size > MaxRecordBytes) throw new Error('larger than any record');
          parts.push(value);
        }
      } catch (error) {
        throw new Error(error.message === 'larger than any record' ? error.message : 'the link is damaged or cut off');
      }
      try {
        return new TextDecoder('utf-8', {fatal: true}).decode(await bytesOf(new Blob(parts)));
      } catch (error) {
        throw new Error('the link is damaged');
      }
    }
    // The link shows, selected, and goes to the clipboard where the browser lets it.
    const shareLink = document.getElementById('share-link');
    async function share() {
      const state = run();
      const text = state === null ? '' : state.mode === 'watch' ? state.text : state.record;
      if (text === '') return;
      shareLink.value = await linkFor(text);
      shareLink.hidden = false;
      shareLink.select();
      navigator.clipboard?.writeText(shareLink.value).catch(() => {});
    }
    // A link's record is played in place of the run going on.
    const playLink = () =>
      recordOf(location.hash).then(
        (text) => start({replacing: true, mode: 'watch', text}),
        (error) => start({replacing: true, refused: error.message}),
      );

    // --- Offline: a service worker keeps the page's files, so that the page
    // loads and plays again without the network.
    // A new version, once its worker has kept all its files, waits for the
    // player: the notice offers to reload into it.
    const update = document.getElementById('update');
    if ('serviceWorker' in navigator && window.location.protocol !== 'file:') {
      let waiting = null;
      const offer = (worker) => {
        waiting = worker;
        update.hidden = false;
      };
      navigator.serviceWorker.register('service-worker.js').then((registration) => {
        if (registration.waiting && navigator.serviceWorker.controller) offer(registration.waiting);
        registration.addEventListener('updatefound', () => {
          const worker = registration.installing;
          worker?.addEventListener('statechange', () => {
            if (worker.state === 'installed' && navigator.serviceWorker.controller) offer(worker);
          });
        });
      }, () => {});
      let reloading = false;
      document.getElementById('reload').addEventListener('click', () => {
        reloading = true;
        waiting?.postMessage('take over');
      });
      navigator.serviceWorker.addEventListener('controllerchange', () => {
        if (reloading) window.location.reload();
      });
    }

    showResults();
    resume.hidden = left === null;
    return {showResults, decline, tallying, tallyKept, share, playLink};
  };
})();
