"""Debian's RetroArch running veln_libretro.so on an Xvfb desktop of its
own: the start screen in the screenshot RetroArch takes after a number of
frames, and keys typed through the X server (game focus on) that deal the
boards.

    python3 retroarch_test.py build/test/veln_libretro.so start_screen"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from desktop import Desktop, Failure, read_ppm  # noqa: E402

# RetroArch as a player starts it, less what a test cannot use: OpenGL on
# llvmpipe, no audio device, no notifications over the picture, frames at
# the core's own rate (Xvfb has no vertical sync to keep to), and the
# keyboard to the game as soon as the core asks for keys.
CONFIG = """video_driver = "gl"
audio_driver = "null"
input_auto_game_focus = "1"
video_fullscreen = "false"
menu_enable_widgets = "false"
vrr_runloop_enable = "true"
config_save_on_exit = "false"
gamemode_enable = "false"
"""

GREEN = lambda r, g, b: g > 150 and r < 60 and b < 60  # noqa: E731  the name popup's green
CYAN = lambda r, g, b: r < 80 and g > 120 and b > 120  # noqa: E731  the turn prompt's text
YELLOW = lambda r, g, b: r > 200 and g > 200 and b < 120  # noqa: E731  the title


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


class RetroArch:
    def __init__(self, desktop, core, frames):
        self.desktop = desktop
        home = os.path.join(desktop.folder, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(desktop.folder, "retroarch.cfg")
        with open(config, "w") as f:
            f.write(CONFIG)
        self.shot = os.path.join(desktop.folder, "frames.png")
        self.log = open(os.path.join(desktop.folder, "retroarch.log"), "wb")
        # A session bus of its own: RetroArch asks the bus for GameMode, and aborts without one.
        env = dict(desktop.env, HOME=home, XDG_RUNTIME_DIR=home)
        self.process = subprocess.Popen(
            ["dbus-run-session", "--", "retroarch", "--appendconfig", config, "-L", core,
             "--max-frames=%d" % frames, "--max-frames-ss", "--max-frames-ss-path=" + self.shot],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def window(self):
        found = self.desktop.wait_for(
            lambda: self.desktop.run(["xdotool", "search", "--onlyvisible", "--class", "retroarch"],
                                     check=False).stdout.split(), "RetroArch's window", limit=60)
        return found[0].decode()

    def wait_screen(self, window, test, what, limit=60.0):
        return self.desktop.wait_for(lambda: test(self.desktop.screenshot(window)), what, limit=limit)

    def wait_end(self, limit=90.0):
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


def shows_name_entry(picture):
    return share(picture, GREEN, 0.30, 0.30, 0.70, 0.42) > 0.6 and share(picture, YELLOW, 0.38, 0.0, 0.58, 0.03) > 0.02


def check_four_by_three(picture):
    width, height, _ = picture
    if abs(width / height - 4 / 3) > 0.005:
        raise Failure("the picture is %dx%d, not 4:3" % (width, height))


def start_screen(core):
    desktop = Desktop(screen="1600x1200x24")
    retroarch = None
    try:
        retroarch = RetroArch(desktop, core, 180)
        picture = retroarch.wait_end()
        check_four_by_three(picture)
        if not shows_name_entry(picture):
            raise Failure("the screenshot after 180 frames shows no start screen")
        print("start screen at %dx%d" % picture[:2])
    finally:
        if retroarch:
            retroarch.kill()
        desktop.close()


def keys_deal_the_boards(core):
    desktop = Desktop(screen="1600x1200x24")
    retroarch = None
    try:
        # Frames enough for a loaded machine to reach the prompt and take the keys.
        retroarch = RetroArch(desktop, core, 1200)
        window = retroarch.window()
        retroarch.wait_screen(window, shows_name_entry, "the name entry")
        desktop.run(["xdotool", "windowfocus", "--sync", window])
        desktop.run(["xdotool", "type", "--delay", "100", "--window", window, "Ann"])
        desktop.run(["xdotool", "key", "--delay", "200", "--window", window, "Return", "Return"])
        picture = retroarch.wait_end()
        check_four_by_three(picture)
        if share(picture, GREEN, 0.30, 0.30, 0.70, 0.42) > 0.05:
            raise Failure("the name entry still shows after Ann, Enter, Enter")
        if share(picture, CYAN, 0.05, 0.88, 0.65, 0.92) < 0.05:
            raise Failure("no turn prompt under the boards")
        if share(picture, CYAN, 0.07, 0.10, 0.18, 0.33) < 0.02:
            raise Failure("the first board holds no numbers")
        print("boards dealt at %dx%d" % picture[:2])
    finally:
        if retroarch:
            retroarch.kill()
        desktop.close()


SCENARIOS = {"start_screen": start_screen, "keys_deal_the_boards": keys_deal_the_boards}

if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit("usage: retroarch_test.py CORE.so " + "|".join(SCENARIOS))
    started = time.monotonic()
    try:
        SCENARIOS[sys.argv[2]](os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print("FAILED: %s" % failure)
        sys.exit(1)
    print("passed in %.1f s" % (time.monotonic() - started))
