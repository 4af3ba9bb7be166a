// Keeps the page's files, so that the page loads and plays without the
// network. The network comes first while there is one (so that a new
// version of the page is loaded and kept at once); the kept files answer
// when it fails.
'use strict';
const Kept = 'veln-page';
const Files = ['./', 'index.html', 'veln.css', 'scale.js', 'veln.js', 'veln.wasm', 'favicon.png', 'manifest.webmanifest',
  'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'LICENSE.txt', 'CC-BY-SA-4.0.txt'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Kept).then((cache) => cache.addAll(Files)).then(() => self.skipWaiting()));
});
self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).then(
      (response) => {
        if (response.ok) {
          const copy = response.clone();
          event.waitUntil(caches.open(Kept).then((cache) => cache.put(request, copy)));
        }
        return response;
      },
      () => caches.match(request, {ignoreSearch: true}).then((kept) => kept ?? Response.error()),
    ),
  );
});
