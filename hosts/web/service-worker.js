// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// Keeps the page's files, so that the page loads and plays without the
// network, and the files of one version together: precache.py writes each
// file's revision (the start of its SHA-256) here as the page is built, so
// a new build is a new worker with a cache of its own. The worker keeps a
// version only when every required file came whole and matched its
// revision; an optional file that is missing is left out. The files it
// keeps answer first; the page offers to reload when a new version is ready.
'use strict';
const Version = 'unbuilt';
const Required = [];
const Optional = [];
const Kept = `veln-${Version}`;

async function revision(response) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer()));
  return [...digest.slice(0, 8)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

async function keep(cache, [url, wanted]) {
  const response = await fetch(url, {cache: 'no-cache'});
  if (!response.ok) throw new Error(`${url}: HTTP ${response.status}`);
  if ((await revision(response)) !== wanted) throw new Error(`${url}: another version`);
  await cache.put(url, response);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    (async () => {
      const cache = await caches.open(Kept);
      await Promise.all(Required.map((file) => keep(cache, file)));
      await Promise.all(Optional.map((file) => keep(cache, file).catch(() => {})));
      // The first version takes over at once; a later one when the page asks.
      if (!self.registration.active) await self.skipWaiting();
    })().catch(async (error) => {
      await caches.delete(Kept);
      throw error;
    }),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    (async () => {
      for (const name of await caches.keys()) if (name.startsWith('veln-') && name !== Kept) await caches.delete(name);
      await self.clients.claim();
    })(),
  );
});

// A kept file answers; any other request goes to the network, and a kept
// copy answers when the network fails or gives an error.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    (async () => {
      const cache = await caches.open(Kept);
      const kept = await cache.match(new URL(request.url).pathname.endsWith('/') ? './' : request, {ignoreSearch: true});
      if (kept) return kept;
      try {
        const response = await fetch(request);
        if (response.ok) return response;
        return (await caches.match(request, {ignoreSearch: true})) ?? response;
      } catch (error) {
        return (await caches.match(request, {ignoreSearch: true})) ?? Response.error();
      }
    })(),
  );
});
