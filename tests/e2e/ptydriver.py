"""Drives the built veln in a pseudo-terminal, for the end-to-end tests and
the benchmarks: starts it at 80x25, follows what it draws closely enough to
read its rows, types, and plays whole games against the computer.

    veln = Veln(path)               # veln's controlling terminal is the pty
    veln = Veln(path, controlling=False)  # the pty is not: no SIGHUP when it goes
    start_one_player(veln, "Ann")
    play_game(veln)                 # to the winner line
"""
import fcntl
import os
import pty
import re
import select
import struct
import subprocess
import sys
import termios
import time

COLUMNS, ROWS = 80, 25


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
    def __init__(self, path, controlling=True):
        env = dict(os.environ, TERM="xterm-256color", LC_ALL="C.UTF-8")
        env.pop("NO_COLOR", None)
        if controlling:
            self.pid, self.fd = pty.fork()
            if self.pid == 0:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
                os.execve(path, [path], env)
        else:
            self.fd, slave = pty.openpty()
            fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
            self.process = subprocess.Popen([path], stdin=slave, stdout=slave, stderr=slave, env=env,
                                            start_new_session=True)
            os.close(slave)
            self.pid = self.process.pid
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


def winner_shown(veln):
    return "The winner is" in veln.screen.line(23)


def start_one_player(veln, name):
    """Types one name and an empty second one: name plays the computer."""
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.pump(0.3)
    veln.type(name + "\r")
    veln.pump(0.3)
    veln.type("\r")


def play_game(veln, name="Ann"):
    """From name's first prompt to the winner line: name calls the lowest
    number nobody has called yet. Returns the turns played."""
    human, computer = prompt_of(veln, name), prompt_of(veln, "\u263aComputer\u263a")
    veln.wait_for(human)  # a new game starts with player 1
    taken = set()
    turns = 0
    while not winner_shown(veln):
        number = min(set(range(1, 28)) - taken)
        taken.add(number)
        veln.type(f"{number}\r")
        turns += 1
        veln.wait_for(lambda: computer() or winner_shown(veln))
        if winner_shown(veln):
            break
        veln.wait_for(lambda: winner_shown(veln) or re.search(r"choose\?\s+(\d+)$", veln.screen.line(23)) is not None)
        match = re.search(r"(\d+)$", veln.screen.line(23))
        if match:
            taken.add(int(match.group(1)))
        turns += 1
        veln.wait_for(lambda: human() or winner_shown(veln))
    return turns
