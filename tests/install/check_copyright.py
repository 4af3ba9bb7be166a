#!/usr/bin/python3
"""The packages' copyright file is in Debian's machine-readable format, as
python3-debian's parser reads it strictly: the project's own files under
the MIT (Expat) licence of LICENSE, and the compiled-in font data under
the font's own copyright and licence, the texts the web page ships too.

Usage: check_copyright.py SOURCE_DIR"""

import os
import sys

from debian.copyright import Copyright

FONTS_PC = "/usr/share/doc/fonts-pc/copyright"


def fail(message):
    print("check_copyright: " + message)
    sys.exit(1)


def main():
    source = sys.argv[1]
    with open(os.path.join(source, "packaging/copyright"), encoding="utf-8") as file:
        copyright = Copyright(file, strict=True)
    if not copyright.header.format.startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        fail("the header names no machine-readable format: %r" % copyright.header.format)

    own = copyright.find_files_paragraph("game/program.cpp")
    if own is None or own.license.synopsis != "Expat" or "the Veln developers" not in own.copyright:
        fail("the project's files are not the Veln developers' under Expat")
    font = copyright.find_files_paragraph("hosts/pixels/font.cpp")
    if font is None or font is own:
        fail("no Files stanza for the generated font data")
    if font.license.synopsis != "CC-BY-SA-4.0" or "VileR" not in font.copyright:
        fail("the font data is not VileR's under CC-BY-SA-4.0: %r %r" % (font.copyright, font.license.synopsis))
    for source_named in ("fonts-pc", "int10h.org/oldschool-pc-fonts", FONTS_PC):
        if source_named not in font.comment:
            fail("the font data's stanza does not name its source " + source_named)

    # Each licence's text once as a standalone paragraph, the same as the
    # files the page ships beside it.
    texts = {paragraph.license.synopsis: paragraph.license.text for paragraph in copyright.all_license_paragraphs()}
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as file:
        licence = file.read()
    if "Copyright (c) 2026 the Veln developers" not in licence or texts.get("Expat", "").strip() not in licence:
        fail("the Expat text is not LICENSE's")
    with open(os.path.join(source, "doc/licences/CC-BY-SA-4.0.txt"), encoding="utf-8") as file:
        cc = file.read()
    if texts.get("CC-BY-SA-4.0", "").strip() != cc.strip():
        fail("the CC-BY-SA-4.0 text is not doc/licences/CC-BY-SA-4.0.txt")

    # The font's copyright and licence as its own package states them.
    if os.path.exists(FONTS_PC):
        with open(FONTS_PC, encoding="utf-8") as file:
            upstream = Copyright(file).find_files_paragraph("Px_IBM_VGA8.ttf")
        if upstream.copyright.strip() != font.copyright.strip():
            fail("fonts-pc says %r, not %r" % (upstream.copyright, font.copyright))
        if upstream.license.text.strip() != cc.strip():
            fail("fonts-pc's licence text differs from doc/licences/CC-BY-SA-4.0.txt")
    print("check_copyright: machine-readable; Expat for Veln, CC-BY-SA-4.0 for the font data")


if __name__ == "__main__":
    main()
