#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""A record made in the terminal, replayed by veln-window on an Xvfb desktop
of its own: its last key wait shows the screen that veln-export's headless
replay prints for it (the window closes after Ctrl-Break, so the trace's
last key wait is its last screen to hold), and it ends with the run's exit
code; a refused record leaves no window.

Usage: record_window.py VELN_WINDOW VELN_EXPORT RECORD"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop import Desktop, Failure, VelnWindow  # noqa: E402


# Code page 437's glyphs for the codes Python's codec reads as control characters.
GLYPHS = dict(zip(range(1, 32), "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"))
GLYPHS[0] = " "
GLYPHS[0x7F] = "⌂"


def main():
    window_program, export, record = sys.argv[1:4]
    headless = subprocess.run([export, "wait-screen", record], capture_output=True, check=True).stdout.decode()
    expected = [line.rstrip() for line in headless.split("\n")][:25]
    desktop = Desktop()
    try:
        window = VelnWindow(desktop, window_program, ["--replay", record], env={"SDL_AUDIODRIVER": "dummy"})
        code = window.wait_exit(limit=90)
        records = window.trace.update()
        if not any(r["kind"] == "ended" for r in records):
            raise Failure("the window's replay told no end")
        screens = [r for r in records if r["kind"] == "wait"]
        if not screens:
            raise Failure("the window's replay told no key wait")
        shown = ["".join(GLYPHS.get(ord(c), c) for c in line).rstrip() for line in screens[-1]["rows"]][:25]
        if shown != expected:
            raise Failure("the window's last key wait differs from the headless replay's:\n%s\n---\n%s"
                          % ("\n".join(shown), "\n".join(expected)))
        if code != 255:
            raise Failure("exit code %d, expected the run's 255" % code)
        # A damaged record: refused before any window opens.
        damaged = os.path.join(desktop.folder, "damaged.vrec")
        with open(record, "rb") as f, open(damaged, "wb") as out:
            out.write(f.read()[:-3])
        result = subprocess.run([window_program, "--replay", damaged], env=desktop.env, capture_output=True,
                                timeout=20)
        if result.returncode != 2 or b"damaged.vrec:" not in result.stderr:
            raise Failure("a cut-off record: exit %d, %r" % (result.returncode, result.stderr))
        found = desktop.run(["xdotool", "search", "--name", "^Veln$"], check=False).stdout
        if found:
            raise Failure("a window opened for a refused record")
    finally:
        desktop.close()
    print("ok: the window's replay waits last on the headless replay's screen")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
