# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Debian's RetroArch running veln_libretro.so on an Xvfb desktop of its
own: the start screen in the screenshot RetroArch takes after a number of
frames, keys typed through the X server (game focus on) that deal the
boards, and two RetroArch instances in netplay on this machine, one
player's keys typed at each, that show the same deal.

    python3 retroarch_test.py build/test/veln_libretro.so start_screen"""

import os
import shutil
import socket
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


# Netplay keeps each side's key states the same, not the keyboard callback:
# the ports are set to the keyboard (a core's remap file holds that), and
# RetroArch allows netplay only to a core whose information file, beside
# it in the folders it scans, says its states are deterministic.
NETPLAY_CONFIG = """libretro_directory = "{folder}/cores"
libretro_info_path = "{folder}/info"
netplay_start_as_spectator = "false"
"""
NETPLAY_REMAP = 'input_libretro_device_p1 = "3"\ninput_libretro_device_p2 = "3"\n'


class RetroArch:
    def __init__(self, desktop, core, frames, netplay=None):
        self.desktop = desktop
        home = os.path.join(desktop.folder, "home")
        os.makedirs(home, exist_ok=True)
        config = os.path.join(desktop.folder, "retroarch.cfg")
        with open(config, "w") as f:
            f.write(CONFIG)
            if netplay is not None:
                f.write(NETPLAY_CONFIG.format(folder=desktop.folder))
        if netplay is not None:
            for folder, source in (("cores", core), ("info", os.path.join(os.path.dirname(core), "veln_libretro.info"))):
                os.makedirs(os.path.join(desktop.folder, folder), exist_ok=True)
                shutil.copy(source, os.path.join(desktop.folder, folder))
            core = os.path.join(desktop.folder, "cores", os.path.basename(core))
            remaps = os.path.join(home, ".config", "retroarch", "config", "remaps", "Veln")
            os.makedirs(remaps, exist_ok=True)
            with open(os.path.join(remaps, "Veln.rmp"), "w") as f:
                f.write(NETPLAY_REMAP)
        self.shot = os.path.join(desktop.folder, "frames.png")
        self.log = open(os.path.join(desktop.folder, "retroarch.log"), "wb")
        # A session bus of its own: RetroArch asks the bus for GameMode, and aborts without one.
        env = dict(desktop.env, HOME=home, XDG_RUNTIME_DIR=home)
        self.log_path = os.path.join(desktop.folder, "retroarch.log")
        self.process = subprocess.Popen(
            ["dbus-run-session", "--", "retroarch", "--verbose", "--appendconfig", config, "-L", core,
             "--max-frames=%d" % frames, "--max-frames-ss", "--max-frames-ss-path=" + self.shot, *(netplay or [])],
            env=env, stdout=self.log, stderr=subprocess.STDOUT)

    def logged(self, text):
        with open(self.log_path, errors="replace") as f:
            return text in f.read()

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


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def netplay_one_game(core):
    """Ann types her name at the host, Bob his at the client, the host ends
    the names: both sides show the same deal with both names."""
    port = str(free_port())
    desktops = [Desktop(screen="1600x1200x24"), Desktop(screen="1600x1200x24")]
    sides = []
    try:
        sides.append(RetroArch(desktops[0], core, 100000, ["-H", "--port", port]))
        host = sides[0].window()
        sides[0].wait_screen(host, shows_name_entry, "the host's name entry")
        sides.append(RetroArch(desktops[1], core, 100000, ["-C", "127.0.0.1", "--port", port]))
        client = sides[1].window()
        desktops[1].wait_for(lambda: sides[1].logged("joined as player 2"), "the client to join", limit=60)
        sides[1].wait_screen(client, shows_name_entry, "the client's name entry")
        # Each key is held for 150 ms: the core reads the key states once a
        # frame, and a loaded machine may be slow with its frames.
        for side, window, keys in ((0, host, "Ann"), (1, client, "Bob"), (0, host, "")):
            desktops[side].run(["xdotool", "windowfocus", "--sync", window])
            if keys:
                desktops[side].run(["xdotool", "type", "--delay", "300", "--window", window, keys])
            desktops[side].run(["xdotool", "key", "--delay", "300", "--window", window, "Return"])
            time.sleep(2.0)  # the keys cross to the other side before the next
        pictures = []
        for side, window in ((0, host), (1, client)):
            pictures.append(sides[side].wait_screen(
                window, lambda p: (share(p, GREEN, 0.30, 0.30, 0.70, 0.42) < 0.05 and
                                   share(p, CYAN, 0.05, 0.88, 0.65, 0.92) > 0.05 and p), "the deal on side %d" % side))
        # The field, the names and the counts, above the prompt and its blinking cursor.
        width, height, _ = pictures[0]
        field = [p[2][:int(0.86 * height) * width * 3] for p in pictures]
        if pictures[0][:2] != pictures[1][:2] or field[0] != field[1]:
            raise Failure("the host and the client show different fields")
        if share(pictures[0], lambda r, g, b: r > 150 and g < 60 and b < 60, 0.07, 0.76, 0.12, 0.79) < 0.01:
            raise Failure("no second player's name on the field")
        if sides[0].logged("desync") or sides[1].logged("desync"):
            raise Failure("RetroArch reports a desync")
        print("netplay: both sides show the same deal at %dx%d" % pictures[0][:2])
    finally:
        for side in sides:
            side.kill()
        for desktop in desktops:
            desktop.close()


SCENARIOS = {"start_screen": start_screen, "keys_deal_the_boards": keys_deal_the_boards,
             "netplay_one_game": netplay_one_game}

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
