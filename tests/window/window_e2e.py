#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""End-to-end tests of veln-window on an Xvfb desktop of its own.

Usage: window_e2e.py VELN_WINDOW SCENARIO WINDOW_SCREEN_IMAGES, or
window_e2e.py --list for the scenarios, one a line

Keys come from the X server through xdotool; the window's pixels from
screenshots, held against the pixel renderer's images of the screen
(window_screen_images); the speaker from SDL's disk audio driver, which
writes the samples in real time; the screens the game waits on from the
run's trace (hosts/pacing/trace.h). How fast the cursor blinks and how long
a tone lasts on the machine's clock are the pacing's and the square wave's
unit tests; here the window shows them."""

import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop as desktop_module  # noqa: E402
from desktop import Desktop, Failure, VelnWindow, row  # noqa: E402

DESKTOP_ENTRY = "io.github.veln.veln.desktop"
RATE = 48000  # the host asks SDL for 16-bit mono at 48 kHz and takes no other
NAME_POPUP = "Enter the name of player,"


def human_prompt(name):
    """Row 23 asks name for a number and nothing is typed yet."""
    pattern = re.compile(r"\s*It's your turn, " + re.escape(name) + r"\. Which number do you choose\?\s*")
    return lambda screen: pattern.fullmatch(row(screen, 23)) is not None


def check(condition, message):
    if not condition:
        raise Failure(message)


# --- pixels ---

def shows_expected(window, index, compare):
    expected = window.expected(index)

    def matches():
        shot = window.screenshot()
        return any(compare(shot, picture) for picture in expected)
    # A screenshot of a loaded desktop (xwd, then convert) can take seconds:
    # the window has a generous while to be seen showing the image.
    window.desktop.wait_for(matches, "the window to show the renderer's image of key wait %d" % index, limit=30)


def same_pixels(shot, picture):
    return shot == picture


def rows_of(width, height, pixels):
    stride = width * 3
    return [pixels[y * stride:(y + 1) * stride] for y in range(height)]


def runs(rows):
    out = []
    for line in rows:
        if not out or out[-1] != line:
            out.append(line)
    return out


def stretched_4_3(shot, picture):
    """The 640x400 picture on the 4:3 monitor: 480 rows, each of the
    picture's rows shown once or twice, in order, none left out."""
    width, height, pixels = shot
    if (width, height) != (640, 480):
        return False
    shot_rows = rows_of(*shot)
    return runs(shot_rows) == runs(rows_of(*picture))


def scenario_pixels(program):
    """Square pixels: the window equals the renderer's image at the start
    and after a turn."""
    desktop = Desktop()
    window = None
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        start = window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        check(window.screenshot()[:2] == (640, 400), "the window is not 640x400 at scale 1")
        icon = desktop.run(["xprop", "-id", window.window, "_NET_WM_ICON"]).stdout.decode()
        check("Icon (64 x 64)" in icon, "the window has no 64x64 icon: " + icon[:80])
        shows_expected(window, start, same_pixels)
        window.type("Ann")
        window.keys("Return", "Return")
        shows_expected(window, window.wait_screen(human_prompt("Ann"), "Ann's first turn"), same_pixels)
        window.type("1")
        window.keys("Return")
        shows_expected(window, window.wait_screen(human_prompt("Ann"), "Ann's second turn"), same_pixels)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def centred(shot, picture):
    """The picture at scale 1 in the middle of a larger shot, all else black."""
    width, height, pixels = shot
    p_width, p_height, p_pixels = picture
    left, top = (width - p_width) // 2, (height - p_height) // 2
    if left <= 0 or top <= 0:
        return False
    rows = rows_of(*shot)
    inner = b"".join(line[left * 3:(left + p_width) * 3] for line in rows[top:top + p_height])
    outside = sum(line.count(0) for line in rows) - inner.count(0)
    return inner == p_pixels and outside == width * height * 3 - p_width * p_height * 3


def scenario_aspect(program):
    """By default the picture is on a 4:3 monitor: 640x480, its rows stretched."""
    desktop = Desktop()
    window = None
    try:
        window = VelnWindow(desktop, program, [], {"SDL_AUDIODRIVER": "dummy"})
        start = window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        shows_expected(window, start, stretched_4_3)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_looks(program):
    """Each adapter's look with square pixels: the window equals the
    renderer's image in that look, at the look's own size."""
    looks = [(["--cga"], (640, 400)), (["--monochrome"], (720, 350)), (["--colour-blind"], (640, 400)),
             (["--mono-styles"], (720, 350))]
    for options, size in looks:
        desktop = Desktop()
        window = None
        try:
            window = VelnWindow(desktop, program, ["--square-pixels"] + options, {"SDL_AUDIODRIVER": "dummy"})
            start = window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
            check(window.screenshot()[:2] == size, "%s: the window is not %dx%d at scale 1" % ((options[0],) + size))
            shows_expected(window, start, same_pixels)
        finally:
            if window is not None:
                window.kill()
            desktop.close()


# --- sound ---

def recording(path):
    """The samples recorded so far, read once."""
    with open(path, "rb") as f:
        data = f.read()
    return struct.unpack("<%dh" % (len(data) // 2), data[:len(data) // 2 * 2])


def bursts(path, samples=None):
    """The tones in a raw recording: (start ms, length ms, Hz), the pitch
    from the tone's edges: its start, then every change of sign."""
    if samples is None:
        samples = recording(path)
    gap = RATE // 100  # 10 ms of silence ends a tone
    out = []
    i = 0
    while i < len(samples):
        if samples[i] == 0:
            i += 1
            continue
        start = last = last_edge = i
        halves = 0
        j = i + 1
        while j < len(samples) and j - last < gap:
            if samples[j] != 0:
                if (samples[j] > 0) != (samples[last] > 0):
                    halves += 1
                    last_edge = j
                last = j
            j += 1
        seconds = (last_edge - start) / RATE
        out.append((start * 1000 / RATE, (last + 1 - start) * 1000 / RATE, halves / 2 / seconds if seconds else 0))
        i = j
    return out


def is_bell(tone):
    """A tone is a bell: 896 Hz for 200 ms."""
    _, length, hz = tone
    return abs(hz - 896) <= 10 and abs(length - 200) <= 10


def describe(tones):
    return ", ".join("%.0f Hz for %.1f ms at %.0f ms" % (hz, length, start) for start, length, hz in tones)


def recording_env(desktop):
    path = os.path.join(desktop.folder, "audio.raw")
    return path, {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


def wait_tones(desktop, path, count):
    """The tones once count of them have been recorded to their end (the
    recording, in real time, has gone 50 ms past the last)."""
    def done():
        # The tones and the recording's length from the same reading: the
        # file grows while it is read, so a later look at its size could
        # take a tone cut off by the reading for a whole one.
        samples = recording(path)
        tones = bursts(path, samples)
        if len(tones) < count:
            return None
        start, length, _ = tones[count - 1]
        return tones if len(samples) / RATE * 1000 > start + length + 50 else None
    return desktop.wait_for(done, "%d tones recorded" % count)


# --- keys ---

def scenario_editor(program):
    """The field editor's keys through the real X server, and its beep."""
    desktop = Desktop()
    path, env = recording_env(desktop)
    window = None
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], env)
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type("abcd")
        window.keys("Home")
        window.type("X")  # not the first key: inserted, "Xabcd"
        window.keys("End", "Left", "BackSpace")  # "Xabd", the cursor before d
        window.keys("Left", "Delete")  # "Xad"
        window.keys("Right", "F1", "Up")  # the last two do nothing, without a beep
        window.type("e")
        field = window.wait_screen(lambda s: any("Xade " in line for line in s), "the edited name \"Xade\"")
        text = "".join(window.screen(field))
        for wrong in ("Xabcd", "Xabd", "Xad ", "abcd"):
            check(wrong not in text, "the field shows %r" % wrong)
        check(bursts(path) == [], "a key beeped: " + describe(bursts(path)))
        window.keys("Return")
        held = cpu_wait_since(window)
        window.type("b" * 21)  # the field holds 20: the 21st beeps
        tones = wait_tones(desktop, path, 1)
        time.sleep(0.3)  # a second beep would have begun by now
        tones = bursts(path)
        held_back = held()
        check(len(tones) == 1, "expected one beep: " + describe(tones))
        _, length, hz = tones[0]
        check(abs(hz - 220) <= 2 and -10 <= length - 200 <= 10 + held_back,
              "the beep is not 220 Hz for 200 ms: %s (the program held back %.0f ms)" % (describe(tones), held_back))
        print("the beep: " + describe(tones))
        window.keys("Escape")  # ends the program at name entry, exit code 0, and the window closes
        code = window.wait_exit()
        check(code == 0, "exit code %d, expected 0" % code)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_repeat(program):
    """A held key repeats as the PC's keyboard does, after half a second and
    then 10.9 times a second, not at the X server's own pace."""
    desktop = Desktop()
    window = None
    letters = "abcdefghijklmnop"
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type(letters)
        typed = window.wait_screen(lambda s: any(letters in line for line in s), "the typed name")
        field_row = next(i for i, line in enumerate(window.screen(typed)) if letters in line)
        # Backspace held for 1.2 s: the press, then repeats at 500 ms + k x 91.7 ms: 9 in all.
        desktop.run(["xdotool", "keydown", "BackSpace", "sleep", "1.2", "keyup", "BackSpace"])
        time.sleep(0.5)
        left = re.search(r"a[b-p]*", window.screen(window.waits() - 1)[field_row])
        deleted = len(letters) - (len(left.group(0)) if left else 0)
        check(8 <= deleted <= 10, "holding Backspace for 1.2 s deleted %d characters, not 9" % deleted)
        print("holding Backspace for 1.2 s deleted %d characters" % deleted)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_game(program):
    """A whole game against the computer, with a "Dummy!" and its two bells,
    to the winner line and the play-again answer N. A second reply refused
    comes in one batch, as on a loaded machine."""
    desktop = Desktop()
    path, env = recording_env(desktop)
    window = None
    try:
        window = at_first_turn(desktop, program, env)
        held = cpu_wait_since(window)
        window.type("x")
        window.keys("Return")
        window.wait_shown(lambda s: "Dummy!" in row(s, 24), "\"Dummy!\"")
        tones = wait_tones(desktop, path, 2)
        # A bell asked for late, by a program held back by the machine's
        # load, sounds late and whole: the gap before it may grow as much.
        held_back = held()
        first, second = tones[0], tones[1]
        check(is_bell(first) and is_bell(second), "the bells are not two beeps of 896 Hz: " + describe(tones))
        check(-10 <= second[0] - first[0] - 250 <= 10 + held_back,
              "the bells are not 250 ms apart: %s (the program held back %.0f ms)" % (describe(tones), held_back))
        print("the bells: %s (the program held back %.0f ms)" % (describe(tones[:2]), held_back))

        over = lambda s: "The winner is" in row(s, 23)  # noqa: E731
        turn = human_prompt("Ann")
        window.wait_screen(turn, "Ann's turn after \"Dummy!\"")
        # Another reply refused, in one batch: the prompt it leaves is the
        # very screen it was typed at (the first "Dummy!" left its cells
        # black), and the wait there is a new one all the same.
        with window.stopped():
            window.type("x")
            window.keys("Return")
        screen = window.screen(window.wait_screen(turn, "Ann's turn after a refused reply typed at once"))
        number = 0
        while not over(screen):
            number += 1
            check(number <= 27, "the game did not end after every number was called")
            window.type(str(number))
            window.keys("Return")
            screen = window.screen(window.wait_screen(lambda s: turn(s) or over(s), "the next turn", limit=60))
        check(re.search(r"The winner is .*!", row(screen, 23)), "no winner line: " + row(screen, 23))
        window.keys("space")
        window.wait_screen(lambda s: "Play again" in "".join(s), "the play-again question")
        window.type("n")
        code = window.wait_exit()  # a normal end closes the window
        check(code == 0, "exit code %d, expected 0" % code)
        check("error" not in window.stderr().lower(), "standard error: " + window.stderr())
    finally:
        if window is not None:
            window.kill()
        desktop.close()


# --- ends ---

def scenario_close(program):
    """Alt+Enter toggles full screen; one click on the close button mid-game
    acts as Ctrl-Break: the program ends at once with 255, its exit report on
    standard error, and the window closes."""
    desktop = Desktop(window_manager=True)
    window = None
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type("Ann")
        window.keys("Return", "Return")
        turn = window.wait_screen(human_prompt("Ann"), "Ann's first turn")
        # Alt+Enter: full screen, the picture centred on black; and back.
        window.keys("alt+Return")
        shows_expected(window, turn, centred)
        check(window.screenshot()[:2] == (1024, 768), "Alt+Enter did not fill the screen")
        window.keys("alt+Return")
        desktop.wait_for(lambda: window.screenshot()[:2] == (640, 400), "the window back from full screen")
        window.close_button()
        closed = time.monotonic()
        code = window.wait_exit()
        took = time.monotonic() - closed
        check(code == 255, "exit code %d, expected 255" % code)
        check(took < 1.0, "the program ended %.2f s after one click on the close button" % took)
        check(window.stderr().splitlines() == ["User break 255: User break"],
              "standard error is not the exit report: %r" % window.stderr())
        print("one close: exit 255 after %.2f s" % took)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def at_first_turn(desktop, program, env=None):
    """veln-window (silent unless env says otherwise) at Ann's first turn."""
    window = VelnWindow(desktop, program, ["--square-pixels"], env or {"SDL_AUDIODRIVER": "dummy"})
    window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
    window.type("Ann")
    window.keys("Return", "Return")
    window.wait_screen(human_prompt("Ann"), "Ann's first turn")
    return window


def ends_as_break(window, cause, first_line=None):
    """After cause the program ended with 255, the exit report last on
    standard error, first_line (a pattern) before it where given."""
    code = window.wait_exit(limit=10)
    lines = window.stderr().splitlines()
    check(code == 255, "after %s: exit code %d, expected 255; standard error: %r" % (cause, code, lines))
    expected = 1 if first_line is None else 2
    check(len(lines) == expected and lines[-1] == "User break 255: User break"
          and (first_line is None or re.fullmatch(first_line, lines[0])),
          "after %s: standard error is %r" % (cause, lines))
    print("after %s: %r" % (cause, lines))


def scenario_display_lost(program):
    """The X server goes away under the game: it ends as Ctrl-Break, as the
    terminal game does when its terminal goes away."""
    desktop = Desktop()
    window = None
    try:
        window = at_first_turn(desktop, program)
        desktop.server.terminate()  # as at the end of a session; it leaves no socket or lock behind
        desktop.server.wait()
        ends_as_break(window, "the X server died",
                      r'veln-window: the connection to the display ":\d+" was lost\.')
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_window_destroyed(program):
    """Without a window manager another client destroys the window: the
    program ends as Ctrl-Break."""
    desktop = Desktop()
    window = None
    try:
        window = at_first_turn(desktop, program)
        desktop.run(["xdotool", "windowclose", window.window])
        ends_as_break(window, "xdotool windowclose", r"veln-window: another program destroyed the window\.")
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_signals(program):
    """SIGHUP and SIGQUIT act as Ctrl-Break, as in the terminal game."""
    for number in (signal.SIGHUP, signal.SIGQUIT):
        desktop = Desktop()
        window = None
        try:
            window = at_first_turn(desktop, program)
            window.process.send_signal(number)
            ends_as_break(window, signal.Signals(number).name)
        finally:
            if window is not None:
                window.kill()
            desktop.close()


class ScreenSaverInfo(ctypes.Structure):
    _fields_ = [("window", ctypes.c_ulong), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("event_mask", ctypes.c_ulong)]


class ScreenSaver:
    """The X server's screen saver through Xlib and libXss: its timeout set,
    and whether it is on."""
    ON = 1

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xss = ctypes.CDLL("libXss.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XSetScreenSaver.argtypes = [ctypes.c_void_p] + [ctypes.c_int] * 4
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ScreenSaverInfo)]
        self.display = self.x11.XOpenDisplay(display.encode())
        check(self.display, "cannot open the display " + display)

    def set_timeout(self, seconds):
        self.x11.XSetScreenSaver(self.display, seconds, 0, 1, 0)  # blank, no cycling
        self.x11.XFlush(self.display)

    def is_on(self):
        info = ScreenSaverInfo()
        self.xss.XScreenSaverQueryInfo(self.display, self.x11.XDefaultRootWindow(self.display), ctypes.byref(info))
        return info.state == self.ON

    def close(self):
        self.x11.XCloseDisplay(self.display)


def scenario_screen_saver(program):
    """While the game waits at a prompt the screen saver comes on (SDL's
    default suspends it), and the X server's idle time keeps growing for
    40 s (SDL's default resets it every so often), so that the screen lock
    comes on too."""
    desktop = Desktop()
    window = None
    saver = ScreenSaver(desktop.display)
    try:
        saver.set_timeout(2)
        window = at_first_turn(desktop, program)
        start = time.monotonic()
        desktop.wait_for(saver.is_on, "the screen saver to come on", limit=10)
        print("the screen saver came on %.1f s after the prompt" % (time.monotonic() - start))
        idle = int(desktop.run(["xprintidle"]).stdout)
        while time.monotonic() - start < 40:
            time.sleep(1)
            now = int(desktop.run(["xprintidle"]).stdout)
            check(now >= idle, "the X idle time went back from %d ms to %d ms after %.0f s"
                  % (idle, now, time.monotonic() - start))
            idle = now
        check(idle >= 39000, "the X idle time is %d ms after 40 s" % idle)
        check(window.process.poll() is None, "the game did not wait")
        print("X idle time after 40 s at the prompt: %d ms" % idle)
    finally:
        saver.close()
        if window is not None:
            window.kill()
        desktop.close()


def desktop_entry_field(name, field):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", name)
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(field + "="):
                return line.strip().split("=", 1)[1]
    raise Failure("%s has no %s" % (name, field))


def scenario_wm_class(program):
    """The window's WM_CLASS is the class the desktop entry names, so a
    desktop puts the window under the entry's name and icon."""
    desktop = Desktop()
    window = None
    try:
        window = VelnWindow(desktop, program, [], {"SDL_AUDIODRIVER": "dummy"})
        found = desktop.run(["xprop", "-id", window.window, "WM_CLASS"]).stdout.decode()
        match = re.fullmatch(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"\n', found)
        check(match, "no WM_CLASS: %r" % found)
        wanted = desktop_entry_field(DESKTOP_ENTRY, "StartupWMClass")
        check(match.group(2) == wanted, "WM_CLASS is %r, the desktop entry's StartupWMClass %r"
              % (match.groups(), wanted))
        print("WM_CLASS %s, StartupWMClass %s" % (match.group(2), wanted))
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_no_display(program):
    """A DISPLAY that names no reachable X server: the one line on standard
    error says which display and why, with nothing of SDL's or its drivers'
    (such as libwayland's XDG_RUNTIME_DIR complaint); exit code 2."""
    free = next(n for n in range(7919, 8919) if not os.path.exists("/tmp/.X11-unix/X%d" % n))
    cases = [
        (":%d" % free, r'veln-window: cannot open a window on the X display ":%d": no X server is running there\.'
         % free),
        ("garbage", r'veln-window: cannot open a window on the X display "garbage": '
         r'that is not an X display name such as :0\.'),
    ]
    for display, expected in cases:
        env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                                                                "SDL_VIDEODRIVER", "XAUTHORITY")}
        env["DISPLAY"] = display
        done = subprocess.run([program], env=env, stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        lines = done.stderr.decode(errors="replace").splitlines()
        check(done.returncode == 2, "DISPLAY=%s: exit code %d, expected 2" % (display, done.returncode))
        check(len(lines) == 1 and re.fullmatch(expected, lines[0]), "DISPLAY=%s: standard error %r" % (display, lines))
        print("DISPLAY=%s: %s" % (display, lines[0]))


def scenario_no_audio(program):
    """With no audio device the game plays on, silently, after one line on
    standard error; Ctrl-\\ ends it as Ctrl-Break."""
    desktop = Desktop()
    window = None
    try:
        window = at_first_turn(desktop, program, {"SDL_AUDIODRIVER": "alsa", "AUDIODEV": "veln-no-such-device"})
        window.type("x")
        window.keys("Return")
        window.wait_shown(lambda s: "Dummy!" in row(s, 24), "\"Dummy!\" without sound")
        window.wait_screen(human_prompt("Ann"), "Ann's turn again")
        window.keys("ctrl+backslash")
        code = window.wait_exit()
        check(code == 255, "exit code %d, expected 255" % code)
        lines = window.stderr().splitlines()
        check(len(lines) == 2 and "without sound" in lines[0] and lines[1] == "User break 255: User break",
              "standard error is not one line on the sound and the report: %r" % lines)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def hold_thread(tid, seconds):
    """Stops one thread of a child process for seconds while its other
    threads run on, as a loaded machine may hold one back: a thread that
    ptrace attaches to stops alone."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.ptrace.restype = ctypes.c_long
    libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p]
    seize, interrupt, detach, all_children = 0x4206, 0x4207, 17, 0x40000000
    if libc.ptrace(seize, tid, None, None) != 0:
        raise Failure("cannot hold the program's thread up: ptrace: " + os.strerror(ctypes.get_errno()))
    try:
        if libc.ptrace(interrupt, tid, None, None) != 0:
            raise Failure("cannot hold the program's thread up: ptrace: " + os.strerror(ctypes.get_errno()))
        os.waitpid(tid, all_children)
        time.sleep(seconds)
    finally:
        libc.ptrace(detach, tid, None, None)


def scenario_late_bell(program):
    """The two bells of a reply refused, with the program's main thread held
    up for 0.4 s once the first is heard, while its audio thread plays on:
    the second bell, asked for late, sounds whole. A loaded machine may let
    the program ask for it before the hold; those bells are on time, and
    another reply is refused."""
    desktop = Desktop()
    path, env = recording_env(desktop)
    window = None
    try:
        window = at_first_turn(desktop, program, env)
        turn = human_prompt("Ann")
        for _ in range(3):
            offset = len(recording(path))
            window.type("x")
            window.keys("Return")
            heard = desktop.wait_for(lambda: next((offset + i for i, sample in enumerate(recording(path)[offset:])
                                                   if sample != 0), None), "the first bell")
            hold_thread(window.process.pid, 0.4)
            desktop.wait_for(lambda: len(recording(path)) > heard + RATE, "a second recorded after the first bell")
            tones = bursts(path, recording(path)[offset:])
            check(len(tones) == 2 and all(is_bell(tone) for tone in tones),
                  "the bells are not two beeps of 896 Hz for 200 ms: " + describe(tones))
            late = tones[1][0] - tones[0][0] - 250
            window.wait_screen(turn, "Ann's turn after \"Dummy!\"")
            if late > 100:
                print("the bells, the second %.0f ms late: %s" % (late, describe(tones)))
                return
            print("held up too late, the bells on time: " + describe(tones))
        raise Failure("the program asked for its second bell before it was held up, three times")
    finally:
        if window is not None:
            window.kill()
        desktop.close()


# --- pacing ---

def waited_for_cpu_ms(pid):
    """How long the main thread of process pid has waited, ready to run,
    for a CPU: the time a loaded machine held it back."""
    with open("/proc/%d/schedstat" % pid) as f:
        return int(f.read().split()[1]) / 1e6


def cpu_wait_since(window):
    """How long, from now on, veln-window's main thread waits for a CPU: a
    function that tells it."""
    start = waited_for_cpu_ms(window.process.pid)
    return lambda: waited_for_cpu_ms(window.process.pid) - start


def blinks_for(window, index, what):
    """The window shows key wait index with the cursor blinking: its
    screenshots, taken one after another, are the renderer's images of it
    with the cursor shown and hidden, turn after turn. (The pace, 8 frames
    of the adapter a turn, is the pacing's unit test on its virtual clock.)"""
    expected = window.expected(index)
    shown, hidden = expected[0], expected[1]  # the text shown; the cursor shown, then hidden
    check(shown != hidden, "%s: the screen shows no cursor to blink" % what)
    turns, last, shots = 0, None, 0
    end = time.monotonic() + 10
    while turns < 4 and time.monotonic() < end:
        shot = window.screenshot()
        shots += 1
        phase = "shown" if shot == shown else "hidden" if shot == hidden else None
        check(phase is not None or shot[:2] != shown[:2], "%s: the window shows neither phase of the cursor" % what)
        if phase is not None and last is not None and phase != last:
            turns += 1
        last = phase or last
    check(turns >= 4, "%s: the cursor turned %d times in %d screenshots over 10 s" % (what, turns, shots))
    print("%s: the cursor turned %d times in %d screenshots" % (what, turns, shots))


def scenario_blink(program):
    """The cursor blinks in the window from the first frame on: at the name
    pop-up and at the move prompt."""
    desktop = Desktop()
    window = None
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        blinks_for(window, window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up"), "the name pop-up")
        window.type("Ann")
        window.keys("Return", "Return")
        blinks_for(window, window.wait_screen(human_prompt("Ann"), "Ann's first turn"), "the move prompt")
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_fast_typing(program):
    """Keys typed 1 ms apart all arrive, in order, doubled letters too (X
    reports a quick second press as a repeat): 20 fill a name field, 100
    are echoed at the move prompt."""
    desktop = Desktop()
    window = None
    name = "aabbccddeeffgghhiijj"
    reply = "1122334455" * 10
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        desktop.run(["xdotool", "type", "--delay", "1", name])
        window.wait_screen(lambda s: any(name in line for line in s), "the name typed 1 ms apart")
        window.keys(*["BackSpace"] * 17, "Return", "Return")  # a short name leaves room for the reply
        window.wait_screen(human_prompt(name[:3]), "the first turn")
        desktop.run(["xdotool", "type", "--delay", "1", reply])
        echoed = lambda s: reply in (row(s, 23) + row(s, 24)).replace(" ", "")  # noqa: E731
        desktop.wait_for(lambda: echoed(window.screen(window.waits() - 1)) or None,
                         "the 100 digits typed 1 ms apart, echoed", limit=20)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_tones(program):
    """Tones last their machine time exactly, however the host wakes: the
    field editor's beep is 220 Hz for 200 ms, and four keys refused in a
    row sound as one tone of 800 ms. A tone's end asked for late, by a
    program that a loaded machine held back, sounds late."""
    desktop = Desktop()
    path, env = recording_env(desktop)
    window = None
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], env)
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type("abcdefghijklmnopqrst")  # the field is full
        held = cpu_wait_since(window)
        window.type("b")
        _, length, hz = wait_tones(desktop, path, 1)[0]
        held_back = held()
        check(abs(hz - 220) <= 2 and -2 <= length - 200 <= 2 + held_back,
              "the beep is not 220 Hz for 200 ms: %.1f Hz for %.1f ms (the program held back %.0f ms)"
              % (hz, length, held_back))
        held = cpu_wait_since(window)
        desktop.run(["xdotool", "type", "--delay", "60", "bbbb"])
        tones = wait_tones(desktop, path, 2)
        held_back = held()
        _, length, hz = tones[1]
        check(-10 <= length - 800 <= 10 + held_back,
              "four refused keys: %s (the program held back %.0f ms)" % (describe(tones[1:]), held_back))
        print("the beep: " + describe(tones[:1]) + "; four refused keys: " + describe(tones[1:2]))
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def scenario_held_key(program):
    """A key held for 10 s on a full name field leaves no longer a backlog
    than the PC's 15-key buffer would: the move prompt within 4 s of the
    release and two Enters."""
    desktop = Desktop()
    window = None
    name = "abcdefghijklmnopqrst"
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], {"SDL_AUDIODRIVER": "dummy"})
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type(name)
        window.wait_screen(lambda s: any(name in line for line in s), "the full name field")
        desktop.run(["xdotool", "keydown", "b", "sleep", "10", "keyup", "b"])
        released = time.monotonic_ns()
        window.keys("Return", "Return")
        shown = window.shown_at(window.wait_screen(lambda s: "It's your turn" in row(s, 23), "the move prompt"))
        took = (shown - released) / 1e9
        check(took <= 4, "the move prompt came %.2f s after the release" % took)
        print("the move prompt came %.2f s after the release" % took)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def beeps_after_release(program, press):
    """On a full name field, press(window) holds a key or pastes; the beeps
    of the keys refused end within 4 s of the release (and of the
    program's wait for a CPU since), and two Enters then bring the move
    prompt as soon."""
    desktop = Desktop()
    path, env = recording_env(desktop)
    window = None
    name = "abcdefghijklmnopqrst"
    try:
        window = VelnWindow(desktop, program, ["--square-pixels"], env)
        window.wait_screen(lambda s: NAME_POPUP in row(s, 5), "the name pop-up")
        window.type(name)
        window.wait_screen(lambda s: any(name in line for line in s), "the full name field")
        press(window)
        released_at = len(recording(path))  # the recording runs in real time
        released = time.monotonic_ns()
        held = cpu_wait_since(window)
        window.keys("Return", "Return")
        shown = window.shown_at(window.wait_screen(lambda s: "It's your turn" in row(s, 23), "the move prompt"))
        time.sleep(0.3)  # the recording passes the prompt
        held_back = held()
        tones = bursts(path)
        ends = [(start + length) / 1000 - released_at / RATE for start, length, _ in tones]
        beeping = max([0.0] + ends)
        took = (shown - released) / 1e9
        print("the beeps ended %.2f s after the release, the move prompt came %.2f s after it (the program held "
              "back %.0f ms)" % (beeping, took, held_back))
        check(beeping <= 4 + held_back / 1000, "the beeps ended %.2f s after the release" % beeping)
        check(took <= 4 + held_back / 1000, "the move prompt came %.2f s after the release" % took)
    finally:
        if window is not None:
            window.kill()
        desktop.close()


def held_in_batches(hold_s, seconds=8.0):
    """Holds b for seconds, the program's thread held up for hold_s at a
    time, so that the repeats that fell due meanwhile come in one batch."""
    def press(window):
        window.desktop.run(["xdotool", "keydown", "b"])
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            hold_thread(window.process.pid, hold_s)
            time.sleep(0.01)
        window.desktop.run(["xdotool", "keyup", "b"])
    return press


def scenario_held_key_two(program):
    """A held key whose repeats come two to a batch (the program held up
    0.2 s at a time, for 20 s) leaves no longer a backlog than the PC's
    buffer."""
    beeps_after_release(program, held_in_batches(0.2, seconds=20.0))


def scenario_held_key_three(program):
    """The same, three repeats to a batch (held up 0.3 s at a time)."""
    beeps_after_release(program, held_in_batches(0.3))


def scenario_held_key_held_back(program):
    """The same, the program held up 5 s while the key is down: the repeats
    missed meanwhile are no more than the PC's buffer keeps."""
    beeps_after_release(program, held_in_batches(5.0, seconds=5.5))


PASTE = ("pack my box with five dozen liquor jugs, " * 2)[:80]


def scenario_paste(program):
    """80 characters typed as fast as the X server takes them, as a paste
    tool types, on a full name field: the beeps end within 4 s."""
    beeps_after_release(program, lambda window: window.desktop.run(["xdotool", "type", "--delay", "0", PASTE]))


SCENARIOS = {
    "pixels": scenario_pixels,
    "aspect": scenario_aspect,
    "looks": scenario_looks,
    "editor": scenario_editor,
    "repeat": scenario_repeat,
    "game": scenario_game,
    "late_bell": scenario_late_bell,
    "close": scenario_close,
    "no_audio": scenario_no_audio,
    "display_lost": scenario_display_lost,
    "window_destroyed": scenario_window_destroyed,
    "signals": scenario_signals,
    "screen_saver": scenario_screen_saver,
    "wm_class": scenario_wm_class,
    "no_display": scenario_no_display,
    "blink": scenario_blink,
    "fast_typing": scenario_fast_typing,
    "tones": scenario_tones,
    "held_key": scenario_held_key,
    "held_key_two": scenario_held_key_two,
    "held_key_three": scenario_held_key_three,
    "held_key_held_back": scenario_held_key_held_back,
    "paste": scenario_paste,
}


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(SCENARIOS))
        return 0
    if len(sys.argv) != 4 or sys.argv[2] not in SCENARIOS:
        print("usage: window_e2e.py VELN_WINDOW {%s} WINDOW_SCREEN_IMAGES, or --list" % "|".join(SCENARIOS),
              file=sys.stderr)
        return 2
    program, scenario = sys.argv[1], sys.argv[2]
    desktop_module.SCREEN_IMAGES = os.path.abspath(sys.argv[3])
    # A scenario that overruns VELN_TEST_DEADLINE fails as any other
    # failure does, its evidence kept, before CTest's timeout would kill it.
    deadline = int(os.environ.get("VELN_TEST_DEADLINE", "0"))
    if os.environ.get("VELN_TEST_KEEP"):  # what an earlier failure kept
        shutil.rmtree(os.environ["VELN_TEST_KEEP"], ignore_errors=True)

    def overrun(*_):
        raise Failure("still running after %d s" % deadline)
    signal.signal(signal.SIGALRM, overrun)
    signal.alarm(deadline)
    try:
        SCENARIOS[scenario](os.path.abspath(program))
    except Failure as failure:
        print("FAIL %s: %s" % (scenario, failure))
        return 1
    finally:
        signal.alarm(0)
    print("ok %s" % scenario)
    return 0


if __name__ == "__main__":
    sys.exit(main())
