#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 the Veln developers
#
# SPDX-License-Identifier: MIT

"""End-to-end tests of the built veln on a pty at 80x25 (ptydriver.py).

    veln_e2e.py PATH-TO-VELN SCENARIO
    veln_e2e.py --list

Each scenario starts veln as a shell with job control would, types, reads
the screen (text, colours and attributes), and checks the exit code and
that the terminal's mode is the same before and after. Waits are for
events (a text shown, veln waiting for a key) with generous limits.
"""
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

try:
    import ptydriver
    from ptydriver import COLOUR, Veln, prompt_of
except ImportError as error:  # the scenarios can still be listed
    MISSING = error
else:
    MISSING = None

COMPUTER = "\u263aComputer\u263a"
SCENARIOS = {}


def scenario(function):
    SCENARIOS[function.__name__] = function
    return function


def check(veln, condition, message):
    if not condition:
        veln.fail(message)


def start(path, **options):
    return Veln(path, shell=True, **options)


def expect_exit(veln, expected):
    """veln ended with expected and left the terminal's mode as it found it."""
    code = veln.wait_exit()
    check(veln, code is not None, "veln did not end within 30 s")
    check(veln, code == expected, f"exit code {code}, expected {expected}")
    check(veln, veln.mode_after() == veln.mode_before,
          f"the terminal's mode differs: {veln.mode_before} / {veln.mode_after()}")


def enter_names(veln, second=""):
    """Ann, and second (none: the computer), up to Ann's first move prompt."""
    veln.wait_for_text("Enter the name of player,")
    veln.wait_for_key_wait()
    veln.type("Ann\r")
    veln.wait_for_key_wait()
    if second:
        veln.type(second + "\r")
        veln.wait_for_key_wait()
    veln.type("\r")
    veln.wait_for_text("It's your turn, Ann.")


def cell_text(veln, row, first, last):
    return "".join(c.data for c in veln.screen.cells(row)[first:last])


def board_one_first_cell(veln):
    """The number on board 1's first cell, with the blank before a one-digit
    one (both are painted): the text and its columns."""
    return cell_text(veln, 4, 6, 8), (6, 8)


@scenario
def title_and_popup(path):
    veln = start(path, after="shell$ ")
    veln.wait_for_text("Veln - Vers 1.0")
    check(veln, "Pemal Software Services" in veln.screen.line(1), f"title row: {veln.screen.line(1)}")
    veln.wait_for_text("Enter the name of player,")
    veln.wait_for_text("Hit enter after last name is entered.")
    # Yellow "Veln" and brown "-" in the CGA colours' nearest xterm entries.
    title = veln.screen.cells(1)
    at = veln.screen.line(1).index("Veln")
    check(veln, all(c.fg == COLOUR[227] for c in title[at:at + 4]), "Veln is not yellow")
    dash = veln.screen.line(1).index("-")
    check(veln, title[dash].fg == COLOUR[130], "the dash is not brown")
    check(veln, "┌──┬──┬──┐" in veln.screen.text(), "box characters are not drawn as lines")
    veln.type("\x1b")
    expect_exit(veln, 0)
    # Below the program's last line, where the shell's prompt goes, the
    # terminal's own colours are back: no black around the prompt.
    veln.wait_for_text("shell$")
    row = next(r for r in range(1, veln.rows + 1) if "shell$" in veln.screen.line(r))
    check(veln, all(c.bg == "default" for c in veln.screen.cells(row)), "black left around the prompt")


@scenario
def ctrl_c_in_name(path):
    veln = start(path)
    veln.wait_for_text("Enter the name of player,")
    veln.type("An")
    veln.wait_for_text("An")
    veln.wait_for_key_wait()
    veln.type("\x03")
    expect_exit(veln, 0)
    # Row 25 of the program's screen, now above the shell's line.
    check(veln, veln.screen.line(24) == "Program terminated by user", f"row 24: {veln.screen.line(24)}")


@scenario
def alt_enter_in_name(path):
    # Alt+Enter (ESC CR) is a key of its own that the name field ignores,
    # not Esc, which would end the program, and then Enter.
    veln = start(path)
    veln.wait_for_text("Enter the name of player,")
    veln.wait_for_key_wait()
    veln.type("An\x1b\rn\r")
    veln.wait_for_key_wait()
    veln.type("\r")
    veln.wait_for_text("It's your turn, Ann.")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def cursor_style_at_exit(path):
    # The cursor style the game sets is taken back to the user's own
    # (DECSCUSR 0, the terminal's default), not to a steady block.
    veln = start(path)
    veln.wait_for_text("Enter the name of player,")
    since = len(veln.output)
    veln.type("A\x1b")
    expect_exit(veln, 0)
    styles = re.findall(rb"\x1b\[([0-9]*) q", bytes(veln.output[since:]))
    check(veln, styles and styles[-1] == b"0",
          f"the cursor styles sent while ending are not followed by ESC[0 q: {styles}")
    check(veln, b"2" not in styles, f"a steady block was set: {styles}")


@scenario
def ctrl_break(path):
    veln = start(path)
    enter_names(veln)
    veln.type("\x1c")
    expect_exit(veln, 255)
    veln.wait_for_text("User break 255: User break")


# A break sent from outside ends the program as Ctrl-Break does; a hangup
# signal with the terminal still there is someone asking veln to end (the
# terminal really going away is gone_at_winner_hangup and gone_at_sweep_*).
# A crash still puts the terminal's mode back.
for name, sent, code in [("sigterm", signal.SIGTERM, 255), ("sigint", signal.SIGINT, 255),
                         ("sigquit", signal.SIGQUIT, 255), ("sighup", signal.SIGHUP, 255),
                         ("sigsegv", signal.SIGSEGV, 139)]:
    def from_outside(path, sent=sent, code=code):
        veln = start(path)
        enter_names(veln)
        veln.signal(sent)
        expect_exit(veln, code)
        if code == 255:
            veln.wait_for_text("User break 255: User break")
    from_outside.__name__ = name
    scenario(from_outside)


@scenario
def dummy_and_paint(path):
    veln = start(path)
    enter_names(veln)
    veln.type("0\r")
    shown = veln.wait_until(lambda: "Dummy!" in veln.screen.line(24), "Dummy! never appeared")
    erased = veln.wait_until(lambda: "Dummy!" not in veln.screen.line(24), "Dummy! was not erased after the bells")
    check(veln, erased - shown < 3, f"Dummy! stood {erased - shown:.1f} s: not erased after the bells")
    # A number on board 1's first cell, painted in player 1's blue on light grey.
    number, (first, last) = board_one_first_cell(veln)
    veln.type(number.strip() + "\r")
    veln.wait_for_text(f"It's your turn, {COMPUTER}.")
    cells = veln.screen.cells(4)[first:last]
    check(veln, all(c.fg == COLOUR[19] and c.bg == COLOUR[248] for c in cells),
          f"board 1's cell {number} is not painted blue on grey: {cells}")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def strong_computer(path):
    # The computer that looks ahead calls as the random one does: a free
    # number echoed after its prompt, then Ann's turn again.
    veln = start(path, args=["--strong-computer"])
    enter_names(veln)
    veln.type("1\r")
    veln.wait_for_text(f"It's your turn, {COMPUTER}.")
    call = re.compile(r"Which number do you choose\? +([0-9]+) *$")
    veln.wait_until(lambda: call.search(veln.screen.line(23)), f"the computer's call: '{veln.screen.line(23)}'")
    pick = int(call.search(veln.screen.line(23)).group(1))
    check(veln, 2 <= pick <= 26, f"the computer's call: '{veln.screen.line(23)}'")
    veln.wait_for_text("It's your turn, Ann.")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def play_to_n(path):
    veln = start(path)
    enter_names(veln, second="Bob")
    # Ann and Bob call 1, 2, 3, ... in turn; after each call the other's prompt comes.
    players = ["Ann", "Bob"]
    for number in range(1, 28):
        veln.type(f"{number}\r")
        following = prompt_of(veln, players[number % 2])
        veln.wait_until(lambda: ptydriver.winner_shown(veln) or following(),
                        f"no prompt for {players[number % 2]} after {number}")
        if ptydriver.winner_shown(veln):
            break
    veln.wait_for_text("The winner is")
    # The winner's name blinks: drawn, then not, then drawn again.
    shown = re.compile(r"The winner is +[^ !]")
    for state, name in [(True, "drawn"), (False, "hidden"), (True, "drawn again")]:
        veln.wait_until(lambda: bool(shown.search(veln.screen.line(23))) == state,
                        f"the winner's name does not blink (never {name})")
    veln.type(" ")
    veln.wait_for_text("Play again (same players)?")
    veln.type("n")
    expect_exit(veln, 0)
    check(veln, not veln.screen.text().strip(), "the screen is not blank after N")


@scenario
def small_terminal(path):
    veln = start(path, columns=60, rows=20)
    veln.wait_for_text("needs a terminal of at least 80x25")
    veln.wait_for_text("this one is 60x20")
    veln.resize(80, 25)
    veln.wait_for_text("Pemal Software Services")
    veln.wait_for_text("Enter the name of player,")
    veln.type("Ann")
    veln.resize(100, 22)
    veln.wait_for_text("this one is 100x22")
    veln.type("e")
    veln.resize(90, 30)
    veln.wait_for_text("Anne")
    veln.wait_for_text("Pemal Software Services")
    veln.type("\x1b")
    expect_exit(veln, 0)


@scenario
def small_terminal_holds(path):
    # While the notice is shown the game stands still: a reply typed blind
    # waits in the keyboard buffer, and its marking sweep (1.6 s) starts
    # only once the window is large enough again.
    veln = start(path)
    enter_names(veln)
    veln.resize(60, 20)
    veln.wait_for_text("this one is 60x20")
    veln.type("7\r")
    veln.pump(3)  # the reply waits under the notice
    veln.resize(80, 25)
    shown = time.monotonic()
    veln.wait_for_text("Which number do you choose? 7")
    took = veln.wait_for_text(f"It's your turn, {COMPUTER}.") - shown
    check(veln, took >= 1.0,
          f"the computer's turn came {took * 1000:.0f} ms after the notice went: the sweep ran under it")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def resize_while_writing(path):
    # A resize that comes while veln waits to write (the terminal reads
    # nothing; repaints have filled the pty's buffer) is acted on once the
    # terminal reads again: the notice comes without another key or signal.
    veln = start(path)
    enter_names(veln)
    veln.wait_for_key_wait()
    for _ in range(40):
        veln.signal(signal.SIGWINCH)
        time.sleep(0.02)
    check(veln, veln.output_full(), "the pty's buffer did not fill: veln is not waiting to write")
    veln.resize(60, 20)
    veln.wait_for_text("this one is 60x20")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def suspend_and_continue(path):
    veln = start(path)
    enter_names(veln)
    since = len(veln.output)
    veln.signal(signal.SIGTSTP)
    veln.wait_until(lambda: veln.stopped_modes, "veln did not stop")
    check(veln, veln.stopped_modes[0] == veln.mode_before, "the terminal mode was not restored while stopped")
    # The shell cleared the screen and continued veln: it draws it all again.
    veln.wait_until(lambda: ptydriver.SHELL_CLEAR in veln.output[since:], "the shell never cleared the screen")
    veln.wait_for_text("Pemal Software Services")
    veln.wait_for_text("It's your turn, Ann.")
    veln.type("5")
    veln.wait_for_text("choose? 5")
    veln.type("\x1c")
    expect_exit(veln, 255)


# Without colours a painted cell still shows whose it is, player 1's with
# the attributes given: reverse and underlined, or only underlined in the
# monochrome adapter's own look that VELN_MONOCHROME asks for.
for name, variable, reverse in [("no_colour", "NO_COLOR", True), ("monochrome_adapter", "VELN_MONOCHROME", False)]:
    def painted_without_colour(path, variable=variable, reverse=reverse):
        veln = start(path, env={variable: "1"})
        veln.wait_for_text("Veln - Vers 1.0")
        veln.wait_for_text("Enter the name of player,")
        check(veln, b"\x1b[38;5;" not in veln.output, "colours were sent")
        enter_names(veln)
        number, (first, last) = board_one_first_cell(veln)
        veln.type(number.strip() + "\r")
        veln.wait_for_text(f"It's your turn, {COMPUTER}.")
        cells = veln.screen.cells(4)[first:last]
        check(veln, all(c.underscore and c.reverse == reverse and not c.bold and not c.blink
                        and c.fg == "default" and c.bg == "default" for c in cells),
              f"board 1's cell {number}: {cells}")
        veln.type("\x1c")
        expect_exit(veln, 255)
    painted_without_colour.__name__ = name
    scenario(painted_without_colour)


@scenario
def narrow_locale(path):
    # Without UTF-8 the boxes come out in the terminal's line-drawing set:
    # the terminal here takes 8-bit text, so lines can come from nowhere else.
    veln = start(path, locale="C", env={"LANG": "C"})
    veln.wait_for_text("Veln - Vers 1.0")
    veln.wait_until(lambda: "┌──┬──┬──┐" in veln.screen.line(3), f"no line drawing: {veln.screen.line(3)}")
    check(veln, re.search(rb"\x1b[()]0", veln.output), "the line-drawing set was never chosen")
    # The computer's small faces have a stand-in that no letter runs into.
    enter_names(veln)
    check(veln, "@Computer@" in veln.screen.text(),
          f"the computer's name: {[line for line in veln.screen.display if 'Computer' in line]}")
    veln.type("\x1c")
    expect_exit(veln, 255)


@scenario
def unknown_term(path):
    veln = start(path, term="no-such-terminal")
    veln.wait_for_text("Veln - Vers 1.0")
    veln.type("\x1b")
    expect_exit(veln, 0)
    veln.wait_for_text("is unknown to terminfo")
    notes = bytes(veln.output).count(b"is unknown to terminfo")
    check(veln, notes == 1, f"the note was printed {notes} times")


# Serial consoles' terminal types: their entries carry padding ("$<5>"),
# which asks for a pause and must never reach the screen.
for name, term, locale in [("vt100", "vt100", "C"), ("vt220", "vt220", "C"), ("vt220_utf8", "vt220", "C.UTF-8")]:
    def serial_console(path, term=term, locale=locale):
        veln = start(path, term=term, locale=locale, env={"LANG": "C"} if locale == "C" else None)
        veln.wait_for_text("Enter the name of player,")
        veln.type("Ann")
        veln.wait_for_text("Ann")
        check(veln, "$<" not in veln.screen.text(), "padding reached the screen")
        cursor = (veln.screen.cursor.x, veln.screen.cursor.y)
        check(veln, cursor == (21, 6), f"the cursor is at {cursor}, not right after the name at (21, 6)")
        veln.type("\x1b")
        expect_exit(veln, 0)
        check(veln, not re.search(r"[0-9]>", veln.screen.text()), "padding left on the screen after the end")
    serial_console.__name__ = name
    scenario(serial_console)


@scenario
def dumb(path):
    # A terminal that cannot move its cursor is refused before anything is drawn.
    veln = start(path, term="dumb")
    expect_exit(veln, 2)
    veln.wait_for_text("cannot move the cursor")


@scenario
def not_a_terminal(path):
    with tempfile.TemporaryFile() as out:
        run = subprocess.run([path], stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.PIPE, timeout=30)
        out.seek(0)
        written = out.read()
    failures = []
    if run.returncode == 0:
        failures.append("exit code 0 without a terminal")
    if b"must be a terminal" not in run.stderr:
        failures.append(f"no message: {run.stderr!r}")
    if written:
        failures.append("wrote to a standard output that is no terminal")
    if failures:
        sys.exit("FAIL: " + "; ".join(failures))


# The monkey's keys as an xterm sends them, and bytes no key sends.
MONKEY_KEYS = ["a", "b", "n", "N", "y", "Y", "1", "2", "7", "9", "0", "26", "27", "$1A", " ", "\r", "\r", "\r",
               "\x1b", "\x7f", "\t", "\x1b[A", "\x1b[B", "\x1b[D", "\x1b[C", "\x1b[H", "\x1b[F", "\x1b[5~",
               "\x1b[6~", "\x1b[2~", "\x1b[3~", "\x1bOP", "\x1b[15~", "\x1b[21~", "\x1b[24~", "\x01", "\x03", "\x04",
               "\x06", "\x07", "\x13", "\x19", "\x1a", "\x1bx"]
MONKEY_BYTES = ["1b5b41", "1b4f50", "1b5b317e", "1b5b357e", "1b5b5b41", "1b5b3b3b3b", "1b", "1b1b", "c3a9", "e282ac", "ff",
                "c0af", "1b5d303b", "9b41", "00", "7f", "1b5b3230307e", "1b5b4d", "f09f9880"]


@scenario
def monkey(path, seconds=20, seed=2026):
    """A monkey at the keyboard: random keys, control keys, escape
    sequences, garbage bytes and resizes for a bounded time. Whenever veln
    ends it must have ended with one of its exit codes and left the
    terminal's mode as it found it; then it is started again. At the end
    the running veln must still answer: Ctrl-\\ ends it."""
    chance = random.Random(seed)
    log = []

    def judge(veln, run):
        code = veln.wait_exit()
        check(veln, code is not None, f"run {run} did not end within 30 s")
        if code not in (0, 255) or veln.mode_after() != veln.mode_before:
            print("--- last actions ---\n" + "\n".join(log[-20:]), file=sys.stderr)
            check(veln, code in (0, 255), f"run {run} ended with exit code {code}")
            check(veln, False, f"run {run} left the terminal's mode changed")
        veln.close()

    runs, sent, end = 1, 0, time.monotonic() + seconds
    veln = start(path)
    while time.monotonic() < end:
        choice = chance.randrange(20)
        if choice < 14:
            key = chance.choice(MONKEY_KEYS)
            log.append(f"key {key!r}")
            veln.type(key)
        elif choice < 18:
            data = bytes.fromhex(chance.choice(MONKEY_BYTES))
            log.append(f"bytes {data.hex()}")
            veln.type(data)
        else:
            columns, rows = chance.randrange(40, 121), chance.randrange(10, 41)
            log.append(f"resize {columns}x{rows}")
            veln.resize(columns, rows)
        sent += 1
        veln.pump(chance.randrange(5) / 100)
        if veln.poll() is not None:
            judge(veln, runs)
            runs += 1
            veln = start(path)
    # Still alive and still listening: a break ends the running veln.
    veln.resize(80, 25)
    veln.pump(0.5)
    if veln.poll() is None:
        log.append("key Ctrl-\\")
        veln.type("\x1c")
    judge(veln, runs)
    print(f"monkey: {sent} actions over {seconds} s, {runs} runs of veln, all ended cleanly")


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(sorted(SCENARIOS)))
        return
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit("usage: veln_e2e.py PATH-TO-VELN SCENARIO, or --list for the scenarios")
    if MISSING:
        sys.exit(f"FAIL: {MISSING} (python3-pyte in Debian's python3)")
    SCENARIOS[sys.argv[2]](os.path.abspath(sys.argv[1]))
    print(f"ok: {sys.argv[2]}")


if __name__ == "__main__":
    main()
