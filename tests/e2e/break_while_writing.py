#!/usr/bin/env python3
"""Ctrl-\\ typed while veln is writing ends it within a moment, however
slowly its terminal takes the output:

    break_while_writing.py PATH-TO-VELN slow|stalled

slow: TERM=apple-vm80, whose terminfo pads every cursor move by 100 ms, so
that drawing the first screen takes many seconds; Ctrl-\\ comes a second in.
stalled: a terminal that takes no more output at the move prompt (nothing
is read from the pty any more, and resizes fill its buffer).
Either way veln ends with exit code 255 and the terminal's mode restored."""
import fcntl
import os
import pty
import signal
import struct
import subprocess
import sys
import termios
import time

import ptydriver as tb
from stalled_terminal import StalledVeln

BOUND_S = 1.0  # acted on within 0.2 s, with room for a loaded machine


def slow_veln(path):
    veln = StalledVeln.__new__(StalledVeln)
    env = dict(os.environ, TERM="apple-vm80", LC_ALL="C")
    env.pop("NO_COLOR", None)
    veln.fd, veln.slave = pty.openpty()
    fcntl.ioctl(veln.slave, termios.TIOCSWINSZ, struct.pack("HHHH", tb.ROWS, tb.COLUMNS, 0, 0))
    veln.mode_before = termios.tcgetattr(veln.slave)
    veln.process = subprocess.Popen([path], stdin=veln.slave, stdout=veln.slave, stderr=subprocess.DEVNULL,
                                    env=env, start_new_session=True)
    veln.pid = veln.process.pid
    veln.screen = tb.Screen()
    veln.bytes = 0
    return veln


def main():
    path, mode = os.path.abspath(sys.argv[1]), sys.argv[2]
    if mode == "slow":
        veln = slow_veln(path)
        veln.pump(1.0)  # still drawing its first screen
    else:
        veln = StalledVeln(path)
        tb.start_one_player(veln, "Ann")
        veln.wait_for(tb.prompt_of(veln, "Ann"))
        for _ in range(40):
            os.kill(veln.pid, signal.SIGWINCH)
            time.sleep(0.02)
        time.sleep(0.5)
    if veln.process.poll() is not None:
        print(f"FAIL: veln ended before Ctrl-\\, exit code {veln.process.returncode}")
        sys.exit(1)

    typed_at = time.monotonic()
    veln.type("\x1c")
    end = typed_at + 10
    while veln.process.poll() is None and time.monotonic() < end:
        if mode == "slow":
            veln.pump(0.01)
        else:
            time.sleep(0.01)
    if veln.process.poll() is None:
        os.kill(veln.pid, signal.SIGKILL)
        print(f"FAIL: veln still ran 10 s after Ctrl-\\ ({mode} terminal)")
        sys.exit(1)
    took = time.monotonic() - typed_at
    code = veln.process.returncode
    print(f"veln ended {took:.2f} s after Ctrl-\\ ({mode} terminal), exit code {code}")
    failures = []
    if code != 255:
        failures.append(f"exit code {code}, not 255")
    if took > BOUND_S:
        failures.append(f"took {took:.2f} s, more than {BOUND_S} s")
    if termios.tcgetattr(veln.slave) != veln.mode_before:
        failures.append("the terminal's mode was not restored")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
