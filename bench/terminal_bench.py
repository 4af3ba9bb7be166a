#!/usr/bin/env python3
"""Benchmark of the terminal front end: one scripted game in a pty.

    python3 bench/terminal_bench.py [PATH-TO-VELN]

Prints, for one player against the computer:
  - bytes sent to the terminal per turn, against one full repaint (the
    host repaints everything on SIGWINCH, which gives the full size);
  - CPU time used while idle at the move prompt for 5 s, and at the
    winner's announcement (which keeps testing for a key) for 5 s;
  - the wall time of the first turn's marking sweep, with all twelve
    boards open, against the ideal 108 x 15 ms = 1620 ms.
Targets: a turn well under a quarter of a full repaint, under 1% of a core
idle, the sweep within 3% of ideal.
"""
import fcntl
import os
import pty
import re
import select
import signal
import struct
import sys
import termios
import time

COLUMNS, ROWS = 80, 25
IDEAL_SWEEP_MS = 108 * 15


class Screen:
    """Just enough of an xterm to follow what veln sends."""

    def __init__(self):
        self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
        self.row = self.column = 0
        self.pending = b""

    def feed(self, data):
        data = self.pending + data
        self.pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                m = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|\([0-9A-Za-z]|[=>78])").match(data, i)
                if m is None:
                    self.pending = data[i:]
                    return
                seq = m.group(1)
                if seq.endswith(b"H") and seq.startswith(b"["):
                    parts = (seq[1:-1].split(b";") + [b"", b""])[:2]
                    self.row = int(parts[0] or 1) - 1
                    self.column = int(parts[1] or 1) - 1
                elif seq == b"[2J":
                    self.cells = [[" "] * COLUMNS for _ in range(ROWS)]
                i = m.end()
            elif b < 0x20:
                i += 1
            else:
                length = 1 if b < 0xC0 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > len(data):
                    self.pending = data[i:]
                    return
                ch = data[i:i + length].decode("utf-8", "replace")
                if self.row < ROWS and self.column < COLUMNS:
                    self.cells[self.row][self.column] = ch
                self.column = min(self.column + 1, COLUMNS - 1)
                i += length

    def line(self, row):  # 1-based
        return "".join(self.cells[row - 1]).rstrip()


class Veln:
    def __init__(self, path):
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            os.execve(path, [path], env)
        self.screen = Screen()
        self.bytes = 0

    def pump(self, seconds):
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError:
                    return
                if not data:
                    return
                self.bytes += len(data)
                self.screen.feed(data)

    def wait_for(self, test, limit=30.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if test():
                return time.monotonic()
            self.pump(0.002)
        sys.exit("timed out; screen:\n" + "\n".join(self.screen.line(r) for r in range(1, ROWS + 1)))

    def type(self, text):
        os.write(self.fd, text.encode())

    def cpu_ns(self):
        with open(f"/proc/{self.pid}/schedstat") as f:
            return int(f.read().split()[0])


def prompt_of(veln, name):
    return lambda: re.fullmatch(r"\s*It's your turn, " + re.escape(name) + r"\. Which number do you choose\?",
                                veln.screen.line(23)) is not None


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "veln")
    veln = Veln(os.path.abspath(path))
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.pump(0.3)
    veln.type("Ann\r")
    veln.pump(0.3)
    veln.type("\r")
    human, computer = prompt_of(veln, "Ann"), prompt_of(veln, "\u263aComputer\u263a")
    veln.wait_for(human)
    veln.pump(0.5)

    # Idle at the move prompt.
    cpu_before, wall_before = veln.cpu_ns(), time.monotonic()
    veln.pump(5.0)
    idle_cpu_ns = veln.cpu_ns() - cpu_before
    idle_share = idle_cpu_ns / ((time.monotonic() - wall_before) * 1e9)

    # One full repaint: the host draws everything again on a resize.
    before = veln.bytes
    os.kill(veln.pid, signal.SIGWINCH)
    veln.pump(0.5)
    full_repaint = veln.bytes - before

    # The game: Ann calls the lowest number nobody has called yet.
    taken = set()
    turns = []
    sweep_ms = None
    while True:
        number = min(set(range(1, 28)) - taken)
        taken.add(number)
        start_bytes, start_time = veln.bytes, time.monotonic()
        veln.type(f"{number}\r")
        at = veln.wait_for(lambda: computer() or "The winner is" in veln.screen.line(23))
        if sweep_ms is None:
            sweep_ms = (at - start_time) * 1000
        turns.append(veln.bytes - start_bytes)
        if "The winner is" in veln.screen.line(23):
            break
        start_bytes = veln.bytes
        veln.wait_for(lambda: re.search(r"choose\?\s+(\d+)$", veln.screen.line(23)) is not None)
        taken.add(int(re.search(r"(\d+)$", veln.screen.line(23)).group(1)))
        veln.wait_for(lambda: human() or "The winner is" in veln.screen.line(23))
        turns.append(veln.bytes - start_bytes)
        if "The winner is" in veln.screen.line(23):
            break

    game_cpu_ms = veln.cpu_ns() / 1e6

    # Idle at the winner's announcement, which tests for a key again and again.
    veln.pump(0.5)
    cpu_before, wall_before = veln.cpu_ns(), time.monotonic()
    veln.pump(5.0)
    winner_cpu_ns = veln.cpu_ns() - cpu_before
    winner_share = winner_cpu_ns / ((time.monotonic() - wall_before) * 1e9)

    veln.type(" ")
    veln.wait_for(lambda: "Play again" in veln.screen.line(7))
    veln.type("n")
    veln.pump(1.0)
    _, status = os.waitpid(veln.pid, 0)

    per_turn = sum(turns) / len(turns)
    print(f"turns played:            {len(turns)}")
    print(f"full repaint:            {full_repaint} bytes")
    print(f"bytes per turn:          {per_turn:.0f} average, {max(turns)} at most "
          f"({per_turn / full_repaint:.1%} and {max(turns) / full_repaint:.1%} of a full repaint; target < 25%)")
    print(f"idle CPU at the prompt:  {idle_cpu_ns / 1e6:.2f} ms in 5 s, {idle_share:.3%} of a core (target < 1%)")
    print(f"idle CPU at the winner:  {winner_cpu_ns / 1e6:.2f} ms in 5 s, {winner_share:.3%} of a core (target < 1%)")
    print(f"sweep, 12 boards open:   {sweep_ms:.0f} ms against {IDEAL_SWEEP_MS} ms "
          f"({(sweep_ms - IDEAL_SWEEP_MS) / IDEAL_SWEEP_MS:+.1%}; target within 3%)")
    print(f"CPU for the whole run:   {game_cpu_ms:.0f} ms")
    print(f"exit code:               {os.waitstatus_to_exitcode(status)}")


if __name__ == "__main__":
    main()
