// SPDX-FileCopyrightText: 2026 the Veln developers
//
// SPDX-License-Identifier: MIT

// A small static file server for the page's tests and benchmark: one
// folder over HTTP on 127.0.0.1, on a port the system picks.
'use strict';
const fs = require('fs');
const http = require('http');
const path = require('path');

const Types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
};

// Resolves to {url, close, failing, replaced, retyped} once the server
// listens. headers are sent with every file (a Content-Security-Policy,
// say); failing maps a file's path ('/veln.css') to the HTTP status it
// answers with instead, replaced to the text it sends instead, and
// retyped to the Content-Type it is sent with, as long as they are there.
function serve(folder, {headers = {}} = {}) {
  const root = path.resolve(folder);
  const failing = new Map();
  const replaced = new Map();
  const retyped = new Map();
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (failing.has(name)) {
      response.writeHead(failing.get(name), {'Content-Type': 'text/plain'}).end('failing on purpose');
      return;
    }
    const file = path.join(root, name.endsWith('/') ? `${name}index.html` : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    const read = replaced.has(name) ? (_, done) => done(null, replaced.get(name)) : fs.readFile;
    read(file, (error, data) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const type = retyped.get(name) ?? (Types[path.extname(file)] || 'application/octet-stream');
      response.writeHead(200, {...headers, 'Content-Type': type});
      response.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        failing,
        replaced,
        retyped,
        close: () =>
          new Promise((done) => {
            server.close(done);
            server.closeAllConnections(); // a browser's kept-alive ones too
          }),
      });
    });
  });
}

module.exports = {serve};
