#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Writes the page's service worker with the files it keeps and their
revisions (the first 16 hex digits of each file's SHA-256), and the
version they make together, so that the worker of a new build is a new
worker, with a cache of its own.

    precache.py SOURCE_WORKER PAGE_DIR
"""
import hashlib
import json
import os
import sys

# What the page cannot play without, and what it can.
REQUIRED = ['index.html', 'boot.js', 'veln.css', 'scale.js', 'veln.js', 'veln.wasm', 'veln-asyncify.js',
            'veln-asyncify.wasm', 'later.js', 'veln-whole.js', 'veln-whole.wasm']
OPTIONAL = ['favicon.png', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png',
            'LICENSE.txt', 'CC-BY-SA-4.0.txt']


def revision(page, name):
    with open(os.path.join(page, name), 'rb') as file:
        return hashlib.sha256(file.read()).hexdigest()[:16]


def main():
    source, page = sys.argv[1], sys.argv[2]
    required = [[name, revision(page, name)] for name in REQUIRED]
    required.insert(0, ['./', required[0][1]])  # the folder's address gives index.html
    optional = [[name, revision(page, name)] for name in OPTIONAL]
    version = hashlib.sha256(json.dumps([required, optional]).encode()).hexdigest()[:12]
    text = open(source, encoding='utf-8').read()
    for line, value in (("const Version = 'unbuilt';", f"const Version = '{version}';"),
                        ('const Required = [];', f'const Required = {json.dumps(required)};'),
                        ('const Optional = [];', f'const Optional = {json.dumps(optional)};')):
        if line not in text:
            sys.exit(f'precache.py: {source} lacks the line {line}')
        text = text.replace(line, value)
    with open(os.path.join(page, 'service-worker.js'), 'w', encoding='utf-8') as out:
        out.write(text)


main()
