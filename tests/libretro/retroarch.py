# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Debian's RetroArch running veln_libretro.so on an Xvfb desktop of its
own (tests/window/desktop.py), for the tests and the benchmark: its start,
the core's trace (VELN_TRACE, as the terminal and the window write it),
and keys typed through the X server, as events or as key states held
until the trace shows the game took them."""

import ctypes
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from desktop import Failure, read_ppm  # noqa: E402

# RetroArch as a player starts it, less what a test cannot use: OpenGL on
# llvmpipe, no audio device, no notifications over the picture, frames at
# the core's own rate (Xvfb has no vertical sync to keep to), and the
# keyboard to the game as soon as the core asks for keys, and RetroArch
# closing when the program ends.
CONFIG = """video_driver = "gl"
audio_driver = "null"
input_auto_game_focus = "{focus}"
video_fullscreen = "false"
menu_enable_widgets = "false"
vrr_runloop_enable = "true"
config_save_on_exit = "false"
gamemode_enable = "false"
savestate_directory = "{folder}/states"
load_dummy_on_core_shutdown = "false"
"""

# RetroArch allows netplay and save states only to a core whose
# information file, beside it in the folders it scans, says its states are
# deterministic. Netplay keeps each side's key states the same, not the
# keyboard callback: the ports are set to the keyboard (a core's remap
# file holds that).
INSTALLED_CONFIG = """libretro_directory = "{folder}/cores"
libretro_info_path = "{folder}/info"
netplay_start_as_spectator = "false"
"""
NETPLAY_REMAP = 'input_libretro_device_p1 = "3"\ninput_libretro_device_p2 = "3"\n'

GREEN = lambda r, g, b: g > 150 and r < 60 and b < 60  # noqa: E731  the name popup's green
CYAN = lambda r, g, b: r < 80 and g > 120 and b > 120  # noqa: E731  the turn prompt's text
YELLOW = lambda r, g, b: r > 200 and g > 200 and b < 120  # noqa: E731  the title

NAME_POPUP = "Enter the name of player,"


def share(picture, test, left, top, right, bottom):
    """The share of pixels in the rectangle (fractions of the picture) that test holds."""
    width, height, pixels = picture
    hits = total = 0
    for y in range(int(top * height), int(bottom * height)):
        for x in range(int(left * width), int(right * width), 3):
            at = (y * width + x) * 3
            hits += bool(test(pixels[at], pixels[at + 1], pixels[at + 2]))
            total += 1
    return hits / max(total, 1)


def shows_name_entry(picture):
    return share(picture, GREEN, 0.30, 0.30, 0.70, 0.42) > 0.6 and share(picture, YELLOW, 0.38, 0.0, 0.58, 0.03) > 0.02


class CoreTrace:
    """The core's trace as it stands: the records of tests/window/desktop.py's
    Trace (each a dict with "kind" and, for a screen, "machine" ns,
    "cursor", "cells" and "rows"). A restored run (netplay restores one
    whenever a side's keys come late) writes its trace afresh and puts it in
    the file's place whole: the file is read whole each time, and read
    again from its start when it no longer begins as it did (its inode may
    be a replaced file's again)."""

    SCREEN_LINES = 1 + 1 + 25  # the record's own line, the cursor, the rows

    def __init__(self, path):
        self.path = path
        self.read = b""
        self.records, self.lines, self.partial = [], [], b""

    def update(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return self.records
        if not data.startswith(self.read):
            self.read = b""
            self.records, self.lines, self.partial = [], [], b""
        new, self.read = data[len(self.read):], data
        *whole, self.partial = (self.partial + new).split(b"\n")
        self.lines += [line.decode("ascii") for line in whole]
        while self.lines:
            fields = self.lines[0].split()
            if fields[0] in ("wait", "shown"):
                if len(self.lines) < self.SCREEN_LINES:
                    break
                cells = bytes.fromhex("".join(self.lines[2:self.SCREEN_LINES]))
                rows = [cells[r * 160:(r + 1) * 160:2].decode("cp437") for r in range(25)]
                self.records.append({"kind": fields[0], "machine": int(fields[1]), "cursor": self.lines[1],
                                     "cells": cells, "rows": rows})
                del self.lines[:self.SCREEN_LINES]
            elif fields[0] == "tone":
                self.records.append({"kind": "tone", "hz": int(fields[1]), "machine": int(fields[2])})
                del self.lines[0]
            else:
                self.records.append({"kind": "ended", "code": int(fields[1])})
                del self.lines[0]
        return self.records

    def waits(self):
        """Each key wait: its machine time, the cursor and the screen's cells."""
        return [(r["machine"], r["cursor"], r["cells"], r["rows"]) for r in self.update() if r["kind"] == "wait"]


class RetroArch:
    """RetroArch with the core, its trace in the desktop's folder. netplay:
    RetroArch's arguments for it; focus: game focus on when the core asks
    for keys (off, RetroArch's hotkeys work); installed: the core with its
    information file where RetroArch looks for them, as netplay and save
    states need."""

    def __init__(self, desktop, core, frames, netplay=None, focus=True, installed=False):
        self.desktop = desktop
        home = os.path.join(desktop.folder, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(desktop.folder, "retroarch.cfg")
        with open(config, "w") as f:
            f.write(CONFIG.format(folder=desktop.folder, focus=int(focus)))
            if netplay is not None or installed:
                f.write(INSTALLED_CONFIG.format(folder=desktop.folder))
        os.makedirs(os.path.join(desktop.folder, "states"), exist_ok=True)
        if netplay is not None or installed:
            for folder, source in (("cores", core), ("info", os.path.join(os.path.dirname(core), "veln_libretro.info"))):
                os.makedirs(os.path.join(desktop.folder, folder), exist_ok=True)
                shutil.copy(source, os.path.join(desktop.folder, folder))
            core = os.path.join(desktop.folder, "cores", os.path.basename(core))
        if netplay is not None:
            remaps = os.path.join(home, ".config", "retroarch", "config", "remaps", "Veln")
            os.makedirs(remaps, exist_ok=True)
            with open(os.path.join(remaps, "Veln.rmp"), "w") as f:
                f.write(NETPLAY_REMAP)
        self.shot = os.path.join(desktop.folder, "frames.png")
        self.trace = CoreTrace(os.path.join(desktop.folder, "trace.log"))
        self.log_path = os.path.join(desktop.folder, "retroarch.log")
        self.log = open(self.log_path, "wb")
        # A session bus of its own: RetroArch asks the bus for GameMode, and aborts without one.
        env = dict(desktop.env, HOME=home, XDG_RUNTIME_DIR=home, VELN_TRACE=self.trace.path)
        self.process = subprocess.Popen(
            ["dbus-run-session", "--", "retroarch", "--verbose", "--appendconfig", config, "-L", core,
             "--max-frames=%d" % frames, "--max-frames-ss", "--max-frames-ss-path=" + self.shot, *(netplay or [])],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window_id = None

    def logged(self, text):
        with open(self.log_path, errors="replace") as f:
            return text in f.read()

    def window(self):
        if self.window_id is None:
            found = self.desktop.wait_for(
                lambda: self.running() and self.desktop.run(
                    ["xdotool", "search", "--onlyvisible", "--class", "retroarch"], check=False).stdout.split(),
                "RetroArch's window", limit=60)
            self.window_id = found[0].decode()
        return self.window_id

    def running(self):
        if self.process.poll() is not None:
            raise Failure("RetroArch ended early with %d" % self.process.returncode)
        return True

    def focus(self):
        """The keyboard on RetroArch's window, for keys typed through XTEST."""
        window = self.window()
        self.desktop.wait_for(lambda: self.desktop.run(["xdotool", "windowfocus", window], check=False) and
                              self.desktop.run(["xdotool", "getwindowfocus"], check=False).stdout.strip().decode() ==
                              window, "RetroArch's window to have the keyboard")
        return window

    def screenshot(self):
        return self.desktop.screenshot(self.window())

    def wait_screen(self, test, what, limit=60.0):
        return self.desktop.wait_for(lambda: test(self.screenshot()), what, limit=limit)

    def wait_trace(self, test, what, limit=60.0):
        """The first key wait (machine ns, cursor, cells, rows) whose rows pass test."""
        def look():
            self.running()
            return next((w for w in self.trace.waits() if test(w[3])), None)
        return self.desktop.wait_for(look, what, limit=limit)

    def ended(self):
        """The program's exit code, once the trace says it ended; else None."""
        return next((r["code"] for r in self.trace.update() if r["kind"] == "ended"), None)

    def wait_end(self, limit=90.0):
        """The screenshot RetroArch took at its last frame."""
        try:
            self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise Failure("RetroArch did not end within %.0f s" % limit)
        self.log.close()
        if not os.path.exists(self.shot):
            raise Failure("RetroArch took no screenshot (exit %d)" % self.process.returncode)
        converted = subprocess.run(["convert", self.shot, "-strip", "-depth", "8", "ppm:-"], capture_output=True,
                                   timeout=20, check=True)
        return read_ppm(converted.stdout)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def no_key_repeat(desktop):
    """A key held down stays down, with no repeats, as long as a loaded
    machine keeps it so."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    for name in ("XAutoRepeatOff", "XSync", "XCloseDisplay"):
        getattr(x11, name).argtypes = [ctypes.c_void_p] + ([ctypes.c_int] if name == "XSync" else [])
    display = x11.XOpenDisplay(desktop.display.encode())
    if not display:
        raise Failure("cannot open the display " + desktop.display)
    x11.XAutoRepeatOff(display)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def deal_the_boards(retroarch):
    """Ann, Enter, Enter typed at the name entry, as X events: the boards
    are dealt for Ann against the computer. The trace tells when the name
    entry reads keys."""
    retroarch.wait_trace(lambda rows: NAME_POPUP in rows[4], "the name entry")
    window = retroarch.focus()
    retroarch.desktop.run(["xdotool", "type", "--delay", "100", "--window", window, "Ann"])
    retroarch.desktop.run(["xdotool", "key", "--delay", "200", "--window", window, "Return", "Return"])
