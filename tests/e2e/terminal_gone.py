#!/usr/bin/env python3
"""The terminal goes away: veln must end promptly with exit code 255,
whatever it was doing.

    terminal_gone.py PATH-TO-VELN hangup|silent winner|sweep

Plays against the computer in a pty (the benchmark's driver) and closes
the pty's master either at the winner line, where veln keeps testing for
a key, or in the middle of the first marking sweep, with veln in a write
to a terminal that had stopped reading.
With "hangup" the pty is veln's controlling terminal, so it gets SIGHUP;
with "silent" it is not, and veln only finds its input ended and its
writes failing.
"""
import fcntl
import os
import pty
import re
import signal
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import terminal_bench as tb  # noqa: E402


class SilentVeln(tb.Veln):
    """veln on a pty that is not its controlling terminal: no SIGHUP when it goes."""

    def __init__(self, path):
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        self.fd, slave = pty.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", tb.ROWS, tb.COLUMNS, 0, 0))
        self.process = subprocess.Popen([path], stdin=slave, stdout=slave, stderr=slave, env=env,
                                        start_new_session=True)
        os.close(slave)
        self.pid = self.process.pid
        self.screen = tb.Screen()
        self.bytes = 0


def main():
    path = os.path.abspath(sys.argv[1])
    veln = SilentVeln(path) if sys.argv[2] == "silent" else tb.Veln(path)
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.pump(0.3)
    veln.type("Ann\r")
    veln.pump(0.3)
    veln.type("\r")
    human, computer = tb.prompt_of(veln, "Ann"), tb.prompt_of(veln, "\u263aComputer\u263a")
    over = lambda: "The winner is" in veln.screen.line(23)  # noqa: E731
    veln.wait_for(human)
    if sys.argv[3] == "sweep":
        # The sweep lasts 1.6 s. The terminal stops reading in its middle, so
        # that veln is sure to be in a write (resizes make it repaint until
        # the pty's buffer is full), and then goes away.
        veln.type("1\r")
        veln.pump(0.3)
        for _ in range(40):
            os.kill(veln.pid, signal.SIGWINCH)
            time.sleep(0.01)
    taken = set()
    while sys.argv[3] == "winner" and not over():
        number = min(set(range(1, 28)) - taken)
        taken.add(number)
        veln.type(f"{number}\r")
        veln.wait_for(lambda: computer() or over())
        if over():
            break
        veln.wait_for(lambda: over() or re.search(r"choose\?\s+(\d+)$", veln.screen.line(23)) is not None)
        match = re.search(r"(\d+)$", veln.screen.line(23))
        if match:
            taken.add(int(match.group(1)))
        veln.wait_for(lambda: human() or over())
    if sys.argv[3] == "winner":
        veln.pump(0.5)

    os.close(veln.fd)
    gone_at = time.monotonic()
    while time.monotonic() - gone_at < 10:
        pid, status = os.waitpid(veln.pid, os.WNOHANG)
        if pid:
            code = os.waitstatus_to_exitcode(status)
            print(f"veln ended {time.monotonic() - gone_at:.2f} s after the terminal went away, exit code {code}")
            sys.exit(0 if code == 255 else 1)
        time.sleep(0.05)
    os.kill(veln.pid, 9)
    print("FAIL: veln still ran 10 s after the terminal went away")
    sys.exit(1)


if __name__ == "__main__":
    main()
