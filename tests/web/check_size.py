#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""The page's module, veln.js and veln.wasm, gzip -9 compressed together,
is at most LIMIT bytes, so that it cannot grow by accident.

    check_size.py PAGE_DIR LIMIT
"""
import gzip
import os
import sys

page, limit = sys.argv[1], int(sys.argv[2])
sizes = {}
for name in ('veln.js', 'veln.wasm'):
    with open(os.path.join(page, name), 'rb') as file:
        sizes[name] = len(gzip.compress(file.read(), compresslevel=9, mtime=0))
total = sum(sizes.values())
print(', '.join(f'{name} {size} B' for name, size in sizes.items()) + f': {total} B of at most {limit} B')
sys.exit(0 if total <= limit else 1)
