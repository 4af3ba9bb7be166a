# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""A desktop for veln-window in tests and the benchmark: an Xvfb server of
its own (the server picks a free display number, so runs side by side do
not collide), optionally the openbox window manager, keys typed by xdotool,
screenshots taken by xwd, and the run's trace (VELN_TRACE, written by the
pacing every real-time host shares: hosts/pacing/trace.h) to see what the
game shows; window_screen_images renders a traced screen as the window
must show it.

A test's folder lies beside VELN_TEST_KEEP, in the build tree, where no
cleaning of the shared temporary folder (rm -rf /tmp/veln-window-*) can
take it away mid-run.

Every command it runs has a time limit, and the program is started only
once the X server answers (and the window manager maps windows); its
window is used only once it is shown and has the keyboard. When a scenario fails, its folder
(the trace, standard error, the recorded sound, a screenshot of the whole
screen) is kept in VELN_TEST_KEEP, or else left in the temporary folder,
and the log names where."""

import contextlib
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

COMMAND_LIMIT = 20.0  # seconds for any one X tool; they answer in well under one
SCREEN_IMAGES = None  # the window_screen_images program, as the test driver was given it


class Failure(Exception):
    pass


def read_ppm(data):
    """(width, height, rgb bytes) of a binary PPM."""
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    if not match:
        raise Failure("not a PPM picture")
    width, height = int(match.group(1)), int(match.group(2))
    pixels = data[match.end():match.end() + width * height * 3]
    return width, height, pixels


class Desktop:
    def __init__(self, window_manager=False, screen="1024x768x24"):
        keep = os.environ.get("VELN_TEST_KEEP")
        if keep:
            os.makedirs(os.path.dirname(keep), exist_ok=True)
            self.folder = tempfile.mkdtemp(prefix=os.path.basename(keep) + ".running-", dir=os.path.dirname(keep))
        else:
            self.folder = tempfile.mkdtemp(prefix="veln-window-")
        read_end, write_end = os.pipe()
        # -noreset: by default the server starts afresh whenever its last
        # client leaves, and a program connecting meanwhile is refused, as
        # veln-window was while xdotool came and went looking for its window.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.manager = None
        # Xvfb writes its display number once it takes connections.
        number = b""
        end = time.monotonic() + COMMAND_LIMIT
        with os.fdopen(read_end, "rb", buffering=0) as pipe:
            while not number.endswith(b"\n"):
                if not select.select([pipe], [], [], max(0.0, end - time.monotonic()))[0]:
                    raise Failure("Xvfb gave no display number within %.0f s" % COMMAND_LIMIT)
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        if not number.strip().isdigit():
            raise Failure("Xvfb gave no display number: %r" % number)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("XAUTHORITY", None)
        self.wait_for(lambda: self.run(["xprop", "-root", "-len", "0", "RESOURCE_MANAGER"], check=False).returncode == 0,
                      "the X server to answer")
        if window_manager:
            self.manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.wait_for(lambda: self.run(["wmctrl", "-m"], check=False).returncode == 0, "openbox to start")
            self.wait_for_manager()

    def wait_for_manager(self):
        """Until openbox maps a window. It answers wmctrl as soon as it holds
        the root window, before its event loop runs, and a window mapped in
        between is never mapped (its map request is lost): SDL then waits
        for ever inside SDL_CreateWindow. So throwaway windows are mapped,
        one more every quarter of a second, until openbox shows one; from
        then on it maps every window."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x11.XStoreName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_char_p]
        x11.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise Failure("cannot open the display " + self.display)
        title = "veln-test-map"
        end = time.monotonic() + COMMAND_LIMIT
        try:
            while True:
                window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
                x11.XStoreName(display, window, title.encode())
                x11.XMapWindow(display, window)
                x11.XFlush(display)
                shown_by = time.monotonic() + 0.25
                while time.monotonic() < shown_by:
                    if self.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], check=False).stdout:
                        return
                    time.sleep(0.02)
                if time.monotonic() > end:
                    raise Failure("timed out waiting for openbox to map a window")
        finally:
            x11.XCloseDisplay(display)  # and with it its windows

    def run(self, command, check=True, input=None):
        """command's result; a Failure if it fails (with check) or takes longer than COMMAND_LIMIT."""
        try:
            result = subprocess.run(command, env=self.env, capture_output=True, input=input, timeout=COMMAND_LIMIT)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not end within %.0f s" % (" ".join(command), COMMAND_LIMIT))
        if check and result.returncode != 0:
            raise Failure("%s ended with %d: %s" % (" ".join(command), result.returncode,
                                                    result.stderr.decode(errors="replace").strip()))
        return result

    def screenshot(self, window="root"):
        """(width, height, rgb bytes) of a window as the X server holds it.
        xwd reads the pixels at once; ImageMagick's import waits for the
        window to be raised, and under a window manager that wait can last
        for ever."""
        command = ["xwd", "-silent", "-root"] if window == "root" else ["xwd", "-silent", "-id", window]
        dump = self.wait_for(lambda: self.run(command, check=False).stdout, "a screenshot of " + window, limit=5)
        return read_ppm(self.run(["convert", "xwd:-", "-strip", "-depth", "8", "ppm:-"], input=dump).stdout)

    def wait_for(self, test, what, limit=20.0):
        end = time.monotonic() + limit
        while True:
            result = test()
            if result:
                return result
            if time.monotonic() > end:
                raise Failure("timed out waiting for " + what)
            time.sleep(0.02)

    def close(self):
        """Ends the desktop. Inside a scenario's finally after a failure, it
        keeps the folder with a screenshot of the whole screen first."""
        failed = sys.exc_info()[0] is not None
        if failed:
            try:
                width, height, pixels = self.screenshot()
                with open(os.path.join(self.folder, "screen.ppm"), "wb") as f:
                    f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)
            except Exception as error:  # the evidence is kept all the same
                print("no screenshot of the failure: %s" % error)
        for process in (self.manager, self.server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if not failed:
            shutil.rmtree(self.folder, ignore_errors=True)
            return
        keep = os.environ.get("VELN_TEST_KEEP")
        if keep:
            shutil.rmtree(keep, ignore_errors=True)
            os.rename(self.folder, keep)
        print("the failed run's trace, standard error and screenshot are kept in %s" % (keep or self.folder))


class Trace:
    """The records of a run's trace, read as the file grows: each a dict
    with "kind" ("wait", "shown", "tone" or "ended") and, for a screen, its
    "rows" (25 texts), "cells" (character and attribute bytes), "cursor"
    (its line as written) and "monotonic" ns; for a tone "hz" and "machine" ns; for the end "code"."""

    SCREEN_LINES = 1 + 1 + 25  # the record's own line, the cursor, the rows

    def __init__(self, path):
        self.path = path
        self.records = []
        self.lines = []  # read, not yet a whole record
        self.partial = b""
        self.offset = 0

    def update(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return self.records
        self.offset += len(data)
        return self.take(data)

    def take(self, data):
        """Adds the records that data, what the file gained, completes."""
        *whole, self.partial = (self.partial + data).split(b"\n")
        self.lines += [line.decode("ascii") for line in whole]
        while self.lines:
            fields = self.lines[0].split()
            if fields[0] in ("wait", "shown"):
                if len(self.lines) < self.SCREEN_LINES:
                    break
                cells = bytes.fromhex("".join(self.lines[2:self.SCREEN_LINES]))
                rows = [cells[r * 160:(r + 1) * 160:2].decode("cp437") for r in range(25)]
                self.records.append({"kind": fields[0], "machine": int(fields[1]), "monotonic": int(fields[2]),
                                     "cursor": self.lines[1], "cells": cells, "rows": rows})
                del self.lines[:self.SCREEN_LINES]
            elif fields[0] == "tone":
                self.records.append({"kind": "tone", "hz": int(fields[1]), "machine": int(fields[2]),
                                     "monotonic": int(fields[3])})
                del self.lines[0]
            else:
                self.records.append({"kind": "ended", "code": int(fields[1])})
                del self.lines[0]
        return self.records

    def waits(self):
        return [r for r in self.update() if r["kind"] == "wait"]


class VelnWindow:
    """veln-window on a desktop, with its trace (unless not traced, as
    players run it) and its standard error."""

    def __init__(self, desktop, program, args=(), env=None, traced=True):
        self.desktop = desktop
        self.args = list(args)
        self.trace_path = os.path.join(desktop.folder, "trace.log")
        self.trace = Trace(self.trace_path)
        self.stderr_path = os.path.join(desktop.folder, "stderr.txt")
        run_env = dict(desktop.env, VELN_TRACE=self.trace_path) if traced else dict(desktop.env)
        run_env.update(env or {})
        with open(self.stderr_path, "wb") as stderr:
            self.process = subprocess.Popen([program, *args], env=run_env, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=stderr)
        # Keys go to the window only once it is shown (mapped, and framed
        # by the window manager if there is one) and has the keyboard;
        # xdotool's --sync would wait for ever on a request made before.
        self.window = desktop.wait_for(self.find_window, "the window to be shown")
        self.keyboard_on = b""
        try:
            desktop.wait_for(self.take_keyboard, "the window to have the keyboard")
        except Failure as failure:
            raise Failure("%s (window %s; the keyboard is on %r)" % (failure, self.window, self.keyboard_on))
        self.seen = 0  # key waits already looked at
        self.seen_shown = 0  # screens (waits and sounds) already looked at

    def find_window(self):
        if self.process.poll() is not None:
            raise Failure("veln-window ended early with %d: %s" % (self.process.returncode, self.stderr()))
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--name", "^Veln$"], check=False).stdout.split()
        return found[0].decode() if found else None

    def take_keyboard(self):
        if self.desktop.manager is not None:
            self.desktop.run(["xdotool", "windowactivate", self.window], check=False)
            has = self.desktop.run(["xdotool", "getactivewindow"], check=False).stdout.strip()
        else:
            self.desktop.run(["xdotool", "windowfocus", self.window], check=False)
            has = self.desktop.run(["xdotool", "getwindowfocus", "-f"], check=False).stdout.strip()
        self.keyboard_on = has
        return has.decode() == self.window

    def stderr(self):
        with open(self.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()

    def keys(self, *names):
        self.desktop.run(["xdotool", "key", "--delay", "40", *names])

    def type(self, text):
        self.desktop.run(["xdotool", "type", "--delay", "40", text])

    def waits(self):
        return len(self.trace.waits())

    def screen(self, index):
        return self.trace.waits()[index]["rows"]

    def shown_at(self, index):
        """The monotonic time (ns) at which key wait index was traced."""
        return self.trace.waits()[index]["monotonic"]

    def wait_screen(self, test, what, limit=30.0):
        """The first key wait after the last one looked at whose screen passes
        test; its index. Key waits in between are passed over."""
        def look():
            waits = self.trace.waits()
            while self.seen < len(waits):
                index = self.seen
                self.seen += 1
                if test(waits[index]["rows"]):
                    return index + 1  # 0 would read as not found
            if self.process.poll() is not None:
                raise Failure("veln-window ended with %d while waiting for %s" % (self.process.returncode, what))
            return None
        return self.desktop.wait_for(look, what, limit) - 1

    def wait_shown(self, test, what, limit=30.0):
        """The first screen traced, at a key wait or as a sound starts, after
        the last one looked at, that passes test (what shows only while
        the program sounds, such as "Dummy!")."""
        def look():
            screens = [r for r in self.trace.update() if r["kind"] in ("wait", "shown")]
            while self.seen_shown < len(screens):
                self.seen_shown += 1
                if test(screens[self.seen_shown - 1]["rows"]):
                    return True
            return None
        self.desktop.wait_for(look, what, limit)

    def expected(self, index):
        """The renderer's images of key wait index, one for each blink phase."""
        folder = os.path.join(self.desktop.folder, "expected")
        os.makedirs(folder, exist_ok=True)
        self.desktop.run([SCREEN_IMAGES, self.trace_path, str(index), folder, *self.args])
        pictures = []
        for phase in range(4):
            with open(os.path.join(folder, "screen-%d-%d.ppm" % (index, phase)), "rb") as f:
                pictures.append(read_ppm(f.read()))
        return pictures

    def screenshot(self):
        return self.desktop.screenshot(self.window)

    def wait_ended(self, limit=20.0):
        """The program's exit code, once it has ended (the window may stay)."""
        ended = self.desktop.wait_for(lambda: [r for r in self.trace.update() if r["kind"] == "ended"],
                                      "the program's end", limit)
        return ended[0]["code"]

    def close_button(self):
        self.desktop.run(["wmctrl", "-c", "Veln"])

    def wait_exit(self, limit=20.0):
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise Failure("veln-window did not end")

    @contextlib.contextmanager
    def stopped(self):
        """Keys typed inside reach the program in one batch when it goes on,
        as they do on a loaded machine that holds it back."""
        self.process.send_signal(signal.SIGSTOP)
        try:
            yield
        finally:
            self.process.send_signal(signal.SIGCONT)

    def kill(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()


def row(screen, number):
    """1-based row of a screen's text."""
    return screen[number - 1]
