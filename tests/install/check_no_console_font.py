#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""No product carries the GPL console font that the window and the page
once compiled in (console-data's default8x16.psf.gz): a byte search of
each file for a few of that font's glyphs, those whose shapes differ from
the ROM fonts now used, in its own layout (16 bytes a glyph) and in the
compiled-in fonts' layout (a 16-bit little-endian word a row), from
the first lit row to the last. So that a
search that sees nothing cannot pass, a file that should hold the VGA font
must show one of its glyphs in that layout.

Usage: check_no_console_font.py [--with-font FILE]... [FILE]..."""

import sys

# Glyph rows of default8x16.psf.gz, by code page 437 code.
CONSOLE_GLYPHS = {
    0x30: "00007cc6c6cedef6e6c6c67c00000000",  # 0, slashed
    0x54: "0000ffdb991818181818183c00000000",  # T
    0x5A: "0000ffc3860c183060c1c3ff00000000",  # Z
    0x91: "00000000006e3b1b7ed8dc7700000000",  # ae
    0x9D: "0000c3663c18ff18ff18181800000000",  # yen
    0x9E: "00fc66667c62666f666666f300000000",  # peseta
    0xAB: "00c0c0c2c6cc183060ce9b060c1f0000",  # one half
    0xAC: "00c0c0c2c6cc183066ce963e06060000",  # one quarter
    0xED: "00000003067edbdbf37e60c000000000",  # phi
}
# The same codes' glyphs in the ROM font (Px_IBM_VGA8.ttf at 16 pixels).
VGA_Z = "0000fec6860c183060c2c6fe00000000"


def layouts(hex_rows):
    """The glyph's rows from its first lit row to its last: a linker may
    leave runs of zero bytes out of a file."""
    rows = bytes.fromhex(hex_rows).strip(b"\0")
    return rows, b"".join(bytes([row, 0]) for row in rows)[:-1]


def main():
    args = sys.argv[1:]
    failures = []
    checked = 0
    while args:
        with_font = args[0] == "--with-font"
        if with_font:
            args.pop(0)
        path = args.pop(0)
        with open(path, "rb") as file:
            data = file.read()
        checked += 1
        for code, rows in CONSOLE_GLYPHS.items():
            for layout in layouts(rows):
                if layout in data:
                    failures.append("%s holds console-data's glyph 0x%02X" % (path, code))
        if with_font and layouts(VGA_Z)[1] not in data:
            failures.append("%s does not hold the VGA font's Z: the search sees nothing there" % path)
    for failure in failures:
        print("check_no_console_font: " + failure)
    if not failures:
        print("check_no_console_font: none of console-data's glyphs in %d files" % checked)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
