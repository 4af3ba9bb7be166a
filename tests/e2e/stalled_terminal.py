#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""A terminal that takes no more output (a stalled link, a paused
terminal): a signal from outside still ends veln within 2 s, with exit
code 255 and the terminal's mode restored although its last text cannot
be written.

    stalled_terminal.py PATH-TO-VELN TERM|INT|QUIT|HUP

veln runs on a pty (not its controlling terminal) whose master this script
stops reading at the move prompt; resizes make veln repaint until the pty's
buffer is full.
"""
import os
import signal
import sys
import time

import ptydriver as tb

BOUND_S = 2.5  # the 2 s promised (1.8 s of grace), and a little for the machine under load


def StalledVeln(path, term="xterm-256color", locale="C.UTF-8"):
    """veln on a pty whose slave this script keeps open, to read its mode afterwards."""
    return tb.Veln(path, term=term, locale=locale, controlling=False, stderr=False)


def fill_the_terminal(veln):
    """From here on nothing is read: each resize repaints the whole screen
    until the pty's buffer is full and veln waits in a write."""
    for _ in range(40):
        os.kill(veln.pid, signal.SIGWINCH)
        time.sleep(0.02)
    time.sleep(0.5)


def judge_end(veln, code, took, bound_s):
    """Exits with the verdict on veln's end: 255, within bound_s, and the
    terminal's mode as veln found it."""
    failures = []
    if code != 255:
        failures.append(f"exit code {code}, not 255")
    if took > bound_s:
        failures.append(f"took {took:.2f} s, more than {bound_s} s")
    if veln.mode_after() != veln.mode_before:
        failures.append("the terminal's mode was not restored")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


def main():
    path = os.path.abspath(sys.argv[1])
    sent = getattr(signal, "SIG" + sys.argv[2])
    veln = StalledVeln(path)
    tb.start_one_player(veln, "Ann")
    veln.wait_for(tb.prompt_of(veln, "Ann"))

    fill_the_terminal(veln)
    if veln.poll() is not None:
        print(f"FAIL: veln ended before the signal, exit code {veln.code}")
        sys.exit(1)

    sent_at = time.monotonic()
    os.kill(veln.pid, sent)
    code = veln.wait_exit(limit=10, reading=False)
    if code is None:
        print(f"FAIL: veln still ran 10 s after {signal.Signals(sent).name} with its terminal stalled")
        sys.exit(1)
    took = time.monotonic() - sent_at
    print(f"veln ended {took:.2f} s after {signal.Signals(sent).name}, exit code {code}")
    judge_end(veln, code, took, BOUND_S)


if __name__ == "__main__":
    main()
