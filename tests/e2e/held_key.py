#!/usr/bin/env python3
"""A key held on a full name field (a terminal's autorepeat, 30 a second
for 10 s; each key that does not fit beeps for 200 ms) leaves no longer a
backlog than the PC's 15-key buffer would: Enter twice after the release
brings the move prompt within 4 s.

    held_key.py PATH-TO-VELN"""
import os
import sys
import time

import ptydriver as tb

HELD_S = 10.0
BOUND_S = 4.0


def main():
    veln = tb.Veln(os.path.abspath(sys.argv[1]), controlling=False)
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.wait_for_key_wait()
    veln.type("abcdefghijklmnopqrst")  # the field is full
    veln.wait_for(lambda: "abcdefghijklmnopqrst" in "".join(veln.screen.line(r) for r in range(1, 26)))
    end = time.monotonic() + HELD_S
    while time.monotonic() < end:
        veln.type("b")
        veln.pump(1 / 30)
    released = time.monotonic()
    veln.type("\r\r")
    shown = veln.wait_for(tb.prompt_of(veln, "abcdefghijklmnopqrst"), limit=60)
    took = shown - released
    print(f"the move prompt came {took:.2f} s after the release")
    if took > BOUND_S:
        print(f"FAIL: more than {BOUND_S} s")
        sys.exit(1)


if __name__ == "__main__":
    main()
