#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""A key held on a full name field (a terminal's autorepeat, each key that
does not fit beeps for 200 ms), or a paste into it, leaves no longer a
backlog than the PC's 15-key buffer would, however the terminal batches
the repeats: after the release at most 16 bells sound (the one sounding and
15 waiting, about 3 s), and the Enter typed then is taken as soon as they
end, within 4 s of the release.

    held_key.py PATH-TO-VELN [CASE...]

Cases: one (one repeat a write, 30 a second, held 10 s), two (two a write
every 66 ms, 8 s), three (three every 100 ms, 8 s), paste (80 characters
in one write). Without a case, all of them. Prints the seconds of bells
after each release."""
import os
import sys
import time

import ptydriver as tb

FULL = "abcdefghijklmnopqrst"
CASES = {  # name: (keys a write, seconds between writes, seconds held)
    "one": ("b", 1 / 30, 10.0),
    "two": ("bb", 0.066, 8.0),
    "three": ("bbb", 0.1, 8.0),
    "paste": (("pack my box with five dozen liquor jugs, " * 2)[:80], 0, 0),
}
MOST_BELLS = 16  # the one sounding at the release and the buffer's 15
BOUND_S = 4.0
# The program's own pace is the bells'; the move prompt must follow the
# last of them at once. A loaded machine may hold the program back: the
# bounds grow by the time it waited for a CPU.
PROMPT_AFTER_BELLS_S = 1.5


def waited_for_cpu_s(pid):
    with open(f"/proc/{pid}/schedstat") as f:
        return int(f.read().split()[1]) / 1e9


def run(path, name):
    keys, every, held = CASES[name]
    veln = tb.Veln(path, controlling=False)
    bells = []
    feed = veln.screen.feed

    def hear(data):
        bells.extend([time.monotonic()] * data.count(b"\x07"))
        feed(data)

    veln.screen.feed = hear
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.pump(0.3)
    veln.type(FULL)  # the field is full
    veln.wait_for(lambda: FULL in "".join(veln.screen.line(r) for r in range(1, 26)))
    end = time.monotonic() + held
    veln.type(keys)
    while time.monotonic() < end:
        veln.pump(every)
        veln.type(keys)
    released = time.monotonic()
    waited = waited_for_cpu_s(veln.pid)
    veln.type("\r\r")
    shown = veln.wait_for(tb.prompt_of(veln, FULL), limit=120)
    held_back = waited_for_cpu_s(veln.pid) - waited
    after = [t for t in bells if t > released]
    last = after[-1] if after else released
    print(f"{name}: {len(after)} bells after the release, the last {last - released:.2f} s after it; "
          f"the move prompt {shown - released:.2f} s after it (the program held back {held_back * 1000:.0f} ms)")
    veln.process.kill()
    veln.process.wait()
    failed = False
    if len(after) > MOST_BELLS:
        print(f"FAIL: {name}: more than {MOST_BELLS} bells after the release")
        failed = True
    if shown - released > BOUND_S + held_back:
        print(f"FAIL: {name}: the move prompt came more than {BOUND_S} s after the release")
        failed = True
    if shown - last > PROMPT_AFTER_BELLS_S + held_back:
        print(f"FAIL: {name}: the move prompt came {shown - last:.2f} s after the last bell")
        failed = True
    return failed


def main():
    path = os.path.abspath(sys.argv[1])
    names = sys.argv[2:] or list(CASES)
    failed = [name for name in names if run(path, name)]
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
