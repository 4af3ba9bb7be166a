#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Ctrl-\\ typed while veln is writing ends it within a moment, however
slowly its terminal takes the output:

    break_while_writing.py PATH-TO-VELN slow|stalled

slow: TERM=apple-vm80, whose terminfo pads every cursor move by 100 ms, so
that drawing the first screen takes many seconds; Ctrl-\\ comes a second in.
stalled: a terminal that takes no more output at the move prompt (nothing
is read from the pty any more, and resizes fill its buffer).
Either way veln ends with exit code 255 and the terminal's mode restored."""
import os
import sys
import time

import ptydriver as tb
from stalled_terminal import StalledVeln, fill_the_terminal, judge_end

BOUND_S = 1.0  # acted on within 0.2 s, with room for a loaded machine


def main():
    path, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    if mode == "slow":
        # Heavy padding: each frame takes seconds to write at the terminal's pace.
        veln = StalledVeln(path, term="apple-vm80", locale="C")
        veln.pump(1.0)  # still drawing its first screen
    else:
        veln = StalledVeln(path)
        tb.start_one_player(veln, "Ann")
        veln.wait_for(tb.prompt_of(veln, "Ann"))
        fill_the_terminal(veln)
    if veln.poll() is not None:
        print(f"FAIL: veln ended before Ctrl-\\, exit code {veln.code}")
        sys.exit(1)

    typed_at = time.monotonic()
    veln.type("\x1c")
    # The slow terminal is still read, at its pace; the stalled one is not.
    end = typed_at + 10
    while veln.poll() is None and time.monotonic() < end:
        if mode == "slow":
            veln.pump(0.01)
        else:
            time.sleep(0.01)
    code = veln.poll()
    if code is None:
        print(f"FAIL: veln still ran 10 s after Ctrl-\\ ({mode} terminal)")
        sys.exit(1)
    took = time.monotonic() - typed_at
    print(f"veln ended {took:.2f} s after Ctrl-\\ ({mode} terminal), exit code {code}")
    judge_end(veln, code, took, BOUND_S)


if __name__ == "__main__":
    main()
