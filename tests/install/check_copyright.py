#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""debian/copyright is in Debian's machine-readable format, as
python3-debian's parser reads it strictly, and right for every file of
the tree: each file falls under a stanza, each stanza's patterns name
files that exist (a generated file, say, has no place there), the
project's files are the Veln developers' under the MIT (Expat) licence of
LICENSE, and the pictures and icons, drawn in the glyphs of the PC's ROM
fonts, are shared alike under the fonts' CC-BY-SA-4.0 with VileR's
copyright as fonts-pc states it. The REUSE information (.reuse/dep5) says
the same of every file, with the licences' SPDX names, and its licence
texts are the ones the tree ships.

Usage: check_copyright.py SOURCE_DIR"""

import os
import subprocess
import sys

from debian.copyright import Copyright, globs_to_re

FONTS_PC = "/usr/share/doc/fonts-pc/copyright"
# Debian's names of the licences and SPDX's.
SPDX = {"Expat": "MIT", "CC-BY-SA-4.0": "CC-BY-SA-4.0", "CC0-1.0": "CC0-1.0", "FSFAP": "FSFAP"}


def fail(message):
    print("check_copyright: " + message)
    sys.exit(1)


def read(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def tree_files(source):
    """The files of the tree: those git tracks or would track, or without
    git (an unpacked source package) every file but the build folders'."""
    try:
        listing = subprocess.run(["git", "-C", source, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                                 check=True, capture_output=True).stdout.decode()
        return sorted(f for f in listing.split("\0") if f and os.path.isfile(os.path.join(source, f)))
    except (OSError, subprocess.CalledProcessError):
        found = []
        for folder, subfolders, files in os.walk(source):
            subfolders[:] = [s for s in subfolders if s not in (".git", "build") and not s.startswith("obj-")]
            found += [os.path.relpath(os.path.join(folder, f), source) for f in files]
        return sorted(found)


def holders(paragraph):
    return sorted(line.strip() for line in paragraph.copyright.splitlines() if line.strip())


def main():
    source = sys.argv[1]
    with open(os.path.join(source, "debian/copyright"), encoding="utf-8") as file:
        copyright = Copyright(file, strict=True)
    with open(os.path.join(source, ".reuse/dep5"), encoding="utf-8") as file:
        dep5 = Copyright(file, strict=True)
    if not copyright.header.format.startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/1.0"):
        fail("the header names no machine-readable format: %r" % copyright.header.format)

    files = tree_files(source)
    if "game/program.cpp" not in files:
        fail("no game/program.cpp among the tree's files: is %s the tree?" % source)
    for paragraph in copyright.all_files_paragraphs():
        for pattern in paragraph.files:
            if not any(globs_to_re([pattern]).match(f) for f in files):
                fail("the pattern %r names no file of the tree" % pattern)
    for name in files:
        debian, reuse = copyright.find_files_paragraph(name), dep5.find_files_paragraph(name)
        if debian is None or reuse is None:
            fail("%s is not covered by %s" % (name, "debian/copyright" if debian is None else ".reuse/dep5"))
        if SPDX.get(debian.license.synopsis) != reuse.license.synopsis or holders(debian) != holders(reuse):
            fail("%s: debian/copyright says %s %s, .reuse/dep5 %s %s" %
                 (name, holders(debian), debian.license.synopsis, holders(reuse), reuse.license.synopsis))

    own = copyright.find_files_paragraph("game/program.cpp")
    if own.license.synopsis != "Expat" or holders(own) != ["2026 the Veln developers"]:
        fail("the project's files are not the Veln developers' under Expat")
    pictures = [f for f in files if f.startswith("doc/") and f.endswith(".png")]
    if not any("icon-" in f for f in pictures) or not any("game.png" in f for f in pictures):
        fail("no pictures or icons found in doc/: %s" % pictures)
    for name in pictures:
        paragraph = copyright.find_files_paragraph(name)
        if paragraph.license.synopsis != "CC-BY-SA-4.0" or not any("VileR" in h for h in holders(paragraph)):
            fail("%s, drawn in the fonts' glyphs, is not shared under VileR's CC-BY-SA-4.0" % name)
    # What software centres show is under the licence it names for itself.
    for name in (f for f in files if f.endswith(".metainfo.xml")):
        metadata = read(os.path.join(source, name)).split("<metadata_license>")[1].split("</metadata_license>")[0]
        if copyright.find_files_paragraph(name).license.synopsis != metadata:
            fail("%s names its metadata licence %s, debian/copyright another" % (name, metadata))
    # The glyphs compiled into veln-window come from no file of the tree:
    # the header says where from.
    for named in ("fonts-pc", "int10h.org/oldschool-pc-fonts", FONTS_PC, "VileR", "CC-BY-SA-4.0"):
        if named not in (copyright.header.comment or ""):
            fail("the header does not say of the compiled-in glyphs: " + named)

    # Each licence's text once as a standalone paragraph, the same as the
    # files the tree ships (the page ships them too); REUSE's the same.
    texts = {paragraph.license.synopsis: paragraph.license.text for paragraph in copyright.all_license_paragraphs()}
    licence = read(os.path.join(source, "LICENSE"))
    if "Copyright (c) 2026 the Veln developers" not in licence or texts.get("Expat", "").strip() not in licence:
        fail("the Expat text is not LICENSE's")
    if texts.get("Expat", "").strip() not in read(os.path.join(source, "LICENSES/MIT.txt")):
        fail("LICENSES/MIT.txt is not the Expat text of LICENSE")
    cc = read(os.path.join(source, "doc/licences/CC-BY-SA-4.0.txt"))
    if texts.get("CC-BY-SA-4.0", "").strip() != cc.strip():
        fail("the CC-BY-SA-4.0 text is not doc/licences/CC-BY-SA-4.0.txt")
    if read(os.path.join(source, "LICENSES/CC-BY-SA-4.0.txt")) != cc:
        fail("LICENSES/CC-BY-SA-4.0.txt is not doc/licences/CC-BY-SA-4.0.txt")

    # The font's copyright and licence as its own package states them.
    if os.path.exists(FONTS_PC):
        with open(FONTS_PC, encoding="utf-8") as file:
            upstream = Copyright(file).find_files_paragraph("Px_IBM_VGA8.ttf")
        if upstream.copyright.strip() not in holders(copyright.find_files_paragraph("doc/pictures/game.png")):
            fail("fonts-pc says %r, which the pictures' stanza does not" % upstream.copyright)
        if upstream.copyright.strip() not in copyright.header.comment:
            fail("fonts-pc says %r, which the header does not" % upstream.copyright)
        if upstream.license.text.strip() != cc.strip():
            fail("fonts-pc's licence text differs from doc/licences/CC-BY-SA-4.0.txt")
    print("check_copyright: %d files, each under the same stanza in debian/copyright and .reuse/dep5; "
          "%d pictures under CC-BY-SA-4.0" % (len(files), len(pictures)))


if __name__ == "__main__":
    main()
