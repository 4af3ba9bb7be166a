#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Joins a WebAssembly module's active data segments of memory 0 into one.

The optimiser splits the data at every run of zeros that costs more bytes
than a segment's header (the fonts' rows are half zeros), into hundreds of
segments; their headers, offsets and lengths, compress far worse than the
zeros they replace. One segment from the lowest to the highest address,
zeros included, is the same memory, and gzip makes it smaller; only runs
of zeros a kilobyte long or more are left out.

    join-data.py MODULE.wasm
"""
import re
import sys

# Zeros in a row that cost gzip more than a segment header does.
LONG_ZEROS = 1024


def uleb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sleb(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            if byte & 0x40:
                value -= 1 << shift
            return value, at


def encode_uleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def encode_sleb(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        done = (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40)
        out.append(byte | (0 if done else 0x80))
        if done:
            return bytes(out)


def joined(section):
    count, at = uleb(section, 0)
    segments = []
    for _ in range(count):
        flags, at = uleb(section, at)
        # Only active segments of memory 0 at a constant address are joined.
        if flags != 0 or section[at] != 0x41:
            return None
        offset, at = sleb(section, at + 1)
        if section[at] != 0x0B:
            return None
        size, at = uleb(section, at + 1)
        segments.append((offset, section[at:at + size]))
        at += size
    if len(segments) < 2:
        return None
    low = min(offset for offset, _ in segments)
    memory = bytearray(max(offset + len(data) for offset, data in segments) - low)
    for offset, data in segments:
        memory[offset - low:offset - low + len(data)] = data
    # A long run of zeros (a zero-filled table among the data) is left out:
    # memory starts zeroed, and one more header costs less than the run.
    pieces = []
    start = 0
    for run in re.finditer(b'\x00{%d,}' % LONG_ZEROS, bytes(memory)):
        pieces.append((start, run.start()))
        start = run.end()
    pieces.append((start, len(memory)))
    out = encode_uleb(len(pieces))
    for begin, end in pieces:
        out += b'\x00\x41' + encode_sleb(low + begin) + b'\x0b' + encode_uleb(end - begin) + bytes(memory[begin:end])
    return out


def has_data_count(module):
    at = 8
    while at < len(module):
        size, body = uleb(module, at + 1)
        if module[at] == 12:
            return True
        at = body + size
    return False


def main():
    path = sys.argv[1]
    module = open(path, 'rb').read()
    out = bytearray(module[:8])
    at = 8
    if has_data_count(module):
        return  # bulk memory's instructions name segments: left as they are
    while at < len(module):
        kind = module[at]
        size, body = uleb(module, at + 1)
        section = module[body:body + size]
        if kind == 11:
            section = joined(section) or section
        out += bytes([kind]) + encode_uleb(len(section)) + section
        at = body + size
    open(path, 'wb').write(out)


main()
