# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Drives the built veln in a pseudo-terminal, for the end-to-end tests and
the benchmarks. The screen is a real terminal emulator (Debian's
python3-pyte) that also keeps each cell's colours and attributes (bold,
underline, reverse, blink) and answers the terminal's reports.

    veln = Veln(path)               # veln's controlling terminal is the pty
    veln = Veln(path, controlling=False)  # the pty is not: no SIGHUP when it goes
    veln = Veln(path, shell=True)   # run as a shell with job control runs it
    start_one_player(veln, "Ann")
    play_game(veln)                 # to the winner line
    veln.wait_for_text("Play again")
    veln.type("n")
    code = veln.wait_exit()         # as a shell gives it: 128+N for signal N
    veln.mode_before == veln.mode_after()  # the terminal's mode, as `stty -g`

With shell=True a small shell in the pty's session starts veln in a process
group of its own, in the foreground, as bash with job control does: a stop
is a real stop (the shell notes the terminal's mode, clears the screen and
continues veln), and after veln ends the shell prints AFTER where a prompt
would go and keeps the terminal open so that its last screen can be read.
Without it veln is this process's own child, for os.waitpid.
"""
import ast
import atexit
import collections
import errno
import fcntl
import os
import re
import select
import signal
import struct
import sys
import termios
import time

try:
    import pyte
except ImportError:  # a Python of its own beside Debian's, which has python3-pyte
    sys.path.append("/usr/lib/python3/dist-packages")
    import pyte
from pyte import graphics

COLUMNS, ROWS = 80, 25
# The PC's colours as xterm's 256-colour entries give them, by index.
COLOUR = graphics.FG_BG_256
# The calls that wait on the terminal, by number in /proc/PID/syscall, and
# which of their arguments is the time limit: ppoll's is none given (0),
# poll's is -1.
WAITS = {"x86_64": {"271": (2, 0), "7": (2, 2**64 - 1)}, "aarch64": {"73": (2, 0)}}.get(os.uname().machine, {})
# What the shell clears the screen with when veln stops.
SHELL_CLEAR = b"\033[H\033[J"
# What the shell writes once veln has ended, before anything else: an OSC
# string the screen ignores, after which all that veln wrote has been read.
SHELL_END = b"\033]5;ended\007"


class Cell(collections.namedtuple("Cell", pyte.screens.Char._fields + ("blink",))):
    """A character on the screen with its colours and attributes; fg and bg
    are "default" or a colour's hex value (COLOUR[n] for entry n)."""
    __slots__ = ()

    def __new__(cls, data, fg="default", bg="default", bold=False, italics=False, underscore=False,
                strikethrough=False, reverse=False, blink=False):
        return super().__new__(cls, data, fg, bg, bold, italics, underscore, strikethrough, reverse, blink)


class Screen(pyte.Screen):
    """pyte's screen, with blink kept as an attribute and its reports sent
    to the program."""

    def __init__(self, columns=COLUMNS, lines=ROWS, reply=None, utf8=True):
        self.reply = reply
        super().__init__(columns, lines)
        # A terminal in the locale's character set: UTF-8, or 8 bits with
        # the line-drawing set a shift away.
        self.stream = pyte.ByteStream(self)
        self.stream.use_utf8 = utf8

    def feed(self, data):
        """Takes bytes as the program wrote them."""
        self.stream.feed(data)

    @property
    def default_char(self):
        return Cell(" ", reverse=pyte.modes.DECSCNM in self.mode)

    def reset(self):
        super().reset()
        self.cursor.attrs = self.default_char

    def select_graphic_rendition(self, *attrs):
        # pyte's own reading, with blink (5 on, 25 off) kept too.
        attrs = list(attrs) or [0]
        blink, rest, i = None, [], 0
        while i < len(attrs):
            if attrs[i] in (38, 48):  # an extended colour carries two or four more numbers
                length = 3 if i + 1 < len(attrs) and attrs[i + 1] == 5 else 5
                rest += attrs[i:i + length]
                i += length
                continue
            if attrs[i] in (5, 25):
                blink = attrs[i] == 5
            else:
                rest.append(attrs[i])
                if attrs[i] == 0:
                    blink = False
            i += 1
        if rest:
            super().select_graphic_rendition(*rest)
        if blink is not None:
            self.cursor.attrs = self.cursor.attrs._replace(blink=blink)

    def write_process_input(self, data):
        if self.reply:
            self.reply(data.encode())

    def line(self, row):  # 1-based
        return self.display[row - 1].rstrip()

    def text(self):
        return "\n".join(self.display)

    def cells(self, row):  # 1-based
        line = self.buffer[row - 1]
        return [line[x] for x in range(self.columns)]


def _exit_code(status):
    """A wait status as a shell reports it: the exit code, or 128+N after signal N."""
    if os.WIFSIGNALED(status):
        return 128 + os.WTERMSIG(status)
    return os.WEXITSTATUS(status)


def _set_size(fd, columns, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))


def _exec(argv, env):
    # What a shell hands a program: the signals Python ignores back to their defaults.
    for sig in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT,
                signal.SIGQUIT):
        signal.signal(sig, signal.SIG_DFL)
    os.execve(argv[0], argv, env)


def _shell(argv, env, report, hold, after):
    """The shell in the pty's session (it runs in the forked child): veln in
    the foreground in a process group of its own; each stop and the end are
    reported on REPORT, the last once the terminal's mode is as veln left it."""
    for sig in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT, signal.SIGQUIT):
        signal.signal(sig, signal.SIG_IGN)

    def send(*message):
        os.write(report, (repr(message) + "\n").encode())

    pid = os.fork()
    if pid == 0:
        os.setpgid(0, 0)
        os.tcsetpgrp(0, os.getpid())
        _exec(argv, env)
    try:
        os.setpgid(pid, pid)
    except OSError:  # veln has done it already, or has gone
        pass
    try:
        os.tcsetpgrp(0, pid)
    except OSError:
        pass
    send("pid", pid)
    while True:
        _, status = os.waitpid(pid, os.WUNTRACED)
        os.tcsetpgrp(0, os.getpgrp())
        if os.WIFSTOPPED(status):
            send("stopped", termios.tcgetattr(0))
            os.write(1, SHELL_CLEAR)
            os.tcsetpgrp(0, pid)
            os.killpg(pid, signal.SIGCONT)
            continue
        send("ended", _exit_code(status), termios.tcgetattr(0))
        os.write(1, SHELL_END + after.encode())
        break
    os.read(hold, 1)  # the terminal stays until the driver goes


class Veln:
    def __init__(self, path, args=(), columns=COLUMNS, rows=ROWS, env=None, term="xterm-256color",
                 locale="C.UTF-8", controlling=True, shell=False, after="", stderr=True):
        """Starts path with args on a new pty of columns x rows. env adds to
        (or with None values, removes from) the environment, in which TERM
        is term and LC_ALL locale. stderr is the pty (True), nowhere (False)
        or a file descriptor."""
        environment = dict(os.environ, TERM=term, LC_ALL=locale)
        environment.pop("NO_COLOR", None)
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        argv = [path, *args]
        self.columns, self.rows = columns, rows
        self.fd, self.slave = os.openpty()
        _set_size(self.slave, columns, rows)
        self.mode_before = termios.tcgetattr(self.slave)
        self.screen = Screen(columns, rows, reply=self._reply,
                             utf8="UTF-8" in locale.upper() or "UTF8" in locale.upper())
        self.output = bytearray()
        self.bytes = 0
        self.code = None
        self.stopped_modes = []
        self._ended_mode = None
        self._report = self._hold = None
        self._shell, self._drained, self._end_from = shell, False, 0
        if shell:
            report_r, report_w = os.pipe()
            hold_r, hold_w = os.pipe()
        child = os.fork()
        if child == 0:
            try:
                os.close(self.fd)
                os.setsid()
                if controlling:
                    fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                os.dup2(self.slave, 0)
                os.dup2(self.slave, 1)
                if stderr is True or stderr is False:
                    stderr = self.slave if stderr else os.open(os.devnull, os.O_WRONLY)
                os.dup2(stderr, 2)
                if shell:
                    os.close(report_r)
                    os.close(hold_w)
                    _shell(argv, environment, report_w, hold_r, after)
                else:
                    _exec(argv, environment)
            finally:
                os._exit(127)
        self._child = child
        self.process = self  # for callers of a subprocess.Popen: poll, wait, kill
        atexit.register(self._end)
        if shell:
            os.close(report_w)
            os.close(hold_r)
            self._report, self._hold = report_r, hold_w
            self._report_buffer = b""
            self.pid = None
            self.wait_until(lambda: self.pid is not None, "the shell never started veln")
        else:
            self.pid = child

    # Reading the terminal.

    def _reply(self, data):
        try:
            os.write(self.fd, data)
        except OSError:
            pass

    def _read_reports(self):
        data = os.read(self._report, 65536)
        if not data:
            os.close(self._report)
            self._report = None
            return
        self._report_buffer += data
        *lines, self._report_buffer = self._report_buffer.split(b"\n")
        for line in lines:
            message = ast.literal_eval(line.decode())
            if message[0] == "pid":
                self.pid = message[1]
            elif message[0] == "stopped":
                self.stopped_modes.append(message[1])
            else:
                self.code, self._ended_mode = message[1], message[2]

    def pump(self, seconds):
        """Takes what veln writes for seconds."""
        end = time.monotonic() + seconds
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return
            sources = [fd for fd in (self.fd, self._report) if fd is not None and fd >= 0]
            if not sources:
                time.sleep(left)
                return
            ready, _, _ = select.select(sources, [], [], left)
            if self._report is not None and self._report in ready:
                self._read_reports()
            if self.fd in ready:
                try:
                    data = os.read(self.fd, 65536)
                except OSError as error:
                    if error.errno != errno.EIO:
                        raise
                    data = b""
                if not data:  # nothing holds the terminal open any more
                    self.fd = -1
                    continue
                self.bytes += len(data)
                self.output += data
                self.screen.feed(data)

    def fail(self, message):
        sys.exit(f"FAIL: {message}\n--- screen ---\n" + "\n".join(self.screen.line(r) for r in range(1, self.rows + 1)))

    def wait_until(self, test, failure="timed out", limit=30.0):
        """Reads on until test() holds; returns the time it did. Limits are
        generous: a loaded machine only makes the wait longer."""
        end = time.monotonic() + limit
        while True:
            if test():
                return time.monotonic()
            if time.monotonic() >= end:
                self.fail(f"{failure} (within {limit:.0f} s)")
            self.pump(0.005)

    def wait_for(self, test, limit=30.0):
        return self.wait_until(test, "timed out", limit)

    def wait_for_text(self, text, limit=30.0):
        """Until the screen shows text (a string, or a compiled pattern)."""
        if isinstance(text, str):
            return self.wait_until(lambda: text in self.screen.text(), f'"{text}" never appeared', limit)
        return self.wait_until(lambda: text.search(self.screen.text()), f"/{text.pattern}/ never matched", limit)

    def waits_for_key(self):
        """veln has taken everything typed, has written all it would, and
        sleeps on its terminal with no time limit: the program waits for a
        key."""
        if self.pid is None or self.output_full():
            return False
        if fcntl.ioctl(self.slave, termios.FIONREAD, b"\0\0\0\0") != b"\0\0\0\0":
            return False
        try:
            with open(f"/proc/{self.pid}/syscall") as f:
                call = f.read().split()
        except OSError:
            return False
        if len(call) < 4 or call[0] not in WAITS:
            return False
        argument, forever = WAITS[call[0]]
        return int(call[1 + argument], 16) in (forever, forever & 0xFFFFFFFF)

    def output_full(self):
        """The terminal takes no more output until it is read: a write of
        veln's waits."""
        _, writable, _ = select.select([], [self.slave], [], 0)
        return not writable

    def wait_for_key_wait(self, limit=30.0):
        """Until the program waits for a key, and still does a moment later
        (so that it is not just between two steps of its drawing)."""
        def settled():
            if not self.waits_for_key():
                return False
            self.pump(0.05)
            return self.waits_for_key()
        return self.wait_until(settled, "veln never waited for a key", limit)

    # Acting on it.

    def type(self, text):
        os.write(self.fd, text.encode() if isinstance(text, str) else text)

    def resize(self, columns, rows):
        """The terminal takes a new size: veln gets SIGWINCH from the kernel."""
        self.columns, self.rows = columns, rows
        self.screen.resize(rows, columns)
        _set_size(self.fd, columns, rows)

    def signal(self, sig):
        os.kill(self.pid, sig)

    def cpu_ns(self):
        with open(f"/proc/{self.pid}/schedstat") as f:
            return int(f.read().split()[0])

    def poll(self):
        """veln's exit code if it has ended (as a shell gives it), else None."""
        if self._shell:  # the shell's word, once veln's last output is read too
            if not self._drained:
                at = self.output.find(SHELL_END, self._end_from)
                self._drained = at >= 0
                self._end_from = max(0, len(self.output) - len(SHELL_END) + 1)
            return self.code if self._drained else None
        if self.code is None:
            pid, status = os.waitpid(self._child, os.WNOHANG)
            if pid:
                self.code = _exit_code(status)
        return self.code

    def wait_exit(self, limit=30.0, reading=True):
        """Until veln ends, reading on (or not: a terminal that has stalled;
        the shell's word is always read); its exit code, or None if it still
        runs after limit."""
        end = time.monotonic() + limit
        while self.poll() is None and time.monotonic() < end:
            if reading or self._shell:
                self.pump(0.005)
            else:
                time.sleep(0.01)
        return self.poll()

    def wait(self, timeout=None):
        return self.wait_exit(limit=1e9 if timeout is None else timeout, reading=False)

    def kill(self):
        if self.poll() is None:
            self.signal(signal.SIGKILL)

    @property
    def returncode(self):
        return self.poll()

    def mode_after(self):
        """The terminal's mode once veln has ended."""
        return self._ended_mode if self._ended_mode is not None else termios.tcgetattr(self.slave)

    def _end(self):
        """At the driver's exit, a veln still running goes too."""
        if self.pid is not None and self.code is None:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except OSError:
                pass
        self.close()

    def close(self):
        for fd in (self._hold, self.fd):
            if fd is not None and fd >= 0:
                try:
                    os.close(fd)
                except OSError:  # closed by the caller already
                    pass
        self._hold = None
        self.fd = -1


def prompt_of(veln, name):
    return lambda: re.fullmatch(r"\s*It's your turn, " + re.escape(name) + r"\. Which number do you choose\?",
                                veln.screen.line(23)) is not None


def winner_shown(veln):
    return "The winner is" in veln.screen.line(23)


def start_one_player(veln, name):
    """Types one name and an empty second one: name plays the computer."""
    veln.wait_for(lambda: "Enter the name of player," in veln.screen.line(5))
    veln.wait_for_key_wait()
    veln.type(name + "\r")
    veln.wait_for_key_wait()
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
