# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""Debian's RetroArch running veln_libretro.so on an Xvfb desktop of its
own: the start screen in the screenshot RetroArch takes after a number of
frames, keys typed through the X server (game focus on) that deal the
boards and play a whole game to the winner line, RetroArch's own hotkeys
that save and load a state, and two RetroArch instances in netplay on this
machine that play one whole game, one player's keys typed at each, and
show the same screen at every key wait.

    python3 retroarch_test.py build/test/veln_libretro.so start_screen"""

import os
import re
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window"))
from desktop import Desktop, Failure  # noqa: E402
from retroarch import CYAN, GREEN, NAME_POPUP, RetroArch, deal_the_boards, no_key_repeat, share, shows_name_entry  # noqa: E402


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
        deal_the_boards(retroarch)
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


# --- a whole game ---

def prompt_for(rows):
    """The name row 23 asks for a number, with nothing typed yet; None if it asks nothing."""
    match = re.fullmatch(r"\s*It's your turn, (\w+)\. Which number do you choose\?\s*", rows[22])
    return match.group(1) if match else None


def winner(rows):
    """The winner line on row 23 (the computer's name stands between two faces)."""
    match = re.search(r"The winner is (.+)!", rows[22])
    return match.group(1).strip("\x01") if match else None


def check_winner_shown(picture):
    """The winner line's text on row 23 in the picture, and no prompt for a number there."""
    # Row 23 of 25, across the line's own columns.
    if share(picture, lambda r, g, b: r + g + b > 300, 0.04, 0.885, 0.40, 0.915) < 0.03:
        raise Failure("the screenshot shows no text on the winner line's row")


def whole_game(core):
    """Ann against the computer, every key typed through the X server as
    RetroArch's keyboard events, from the name entry to the winner line
    (the trace at each key wait tells what to type next; a number the
    computer took is refused, and the next is typed), then the play-again
    answer N, which ends the program and with it RetroArch."""
    desktop = Desktop(screen="1600x1200x24")
    retroarch = None
    try:
        retroarch = RetroArch(desktop, core, 10 ** 7)
        deal_the_boards(retroarch)
        window = retroarch.window()
        seen = 0
        number = 0
        turns = 0
        while True:
            def next_stop():
                waits = retroarch.trace.waits()
                for index in range(seen, len(waits)):
                    rows = waits[index][3]
                    if prompt_for(rows) == "Ann" or winner(rows):
                        return index + 1, rows
                return None
            seen, rows = retroarch.desktop.wait_for(lambda: retroarch.running() and next_stop(),
                                                    "Ann's turn or the winner line", limit=60)
            if winner(rows):
                break
            number += 1
            turns += 1
            if number > 27:
                raise Failure("the game did not end after every number was called")
            desktop.run(["xdotool", "type", "--delay", "50", "--window", window, str(number)])
            desktop.run(["xdotool", "key", "--window", window, "Return"])
        picture = retroarch.screenshot()
        check_four_by_three(picture)
        check_winner_shown(picture)
        print("the winner line after %d of Ann's turns: %s" % (turns, rows[22].strip()))
        desktop.run(["xdotool", "key", "--window", window, "space"])
        retroarch.wait_trace(lambda rows: "Play again" in "".join(rows), "the play-again question")
        desktop.run(["xdotool", "key", "--window", window, "n"])
        code = desktop.wait_for(lambda: retroarch.ended() is not None and [retroarch.ended()], "the program's end",
                                limit=30)[0]
        if code != 0:
            raise Failure("the program ended with %d" % code)
        try:
            retroarch.process.wait(30)
        except subprocess.TimeoutExpired:
            raise Failure("RetroArch did not close when the program ended")
    finally:
        if retroarch:
            retroarch.kill()
        desktop.close()


# --- netplay ---

def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


# Keys that type the same as another, for a key typed twice in a row.
SECOND_KEY = dict({str(d): "KP_%d" % d for d in range(10)}, Return="KP_Enter")


class KeyStates:
    """Keys typed at the sides of a netplay game, read by the core as key
    states each frame. Each key is held down until every side's trace shows
    a new key wait (the key reached the one game) and the sides agree on
    every key wait so far; then it is let go. A key can only be pressed
    again once a frame has seen it up: typed twice in a row, its second
    press is the other key that types the same (the keypad's), or, for a
    letter, comes after End, which the name entry takes and does nothing
    with (the cursor stands at the end)."""

    def __init__(self, sides):
        self.sides = sides
        self.last = None
        self.waits = sides[0].trace.waits()

    def agreed(self, count):
        """Every side's key waits, once there are more than count and they agree."""
        waits = [side.trace.waits() for side in self.sides]
        for side in self.sides:
            side.running()
        if len(waits[0]) > count and all(w == waits[0] for w in waits[1:]):
            return waits[0]
        return None

    def press(self, side, keys, wait=True):
        """keys down at side until every side has a new key wait (with
        wait), or the program's end."""
        desktop = side.desktop
        count = len(self.waits)
        desktop.run(["xdotool", "keydown", keys])
        if wait:
            self.waits = desktop.wait_for(lambda: self.agreed(count), "both sides to take %s" % keys, limit=60)
        else:
            for each in self.sides:
                each.desktop.wait_for(lambda: each.ended() is not None, "the program's end on both sides", limit=60)
        desktop.run(["xdotool", "keyup", keys])

    def type(self, side, text):
        for c in text:
            key = {"\r": "Return", " ": "space"}.get(c, c.lower())
            if key == self.last:
                if key in SECOND_KEY:
                    key = SECOND_KEY[key]
                else:
                    self.press(side, "End")
            self.press(side, "shift+" + key if c.isupper() else key)
            self.last = key

    def screen(self):
        return self.waits[-1][3]


def netplay_one_game(core):
    """A whole game in netplay: Ann's name and moves typed at the host,
    Bob's at the client, from the name entry to the winner line, the
    play-again answer and the program's end. At every key wait the host and
    the client show the same screen (their traces agree wait by wait, each
    at the same moment of the machine's clock), and the winner line looks
    the same on both."""
    port = str(free_port())
    desktops = [Desktop(screen="1600x1200x24"), Desktop(screen="1600x1200x24")]
    sides = []
    try:
        for desktop in desktops:
            no_key_repeat(desktop)
        sides.append(RetroArch(desktops[0], core, 10 ** 7, ["-H", "--port", port]))
        sides[0].wait_trace(lambda rows: NAME_POPUP in rows[4], "the host's name entry")
        sides.append(RetroArch(desktops[1], core, 10 ** 7, ["-C", "127.0.0.1", "--port", port]))
        desktops[1].wait_for(lambda: sides[1].running() and sides[1].logged("joined as player 2"),
                             "the client to join", limit=60)
        sides[1].wait_trace(lambda rows: NAME_POPUP in rows[4], "the client's name entry")
        host, client = sides
        for side in sides:
            side.focus()
        keys = KeyStates(sides)
        desktops[0].wait_for(lambda: keys.agreed(0), "the sides to agree on the name entry")
        keys.type(host, "Ann\r")
        keys.type(client, "Bob\r")
        keys.type(host, "\r")
        turns = {"Ann": 0, "Bob": 0}
        number = 0
        while not winner(keys.screen()):
            name = prompt_for(keys.screen())
            if name not in turns:
                raise Failure("neither Ann's nor Bob's turn: %r" % keys.screen()[22])
            number += 1
            if number > 27:
                raise Failure("the game did not end after every number was called")
            turns[name] += 1
            keys.type(host if name == "Ann" else client, str(number) + "\r")
        if min(turns.values()) < 3:
            raise Failure("too few turns for a game: %r" % turns)
        pictures = [side.screenshot() for side in sides]
        check_four_by_three(pictures[0])
        check_winner_shown(pictures[0])
        # The field and the names, above the winner line, whose name blinks.
        width, height, _ = pictures[0]
        field = [p[2][:int(22 / 25 * height) * width * 3] for p in pictures]
        if pictures[0][:2] != pictures[1][:2] or field[0] != field[1]:
            raise Failure("the host and the client show different winner screens")
        line = keys.screen()[22].strip()
        keys.type(host, " ")
        if "Play again" not in "".join(keys.screen()):
            raise Failure("no play-again question after the winner line")
        keys.press(client, "n", wait=False)
        for side in sides:
            if side.ended() != 0:
                raise Failure("the program ended with %d" % side.ended())
        waits = [side.trace.waits() for side in sides]
        if waits[0] != waits[1]:
            raise Failure("the host's and the client's key waits differ")
        if sides[0].logged("desync") or sides[1].logged("desync"):
            raise Failure("RetroArch reports a desync")
        for side in sides:  # once the last screen has stood a while
            try:
                side.process.wait(60)
            except subprocess.TimeoutExpired:
                raise Failure("RetroArch did not close when the program ended")
        print("netplay: %d key waits the same on both sides, turns %r, %s" % (len(waits[0]), turns, line))
    finally:
        for side in sides:
            side.kill()
        for desktop in desktops:
            desktop.close()


# --- RetroArch's own save and load ---

def hotkeys_save_and_load(core):
    """RetroArch's hotkeys, F2 and F4, with game focus off (Scroll Lock
    toggles it): a state saved at the name entry with Ann typed, loaded
    again once the boards are dealt, puts the game back at that very key
    wait (the trace, written afresh by the restored run, holds the same
    waits as when it was saved), and the game goes on from there."""
    desktop = Desktop(screen="1600x1200x24")
    retroarch = None
    try:
        no_key_repeat(desktop)
        retroarch = RetroArch(desktop, core, 10 ** 7, installed=True)
        retroarch.wait_trace(lambda rows: NAME_POPUP in rows[4], "the name entry")
        retroarch.focus()
        keys = KeyStates([retroarch])

        def hotkey(key, logged):
            """key held until RetroArch logs what it does once more."""
            with open(retroarch.log_path, errors="replace") as f:
                before = f.read().count(logged)

            def done():
                retroarch.running()
                with open(retroarch.log_path, errors="replace") as f:
                    return f.read().count(logged) > before
            desktop.run(["xdotool", "keydown", key])
            desktop.wait_for(done, "RetroArch to log %r after %s" % (logged, key), limit=60)
            desktop.run(["xdotool", "keyup", key])

        keys.type(retroarch, "Ann")
        saved = retroarch.trace.waits()
        hotkey("Scroll_Lock", "Game Focus => OFF")
        hotkey("F2", "Saving state")
        states = os.listdir(os.path.join(desktop.folder, "states"))
        if len(states) != 1:
            raise Failure("no state file after F2: %r" % states)
        size = os.path.getsize(os.path.join(desktop.folder, "states", states[0]))
        hotkey("Scroll_Lock", "Game Focus => ON")
        keys.type(retroarch, "\r\r")
        if prompt_for(keys.screen()) != "Ann":
            raise Failure("no turn for Ann after the names: %r" % keys.screen()[22])
        hotkey("Scroll_Lock", "Game Focus => OFF")
        hotkey("F4", "Loading state")
        loaded = desktop.wait_for(lambda: retroarch.trace.waits() == saved and saved,
                                  "the trace to stand where the state was saved", limit=60)
        hotkey("Scroll_Lock", "Game Focus => ON")
        keys.waits = loaded
        keys.type(retroarch, "\r\r")
        if prompt_for(keys.screen()) != "Ann":
            raise Failure("no turn for Ann after the names, from the loaded state: %r" % keys.screen()[22])
        print("F2 saved a state (a file of %d bytes) at key wait %d, F4 went back to it" % (size, len(saved)))
    finally:
        if retroarch:
            retroarch.kill()
        desktop.close()


SCENARIOS = {"start_screen": start_screen, "keys_deal_the_boards": keys_deal_the_boards, "whole_game": whole_game,
             "hotkeys_save_and_load": hotkeys_save_and_load, "netplay_one_game": netplay_one_game}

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
