#!/usr/bin/env python3
"""A record made in the terminal, replayed by veln-window on an Xvfb desktop
of its own: it ends on the same last screen as veln-export's headless
replay prints, with the run's exit code; a refused record leaves no window.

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
    headless = subprocess.run([export, "screen", record], capture_output=True, check=True).stdout.decode()
    expected = [line.rstrip() for line in headless.split("\n")][:25]
    desktop = Desktop()
    try:
        window = VelnWindow(desktop, window_program, ["--replay", record], env={"SDL_AUDIODRIVER": "dummy"})
        code = window.wait_exit(limit=90)
        ended = os.path.join(window.trace, "ended")
        if not os.path.exists(ended):
            raise Failure("the window's replay told no end")
        last = max(int(name[len("screen-"):-len(".txt")]) for name in os.listdir(window.trace)
                   if name.startswith("screen-") and name.endswith(".txt"))
        shown = ["".join(GLYPHS.get(ord(c), c) for c in line).rstrip() for line in window.screen(last)][:25]
        if shown != expected:
            raise Failure("the window's last screen differs from the headless replay's:\n%s\n---\n%s"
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
    print("ok: the window's replay ends on the headless replay's last screen")


if __name__ == "__main__":
    try:
        main()
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        sys.exit(1)
