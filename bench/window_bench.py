#!/usr/bin/python3
"""Benchmark of veln-window on an Xvfb desktop of its own, for each renderer named:

  - idle: CPU time of the whole process (every thread: SDL's audio thread
    and the renderer's) while the game waits at the move prompt for 5 s with
    the cursor blinking, target under 0.5% of a core; and the X server's
    CPU time meanwhile (every thread), which draws what the window sends;
  - the resident set (target under 20 MB) and the threads;
  - key to pixel, median of 25 digits typed at the move prompt (target
    under 3 ms): from the moment this benchmark's own X client has written
    a key press of the XTEST extension to the server's socket (XFlush) to
    the moment the server's DAMAGE event, which it sends once it has drawn
    into the window, reaches that client. That covers the server's turning
    the fake key into a KeyPress for the window, the program's wake-up in
    SDL's event wait, the game's echo, the host's drawing of what changed,
    its transfer to the server and the server's drawing; not the keyboard,
    a compositor or the screen's refresh. The client's own wake-up on the
    event is in it (0.1-0.2 ms here). Each key goes 5-25 ms
    after a blink of the cursor (the only other change at the prompt, every
    133 ms), so the next change of the window is the key's; the program's
    frame log must agree, its first frame after the key showing the digit;
  - key to the frame log: the same key to the time the program logs the
    frame, once the drawing call returned (its clock is CLOCK_MONOTONIC too);
  - the wall time of the first turn's marking sweep, with all twelve boards
    open, from the Enter that ends the reply to the first frame that shows
    the computer's prompt, against the ideal 108 x 15 ms = 1620 ms; target
    within 1%.

Then, once, with the host's own drawing and SDL's disk audio driver writing
at real pace into a pipe (SDL_DISKAUDIODELAY 10 ms, the host's buffer):
audio onset, median of 8 keys refused by the full name field (each beeps
220 Hz for 200 ms), from the key written to the server's socket as above
to the moment SDL hands the driver the buffer that holds the tone's first
sample (audio_fifo.py tells when). A sound card plays that buffer after
its own buffering.

Usage: /usr/bin/python3 bench/window_bench.py [VELN_WINDOW] [RENDER_DRIVER...]
Debian's own Python, which has python3-xlib. The default is
build/test/veln-window and the host's own drawing; name SDL's renderers
("" for the host's own, "opengl", "software") to measure each. Run it
pinned to idle cores (taskset -c ...): the X server and the program
inherit them."""

import os
import re
import statistics
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "window"))
from desktop import Desktop, VelnWindow, row  # noqa: E402
from audio_fifo import AudioFifo  # noqa: E402
from xclient import XClient  # noqa: E402

IDEAL_SWEEP_MS = 108 * 15
IDLE_SECONDS = 5.0
KEY_TRIALS = 25
BEEPS = 8
NAME_FIELD = 20  # characters
SAMPLE_RATE = 48000
AUDIO_BUFFER_BYTES = SAMPLE_RATE // 100 * 2  # the host's 10 ms buffer of 16-bit mono samples
HUMAN_TURN = re.compile(r"\s*It's your turn, Ann\. Which number do you choose\?\s*")


def cpu_seconds(pid):
    """CPU time of every thread of pid, to the nanosecond (schedstat's first field)."""
    total = 0
    folder = "/proc/%d/task" % pid
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "schedstat")) as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:  # the thread ended meanwhile
            pass
    return total / 1e9


def to_move_prompt(window):
    window.wait_screen(lambda s: "Enter the name of player," in row(s, 5), "the name pop-up")
    window.type("Ann")
    window.keys("Return", "Return")
    window.wait_screen(lambda s: HUMAN_TURN.fullmatch(row(s, 23)), "Ann's turn")
    time.sleep(0.5)


def idle_figures(desktop, window):
    pid, server = window.process.pid, desktop.server.pid
    before, server_before, start = cpu_seconds(pid), cpu_seconds(server), time.monotonic()
    time.sleep(IDLE_SECONDS)
    program, x_server = cpu_seconds(pid) - before, cpu_seconds(server) - server_before
    elapsed = time.monotonic() - start
    with open("/proc/%d/status" % pid) as f:
        status = dict(line.split(":", 1) for line in f)
    return {"idle": program / elapsed, "x_idle": x_server / elapsed,
            "rss_mb": int(status["VmRSS"].split()[0]) / 1024, "threads": int(status["Threads"])}


def key_to_pixel(window, client):
    """(key to pixel, key to the program's frame log) in ms for each digit."""
    pixel, logged = [], []
    for i in range(KEY_TRIALS):
        digit = str(i % 10)
        # Just after a blink (the cursor's is the only change at the
        # prompt, every 133 ms), so that the next change is the key's: a
        # frame in the log after the last, and the last of its pixels drawn.
        last = window.frames()[-1][0]
        window.desktop.wait_for(lambda: window.frames()[-1][0] > last, "the cursor's blink", limit=1.0)
        client.settle(0.005)
        sent = client.press(digit, sync=False)
        changed = client.next_change(0.1)
        client.release(digit)
        if changed is None:
            raise RuntimeError("the window did not change after the key %s" % digit)
        shown, row23 = window.desktop.wait_for(
            lambda: next(((ns, r23) for ns, r23, _ in window.frames() if ns > sent), None), "a frame after the key")
        if not row23.rstrip().endswith("? " + digit):
            raise RuntimeError("the first frame after the key %s was not its echo: %r at %.3f ms, change at %.3f ms"
                               % (digit, row23, (shown - sent) / 1e6, (changed - sent) / 1e6))
        pixel.append((changed - sent) / 1e6)
        logged.append((shown - sent) / 1e6)
        erased = client.tap("BackSpace")
        window.desktop.wait_for(lambda: any(ns > erased and r23.rstrip().endswith("?")
                                            for ns, r23, _ in window.frames()), "the digit erased")
    return pixel, logged


def sweep_ms(window):
    window.type("1")
    time.sleep(0.2)
    frames = len(window.frames())
    sent = time.monotonic_ns()
    window.keys("Return")
    shown = window.wait_frame(lambda row23, _: "Computer" in row23 and "your turn" in row23,
                              "the computer's turn", start=frames)
    return (shown - sent) / 1e6


def measure(program, driver):
    desktop = Desktop()
    env = {"SDL_AUDIODRIVER": "dummy"}
    if driver:
        env["SDL_RENDER_DRIVER"] = driver
    window = VelnWindow(desktop, program, [], env)
    try:
        to_move_prompt(window)
        figures = idle_figures(desktop, window)
        client = XClient(desktop.display, window.window)  # after the idle time: it hears every blink
        try:
            figures["pixel"], figures["logged"] = key_to_pixel(window, client)
        finally:
            client.close()
        figures["sweep"] = sweep_ms(window)
        return figures
    finally:
        window.kill()
        desktop.close()


def audio_onsets(program):
    """ms from each refused key to its tone's first sample handed to the driver."""
    desktop = Desktop()
    fifo = AudioFifo(os.path.join(desktop.folder, "audio.raw"), AUDIO_BUFFER_BYTES)
    env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": fifo.path, "SDL_DISKAUDIODELAY": "10"}
    window = VelnWindow(desktop, program, [], env)
    client = None
    try:
        window.wait_screen(lambda s: "Enter the name of player," in row(s, 5), "the name pop-up")
        window.type("b" * NAME_FIELD)
        window.wait_screen(lambda s: any("b" * NAME_FIELD in line for line in s), "a full name field")
        time.sleep(0.2)
        client = XClient(desktop.display, window.window)
        keys = []
        for _ in range(BEEPS):
            keys.append(client.tap("b"))  # refused in the full field, with a beep
            time.sleep(1.0)  # the tone, and the half second of silence that ends the sound
        onsets = fifo.onsets(SAMPLE_RATE // 10)
        if len(onsets) != BEEPS:
            raise RuntimeError("%d refused keys gave %d tones" % (BEEPS, len(onsets)))
        return [(fifo.written_ns(offset) - key) / 1e6 for key, offset in zip(keys, onsets)]
    finally:
        if client is not None:
            client.close()
        window.kill()
        fifo.close()
        desktop.close()


def spread(values):
    return "%.2f ms (%.2f-%.2f)" % (statistics.median(values), min(values), max(values))


def main():
    default = os.path.join(HERE, "..", "build", "test", "veln-window")
    program = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else default)
    drivers = sys.argv[2:] or [None]
    columns = [(driver or "host's own", measure(program, driver)) for driver in drivers]
    lines = [
        ("idle CPU, the program (< 0.5%)", lambda f: "%.3f%%" % (100 * f["idle"])),
        ("idle CPU, the X server", lambda f: "%.3f%%" % (100 * f["x_idle"])),
        ("resident set (< 20 MB), threads", lambda f: "%.1f MB, %d" % (f["rss_mb"], f["threads"])),
        ("key to pixel (< 3 ms)", lambda f: spread(f["pixel"])),
        ("key to the frame log", lambda f: spread(f["logged"])),
        ("sweep (1620 ms, within 1%)",
         lambda f: "%.0f ms (%+.1f%%)" % (f["sweep"], 100 * (f["sweep"] / IDEAL_SWEEP_MS - 1))),
    ]
    width = max(len(label) for label, _ in lines)
    cells = [[show(figures) for _, figures in columns] for _, show in lines]
    column_width = max(len(text) for text in [name for name, _ in columns] + sum(cells, []))
    print("%-*s  %s" % (width, "renderer", "  ".join("%-*s" % (column_width, name) for name, _ in columns)))
    for (label, _), texts in zip(lines, cells):
        print("%-*s  %s" % (width, label, "  ".join("%-*s" % (column_width, text) for text in texts)))
    print("%-*s  %s" % (width, "audio onset (host's own)", spread(audio_onsets(program))))
    print("median (least-most) of %d keys: XTEST key sent to DAMAGE event, to frame logged;" % KEY_TRIALS)
    print("of %d beeps: key sent to the tone's first sample handed to SDL's disk driver" % BEEPS)


if __name__ == "__main__":
    main()
