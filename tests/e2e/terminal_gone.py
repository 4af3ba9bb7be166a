#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""The terminal goes away: veln must end promptly with exit code 255,
whatever it was doing.

    terminal_gone.py PATH-TO-VELN hangup|silent sweep
    terminal_gone.py PATH-TO-WINNER_AT_ONCE hangup|silent winner

Runs the program on a pty (ptydriver.py) and closes the pty's master
either at the winner line, where the game keeps testing for a key
(winner_at_once shows it at once), or in the middle of veln's first
marking sweep against the computer, with veln in a write to a terminal
that had stopped reading.
With "hangup" the pty is veln's controlling terminal, so it gets SIGHUP;
with "silent" it is not, and veln only finds its input ended and its
writes failing.
"""
import os
import signal
import sys
import time

from ptydriver import Veln, prompt_of, start_one_player, winner_shown


def main():
    path = os.path.abspath(sys.argv[1])
    veln = Veln(path, controlling=sys.argv[2] != "silent")
    if sys.argv[3] == "sweep":
        start_one_player(veln, "Ann")
        # The sweep lasts 1.6 s. The terminal stops reading in its middle, so
        # that veln is sure to be in a write (resizes make it repaint until
        # the pty's buffer is full), and then goes away.
        veln.wait_for(prompt_of(veln, "Ann"))
        veln.type("1\r")
        veln.pump(0.3)
        for _ in range(40):
            os.kill(veln.pid, signal.SIGWINCH)
            time.sleep(0.01)
    else:
        veln.wait_for(lambda: winner_shown(veln))
        veln.pump(0.5)

    veln.close()
    gone_at = time.monotonic()
    code = veln.wait_exit(limit=10, reading=False)
    if code is not None:
        print(f"veln ended {time.monotonic() - gone_at:.2f} s after the terminal went away, exit code {code}")
        sys.exit(0 if code == 255 else 1)
    print("FAIL: veln still ran 10 s after the terminal went away")
    sys.exit(1)


if __name__ == "__main__":
    main()
